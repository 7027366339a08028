// A chart view that lets its owner draw over the finished picture, as the
// chart's OnAfterDraw event does: the handler gets a painter on the view and
// the plot area in the view's pixels.
#pragma once

#include <QChartView>

#include <functional>

namespace ravo::climgen {

class TChartView : public QChartView {
public:
    using TAfterDrawEvent = std::function<void(QPainter &Canvas, const QRect &PlotArea)>;

    explicit TChartView(QChart *chart, QWidget *parent = nullptr);

    void SetOnAfterDraw(TAfterDrawEvent e) { OnAfterDraw_ = std::move(e); }
    // The chart's plot area in the view's pixels.
    QRect PlotArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TAfterDrawEvent OnAfterDraw_;
};

} // namespace ravo::climgen
