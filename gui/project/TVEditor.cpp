/*
 * Paints a window of the console lines, starting at the line number that the scroll bar's value
 * gives. The owner of the lines reports changes through LinesChanged or LinesLoaded, which only
 * set the range and ask for a repaint; paintEvent then reads the lines anew through the stored
 * reference. The number of visible lines comes from resizeEvent and enters both the range and the
 * page step.
 */
#include "TVEditor.h"

#include "TConsoleLines.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace ravo {

namespace {

// Page up and page down move this many lines less than fit.
constexpr int kPageOverlap = 8;
constexpr int kTextIndent = 2;

} // namespace

TVEditor::TVEditor(const TConsoleLines &lines, QWidget *parent)
    : QWidget(parent), Lines_(lines), ScrollBar_(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("Console"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    Font_ = QFont(QStringLiteral("Courier"));
    Font_.setStyleHint(QFont::TypeWriter);
    Font_.setPointSizeF(font().pointSizeF());
    LineHeight_ = std::max(1, QFontMetrics(Font_).boundingRect(QStringLiteral("Test;")).height());
    ScrollBar_->setSingleStep(1);
    ScrollBar_->setPageStep(1);
    ScrollBar_->setRange(0, 0);
    connect(ScrollBar_, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(ScrollBar_, &QScrollBar::actionTriggered, this, &TVEditor::PageAction);
}

void TVEditor::SetRange(int maximum)
{
    ScrollBar_->setRange(0, std::max(0, maximum));
}

void TVEditor::LinesChanged()
{
    // Must be read before the range changes: with the new maximum, a bar at the old end would no
    // longer look like one at the end.
    const bool atEnd = ScrollBar_->value() >= ScrollBar_->maximum();
    const int n = static_cast<int>(Lines_.Lines().size());
    SetRange(n > VisibleLines_ ? n - VisibleLines_ - 1 : n - 1);
    if (atEnd)
        ScrollBar_->setValue(ScrollBar_->maximum());
    update();
}

void TVEditor::LinesLoaded()
{
    SetRange(static_cast<int>(Lines_.Lines().size()) - VisibleLines_);
    update();
}

void TVEditor::PageAction(int action)
{
    // The bar's own page step is one line; a page moves further.
    const int extra = std::max(0, VisibleLines_ - kPageOverlap);
    // Qt sends actionTriggered after it has moved the slider position but before the value
    // follows, so a correction here belongs to the same step. With 30 visible lines a page moves 1
    // + 22 = 23 lines.
    if (action == QAbstractSlider::SliderPageStepAdd)
        ScrollBar_->setSliderPosition(ScrollBar_->sliderPosition() + extra);
    else if (action == QAbstractSlider::SliderPageStepSub)
        ScrollBar_->setSliderPosition(ScrollBar_->sliderPosition() - extra);
}

void TVEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area(0, 0, width() - ScrollBar_->width(), height());
    p.fillRect(area, Qt::white);
    p.setFont(Font_);
    p.setPen(Qt::black);
    const QStringList &lines = Lines_.Lines();
    const int n = static_cast<int>(lines.size());
    int first = ScrollBar_->value();
    // When all lines fit, the bar's end is n - 1, where nothing would be left to draw; the view
    // then starts at the top.
    if (first >= n - 1)
        first = 0;
    // Never the last line: it is the one still being filled.
    const int last = std::min(first + VisibleLines_, n - 1);
    const int ascent = QFontMetrics(Font_).ascent();
    for (int i = first; i < last; ++i)
        p.drawText(kTextIndent, (i - first) * LineHeight_ + ascent, lines[i]);
    Drawn_ = {first, std::max(0, last - first)};
}

void TVEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int barWidth = ScrollBar_->sizeHint().width();
    ScrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
    VisibleLines_ = height() / LineHeight_;
}

void TVEditor::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120 units and moves one line; turning up gives positive steps and so
    // lowers the value.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        ScrollBar_->setValue(ScrollBar_->value() - steps);
    event->accept();
}

void TVEditor::mousePressEvent(QMouseEvent *event)
{
    ScrollBar_->setFocus();
    QWidget::mousePressEvent(event);
}

} // namespace ravo
