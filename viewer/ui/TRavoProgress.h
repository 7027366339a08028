// The date bar of a result view: where the animation stands in time, as a
// tear-off calendar of twelve month sheets standing on a box seen in
// oblique view, the current month's sheet labelled with the current date,
// and a progress bar on the box's front that runs from the start date to the
// end date in steps of one hour.
//
// Sheet k (0 = January) stands round(k * e / 11) behind the box's front;
// the sheets of the months before the current one are torn off.
#pragma once

#include "TColor.h"
#include "TPT.h"

#include <QPolygon>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QPainter;
class QProgressBar;

namespace ravo::viewer {

// One month sheet.
struct TSheet {
    QPolygon Corners;     // lower left, lower right, upper right, upper left
    QRect Bounds;
    QString UpperText;    // the date, or day and month name
    QString LowerText;    // the time, or the year
    QString TimeFormat;   // "hh:mm " or "hh:mm:ss"
    bool Current = false;

    // Outline filled in the sheet colour, the texts when current, and the
    // line at half height 10 pixels inside the edges.
    void Paint(QPainter &p, const QColor &sheet, const QColor &text) const;
};

class TRavoProgress : public QWidget {
public:
    enum TViewMode : int { vmDMY = 0, vmHMDMY = 1, vmHMSDMY = 2 };

    // 200 x 200, mode vmHMDMY; the dates start on today and run 14 days.
    explicit TRavoProgress(QWidget *parent = nullptr);

    TDateTime StartDate() const { return startDate_; }
    TDateTime EndDate() const { return endDate_; }
    TDateTime CurDate() const { return curDate_; }
    // A new start date also becomes the current date.
    void SetStartDate(TDateTime x);
    // An end date not after the start date becomes start + 365 days.
    void SetEndDate(TDateTime x);
    // A current date beyond the end date moves the end to x + 365 days.
    // Dates that are not finite are ignored.
    void SetCurDate(TDateTime x);

    TViewMode Mode() const { return mode_; }
    void SetMode(TViewMode m);
    TColor BoxColor() const { return boxColor_; }
    void SetBoxColor(TColor c);
    TColor SheetColor() const { return sheetColor_; }
    void SetSheetColor(TColor c);

    QProgressBar *Bar() const { return bar_; }
    // Month of the current date (1..12), 0 before the first date.
    int CurrentMonth() const { return currentMonth_; }
    // Sheets of the months before the current month are torn off.
    bool SheetShown(int k) const { return k + 1 >= currentMonth_; }
    const TSheet &Sheet(int k) const { return sheets_[static_cast<std::size_t>(k)]; }
    // Months (1..12) torn off by the last change of the current date.
    const std::vector<int> &TornOff() const { return tornOff_; }

    // The texts of a sheet for a date in a mode.
    static void SheetTexts(TDateTime x, TViewMode mode, QString &upper, QString &lower);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void Layout();
    void SetBarMaximum();

    TDateTime startDate_ = 0, endDate_ = 0, curDate_ = 0;
    TViewMode mode_ = vmHMDMY;
    TColor boxColor_ = clGray, sheetColor_ = clSilver;
    QProgressBar *bar_ = nullptr;
    int currentMonth_ = 0;
    std::array<TSheet, 12> sheets_;
    std::vector<int> tornOff_;
    // Box: front, top and side faces.
    QPolygon front_, top_, side_;
};

} // namespace ravo::viewer
