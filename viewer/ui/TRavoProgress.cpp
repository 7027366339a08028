/*
 * Draws a box holding twelve month sheets, the current one showing the date, with a progress bar
 * that counts hours from the start date. Dates are day numbers whose fraction is the time of day.
 * SetCurDate updates the bar, the month and the sheet's texts, Layout computes the shapes from the
 * widget's size, and paintEvent just draws what these two left behind. Setting the start date also
 * moves the current date to it, so the start has to be set first. Months count from 1, while
 * sheets_ is indexed from 0.
 */
#include "TRavoProgress.h"

#include "DateTime.h"
#include "ViewerDialogs.h"

#include <QDate>
#include <QEvent>
#include <QPainter>
#include <QProgressBar>

#include <climits>
#include <cmath>

namespace ravo::viewer {

namespace {

constexpr int kDefaultSize = 200;
constexpr double kDaysShownAtStart = 14;
// A date beyond the end moves the end this many days past it; an end not
// after the start lies this many days after the start.
constexpr double kYear = 365;
constexpr double kHoursPerDay = 24;
// The text line of a sheet ends this many pixels inside its edges.
constexpr int kLineInset = 10;
// Horizontal and vertical share of a line drawn at 45 degrees, used for depth.
const double kCos45 = std::cos(M_PI / 4);

const char *const kMonthNames[12] = {"january", "february", "march",     "april",   "may",      "june",
                                     "july",    "august",   "september", "october", "november", "december"};

int RoundInt(double v)
{
    // Converting a double outside the range of int is undefined, so such values are clamped. The
    // negated test also catches NaN, which gives INT_MAX. Halves go to the even neighbour in the
    // default rounding mode: 162.5 becomes 162.
    if (!(v < INT_MAX))
        return INT_MAX;
    if (!(v > INT_MIN))
        return INT_MIN;
    return static_cast<int>(std::nearbyint(v));
}

QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

// --- sheet -------------------------------------------------------------------

void TSheet::Paint(QPainter &p, const QColor &sheet, const QColor &text) const
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(sheet);
    p.drawPolygon(Corners);
    const int h = Bounds.height();
    if (Current) {
        p.setPen(text);
        const QRect upper(Bounds.left(), Bounds.top(), Bounds.width(), h / 2);
        // The lower half takes the odd pixel: a height of 101 splits into 50 and 51.
        const QRect lower(Bounds.left(), Bounds.top() + h / 2, Bounds.width(), h - h / 2);
        p.drawText(upper, Qt::AlignCenter, UpperText);
        p.drawText(lower, Qt::AlignCenter, LowerText);
        p.setPen(QPen(Qt::black, 1));
    }
    const int y = Bounds.top() + h / 2;
    p.drawLine(Bounds.left() + kLineInset, y, Bounds.right() - kLineInset, y);
}

// --- date bar ------------------------------------------------------------------

TRavoProgress::TRavoProgress(QWidget *parent) : QWidget(parent)
{
    resize(kDefaultSize, kDefaultSize);
    // The date setters below use the bar, so it has to exist before them.
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setMinimum(0);
    SetMode(vmHMDMY);
    const QDate d = QDate::currentDate();
    TDateTime today = 0;
    TryEncodeDateTime({d.year(), d.month(), d.day()}, today);
    SetStartDate(today);
    SetEndDate(today + kDaysShownAtStart);
    SetCurDate(today);
    // A resize before the first show delivers no resize event yet, so the shapes are computed
    // here.
    Layout();
}

void TRavoProgress::SetStartDate(TDateTime x)
{
    if (x == startDate_ || !std::isfinite(x))
        return;
    startDate_ = x;
    SetCurDate(x);
}

// The bar's unit is one hour: 14 days give a maximum of 336.
void TRavoProgress::SetBarMaximum() { bar_->setMaximum(std::max(0, RoundInt((endDate_ - startDate_) * kHoursPerDay))); }

void TRavoProgress::SetEndDate(TDateTime x)
{
    if (x == endDate_ || !std::isfinite(x))
        return;
    endDate_ = x > startDate_ ? x : startDate_ + kYear;
    SetBarMaximum();
}

void TRavoProgress::SheetTexts(TDateTime x, TViewMode mode, QString &upper, QString &lower)
{
    const TDateTimeParts t = DecodeDateTime(x);
    // For 5 March 2024 at 14:07:09 this mode gives "5.march" over "2024". The others give
    // "05.03.2024" over "14:07:09" with seconds, or "14:07 " without.
    if (mode == vmDMY) {
        upper = QString::number(t.Day) + u'.' + QString::fromLatin1(kMonthNames[t.Month - 1]);
        lower = QString::number(t.Year);
        return;
    }
    // The short date form of the product's home: dd.mm.yyyy.
    upper = Two(t.Day) + u'.' + Two(t.Month) + u'.' + QStringLiteral("%1").arg(t.Year, 4, 10, QLatin1Char('0'));
    lower = Two(t.Hour) + u':' + Two(t.Minute) + (mode == vmHMSDMY ? u':' + Two(t.Second) : QStringLiteral(" "));
}

void TRavoProgress::SetCurDate(TDateTime x)
{
    if (x == curDate_ || !std::isfinite(x))
        return;
    // The end has to move before the bar is set, because the position is checked against the new
    // maximum.
    if (x > endDate_) {
        endDate_ = x + kYear;
        SetBarMaximum();
    }
    curDate_ = x;
    const int position = RoundInt((x - startDate_) * kHoursPerDay);
    // A day and a half after the start gives 36. A position outside the range empties the bar
    // instead of filling it.
    bar_->setValue(position > bar_->maximum() || position < 0 ? 0 : position);

    const int m = DecodeDateTime(x).Month;
    // Lists the months left behind by this step: from March to June it holds 3, 4 and 5. The same
    // or a lower month number, as from December to January, leaves it empty. A previous month
    // below 1 counts from January.
    tornOff_.clear();
    if (currentMonth_ < m)
        for (int month = std::max(currentMonth_, 1); month < m; ++month)
            tornOff_.push_back(month);
    currentMonth_ = m;
    // Clearing the flag everywhere first keeps a single sheet current.
    for (TSheet &s : sheets_)
        s.Current = false;
    TSheet &s = sheets_[static_cast<std::size_t>(m - 1)];
    SheetTexts(x, mode_, s.UpperText, s.LowerText);
    s.Current = true;
    update();
}

void TRavoProgress::SetMode(TViewMode m)
{
    mode_ = m;
    for (TSheet &s : sheets_)
        s.TimeFormat = m == vmHMSDMY ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm ");
    // Other sheets need no new text here, since SetCurDate writes it when a sheet becomes current.
    if (currentMonth_ > 0) {
        TSheet &s = sheets_[static_cast<std::size_t>(currentMonth_ - 1)];
        SheetTexts(curDate_, mode_, s.UpperText, s.LowerText);
    }
    update();
}

void TRavoProgress::SetBoxColor(TColor c)
{
    boxColor_ = c;
    update();
}

void TRavoProgress::SetSheetColor(TColor c)
{
    sheetColor_ = c;
    update();
}

void TRavoProgress::Layout()
{
    const int W = width(), H = height();
    // At 200 by 200, d = 49, e = 24, w = 182 and ex = 17, so the box's right edge is 182 + 17 =
    // 199, the last pixel column.
    const int d = H / 4 - 1, e = d / 2;
    const int w = RoundInt(W - 1 - e * kCos45);
    const int ex = RoundInt(e * kCos45);
    const int left = W / 20;
    bar_->setGeometry(left, RoundInt(H * 13.0 / 16), std::max(0, w - 2 * left), std::max(0, d / 2));

    // The box from the lower left corner: front face w x d, top and side
    // faces e deep at 45 degrees.
    const int bottom = H - 1, topY = H - 1 - d;
    front_ = QPolygon({QPoint(0, bottom), QPoint(w, bottom), QPoint(w, topY), QPoint(0, topY)});
    top_ = QPolygon({QPoint(0, topY), QPoint(w, topY), QPoint(w + ex, topY - ex), QPoint(ex, topY - ex)});
    side_ = QPolygon({QPoint(w, bottom), QPoint(w + ex, bottom - ex), QPoint(w + ex, topY - ex), QPoint(w, topY)});

    // Every sheet reaches as high as the last one, which ends at the top.
    const int sheetHeight = RoundInt(H - d - 1 - e * kCos45);
    for (int k = 0; k < 12; ++k) {
        // Twelve sheets have eleven gaps, so the last lies the full depth e behind the first. At
        // 200 by 200 the first spans y = 17 to 150, and the last is shifted by 17 and spans 0 to
        // 133.
        const int back = RoundInt(k * e / 11.0);
        const int sx = RoundInt(back * kCos45);
        const int lower = topY - sx, upper = lower - sheetHeight;
        TSheet &s = sheets_[static_cast<std::size_t>(k)];
        s.Corners = QPolygon({QPoint(sx, lower), QPoint(sx + w, lower), QPoint(sx + w, upper), QPoint(sx, upper)});
        s.Bounds = QRect(QPoint(sx, upper), QPoint(sx + w, lower));
    }
    update();
}

void TRavoProgress::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void TRavoProgress::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // No shape depends on font or palette, so a repaint is enough without Layout.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange)
        update();
}

void TRavoProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // Below a height of 8 the box has no front face, so the background alone is drawn.
    if (height() / 4 - 1 < 1 || width() < 2)
        return;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(ToQColor(boxColor_));
    for (const QPolygon *face : {&front_, &top_, &side_})
        p.drawPolygon(*face);
    // From the back (December) to the current month's sheet.
    p.setFont(font());
    const QColor sheet = ToQColor(sheetColor_), text = palette().color(QPalette::WindowText);
    // Nearer sheets overlap those behind, hence the order from back to front. The loop stops at
    // the first month that is not shown.
    for (int k = 11; k >= 0 && SheetShown(k); --k)
        sheets_[static_cast<std::size_t>(k)].Paint(p, sheet, text);
}

} // namespace ravo::viewer
