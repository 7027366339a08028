/*
 * Shows a list of text lines and scrolls through them by whole lines. The value of the scroll bar
 * is the index of the first line drawn, so there is no separate position to keep in step. A new
 * font, new lines or a new window size all lead to UpdateScrollRange, which works out how many
 * lines fit and how far the bar may go. Painting then reads both, draws the lines into an image
 * and copies it to the window.
 */
#include "TViewer.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace ravo::viewer {

namespace {
// Left margin of the text [pixels].
constexpr int kTextLeft = 3;
// Room right of the widest line.
constexpr int kTextRight = 4;
// A page of the scroll bar is the visible lines less this many.
constexpr int kPageOverlap = 8;
constexpr int kDefaultWidth = 360, kDefaultHeight = 420;
} // namespace

TViewer::TViewer(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Viewer"));
    setBackgroundRole(QPalette::Base);
    resize(kDefaultWidth, kDefaultHeight);
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setRange(0, 0);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { update(); });
    QFont f(QStringLiteral("Lucida Sans Typewriter"), 8);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // Comes last because it reaches UpdateScrollRange, which uses ScrollBar1.
    SetTextFont(f);
}

void TViewer::SetTextFont(const QFont &font)
{
    setFont(font);
    // UpdateScrollRange divides by this height, hence the lower limit of 1.
    lineHeight_ = std::max(1, QFontMetrics(font).boundingRect(QStringLiteral("Xq")).height() + 2);
    UpdateScrollRange();
    update();
}

void TViewer::SetLines(const QStringList &lines)
{
    lines_ = lines;
    UpdateScrollRange();
    update();
}

void TViewer::UpdateScrollRange()
{
    visibleLines_ = height() / lineHeight_;
    ScrollBar1->setMaximum(std::max(0, static_cast<int>(lines_.size()) - visibleLines_));
    // Page down moves by the visible lines less eight, and by at least one.
    ScrollBar1->setPageStep(std::max(1, visibleLines_ - kPageOverlap));
    ScrollBar1->setSingleStep(1);
}

QRect TViewer::TextRect() const
{
    return QRect(kTextLeft, 0, width() - kTextLeft - ScrollBar1->sizeHint().width(), height());
}

void TViewer::SetSizingLines(const QStringList &lines)
{
    sizingLines_ = lines;
    updateGeometry();
}

QSize TViewer::sizeHint() const
{
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString &line : sizingLines_.isEmpty() ? lines_ : sizingLines_)
        widest = std::max(widest, fm.horizontalAdvance(line));
    return QSize(std::max(kDefaultWidth, kTextLeft + widest + kTextRight + ScrollBar1->sizeHint().width()),
                 kDefaultHeight);
}

int TViewer::FirstShownLine() const { return ScrollBar1->value(); }

int TViewer::ShownLineCount() const
{
    return std::max(0, std::min(visibleLines_, static_cast<int>(lines_.size()) - FirstShownLine()));
}

void TViewer::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int w = ScrollBar1->sizeHint().width();
    ScrollBar1->setGeometry(width() - w, 0, w, height());
    bitmap_ = QImage(size(), QImage::Format_RGB32);
    UpdateScrollRange();
    update();
}

void TViewer::wheelEvent(QWheelEvent *e) { QCoreApplication::sendEvent(ScrollBar1, e); }

void TViewer::DrawLines()
{
    if (bitmap_.size() != size())
        bitmap_ = QImage(size(), QImage::Format_RGB32);
    bitmap_.fill(palette().color(QPalette::Base));
    QPainter p(&bitmap_);
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    const QFontMetrics fm(font());
    const int first = FirstShownLine();
    // drawText takes the baseline, so the ascent is added to the top of the row: with line height
    // 11 and ascent 9, row 2 is drawn at y = 31.
    for (int n = 0; n < ShownLineCount(); ++n)
        p.drawText(kTextLeft, n * lineHeight_ + fm.ascent(), lines_[first + n]);
}

void TViewer::paintEvent(QPaintEvent *)
{
    // A painter cannot draw into an image without pixels.
    if (size().isEmpty())
        return;
    DrawLines();
    QPainter(this).drawImage(0, 0, bitmap_);
}

} // namespace ravo::viewer
