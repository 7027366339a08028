// The one window of climgen, "ZOZ Orizur": the air pressure, a tab for the
// outdoor and one for the indoor monthly table, the chart of the current
// table's step curves with the quarters I to IV, and the export into a
// monthly climate file.
//
// The two tables hold texts; the chart is drawn from the current table after
// start, when the cell editor is left, on Enter in it and on a change of tab.
// A table with a value that is no number or out of range leaves the chart
// empty; the export writes the values as they stand and refuses only texts
// that are no number.
#pragma once

#include "MonthlyTable.h"

#include <QWidget>

class QFileDialog;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QTabBar;
class QValueAxis;

namespace ravo {
class TEditTableBase;
class TRavoEdit;
} // namespace ravo

namespace ravo::climgen {

class TChartView;

class TFormMain : public QWidget {
    Q_OBJECT

public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // The controls, as the form's designer names them.
    QLabel *lblPress = nullptr;
    TRavoEdit *rvdPress = nullptr;
    QTabBar *tbc = nullptr;
    TEditTableBase *etb = nullptr;
    TRavoEdit *rvd = nullptr;  // the cell editor of etb
    TChartView *crt = nullptr;
    QValueAxis *axBottom = nullptr;
    QValueAxis *axLeft = nullptr;
    QValueAxis *axRight = nullptr;
    QLineSeries *srsTemperature = nullptr;
    QScatterSeries *srsTemperaturePoint = nullptr;
    QLineSeries *srsHumidity = nullptr;
    QScatterSeries *srsHumidityPoint = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnClose = nullptr;
    QFileDialog *svd = nullptr;

    const TMonthlyTable &Outdoor() const { return Outdoor_; }
    const TMonthlyTable &Indoor() const { return Indoor_; }
    const TMonthlyTable &CurrentTable() const { return *Current_; }

    // Refills the four series from the current table.
    void RedrawChart();
    // Whether the current table can be drawn.
    bool CheckMonthlyValues() const;

    // Where crtAfterDraw put the quarter labels I to IV, in the chart view's
    // pixels (empty before the first picture).
    const QList<QRect> &QuarterLabelRects() const { return QuarterLabels_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void FormCreate();
    void tbcChange(int index);
    void etbGetData(int Col, int Row, bool &ReadOnly, QVariant &Data);
    void etbSetData(int Col, int Row, QVariant &Data);
    void etbGetCtrl(int Col, QWidget *&Ctrl);
    void rvdExit();
    void rvdKeyPress();
    void crtAfterDraw(QPainter &Canvas, const QRect &PlotArea);
    void btnExportClick();
    void btnCloseClick();

    TMonthlyTable Outdoor_ = DefaultOutdoorTable();
    TMonthlyTable Indoor_ = DefaultIndoorTable();
    TMonthlyTable *Current_ = &Outdoor_;
    QList<QRect> QuarterLabels_;
};

} // namespace ravo::climgen
