// The colour legend beside a result view: a bold heading with the
// quantity's name, then one box per colour labelled with its interval.  The
// legend's logic is TLegend (Legend()); this widget shows it and passes the
// user's clicks on: a box opens a colour dialog for its colour, the heading
// one for the legend's background.
#pragma once

#include "TColorBox.h"
#include "TLegend.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class QLabel;

namespace ravo::viewer {

class TColorScrollBox : public QScrollArea {
public:
    explicit TColorScrollBox(QWidget *parent = nullptr);

    TLegend &Legend() { return legend_; }
    const TLegend &Legend() const { return legend_; }

    // Asked for a box's new colour: index, the colour (in and out) and the
    // custom colours (in and out); true when the colour was chosen.  The
    // default shows the colour dialog.
    std::function<bool(int index, TColor &color, QStringList &customColors)> OnColorBoxClick;

    // The click on box k (what a box's click runs).
    void BoxClicked(int k, TColor color);
    // The heading's click: a colour dialog for the legend colour.
    void ChooseBackground();
    // A full colour dialog for box k whose custom colours are the boxes'
    // colours; in linear mode only the end boxes react.
    void EditBoxColor(int k);
    // The legend as a picture on the clipboard.
    void CopyToClipboard();
    // The legend as a picture (heading and boxes).
    QImage Picture();

    QLabel *Heading() const { return heading_; }
    TColorBox *Box(int k) const;
    int BoxWidgetCount() const { return static_cast<int>(boxes_.size()); }
    // The bottom of the last box.
    int ClientHeight() const;
    // The width at which every range text and every word of the heading
    // shows whole, with room for the vertical scroll bar.
    int NeededWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The widgets from the legend: box count, colours, captions, heading.
    void Sync();
    void ArrangeBoxes();

    TLegend legend_;
    QWidget *content_;
    QLabel *heading_;
    std::vector<TColorBox *> boxes_;
};

} // namespace ravo::viewer
