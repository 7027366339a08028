/*
 * Places two auto-repeating arrow buttons over the right end of a value edit and turns their
 * clicks into the virtual UpClick and DownClick steps. No layout manages the buttons, so
 * placeButtons sets their geometry at construction and after each resize.
 */
#include "TSpinValueEdit.h"

#include <QToolButton>

#include <algorithm>

namespace ravo {

namespace {

// The spin button: two halves of 15 x 17 pixels together.
constexpr int kButtonWidth = 15;
constexpr int kButtonHeight = 17;
constexpr int kFrame = 2;

QToolButton *spinHalf(QWidget *parent, Qt::ArrowType arrow)
{
    auto *b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
    return b;
}

} // namespace

TSpinValueEdit::TSpinValueEdit(QWidget *parent)
    : TValueEdit(parent), Up_(spinHalf(this, Qt::UpArrow)), Down_(spinHalf(this, Qt::DownArrow))
{
    connect(Up_, &QToolButton::clicked, this, [this] { UpClick(); });
    connect(Down_, &QToolButton::clicked, this, [this] { DownClick(); });
    // Keeps the text clear of the buttons, which lie on top of the edit.
    setTextMargins(0, 0, kButtonWidth + 2, 0);
    setText(QStringLiteral("0"));
    placeButtons();
}

QSize TSpinValueEdit::minimumSizeHint() const
{
    QSize s = TValueEdit::minimumSizeHint();
    return {s.width() + kButtonWidth + 2, std::max(s.height(), kButtonHeight + 2 * kFrame)};
}

void TSpinValueEdit::resizeEvent(QResizeEvent *event)
{
    TValueEdit::resizeEvent(event);
    placeButtons();
}

void TSpinValueEdit::placeButtons()
{
    // The lower button takes the odd pixel: a height of 25 leaves 21, split into 10 and 11.
    int inner = std::max(2, height() - 2 * kFrame);
    int upper = inner / 2;
    int left = width() - kButtonWidth - kFrame;
    Up_->setGeometry(left, kFrame, kButtonWidth, upper);
    Down_->setGeometry(left, kFrame + upper, kButtonWidth, inner - upper);
}

} // namespace ravo
