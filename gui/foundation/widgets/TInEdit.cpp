/*
 * A line editor that starts hidden and asks its owner before it goes away. A key press is mapped
 * to a reason; if the OnGoingOff_ callback allows it, the editor hides and hands the focus to its
 * parent, otherwise it beeps and stays. Losing the focus puts the same question with goNone.
 * Active_, set on focus-in, keeps one leaving from being asked about twice.
 */
#include "TInEdit.h"

#include "Beep.h"
#include "UserAction.h"

#include <QKeyEvent>
#include <QTimer>

namespace ravo {

TInEdit::TInEdit(QWidget *parent) : QLineEdit(parent)
{
    setVisible(false);
}

TGoingOffReason TInEdit::ReasonOfKey(const QKeyEvent *event) const
{
    // Keypad arrows carry this flag; with it the NoModifier tests below would fail.
    Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    bool ctrl = mods & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
        return (mods & Qt::ShiftModifier) ? goLTab : goRTab;
    case Qt::Key_Backtab:
        return goLTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return goEnter;
    case Qt::Key_Escape:
        return goEscape;
    case Qt::Key_PageUp:
        return goPgUp;
    case Qt::Key_PageDown:
        return goPgDn;
    case Qt::Key_Home:
        return ctrl ? goHome : goNone;
    case Qt::Key_End:
        return ctrl ? goEnd : goNone;
    case Qt::Key_Up:
        return goUp;
    case Qt::Key_Down:
        return goDown;
    case Qt::Key_Left:
        // At position 0 the caret has nowhere to go, so Left leaves; in "12" with the caret at 1
        // it just moves, unless Ctrl is held.
        if (ctrl || (mods == Qt::NoModifier && !hasSelectedText() && cursorPosition() == 0))
            return goLeft;
        return goNone;
    case Qt::Key_Right:
        if (ctrl || (mods == Qt::NoModifier && !hasSelectedText() && cursorPosition() >= text().size()))
            return goRight;
        return goNone;
    default:
        return goNone;
    }
}

bool TInEdit::GoingOff(TGoingOffReason reason)
{
    bool allow = true;
    if (OnGoingOff_)
        RunUserAction([&] { OnGoingOff_(this, reason, text(), allow); });
    return allow;
}

bool TInEdit::event(QEvent *event)
{
    // Tab and Shift+Tab are reasons to leave, not a move of the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TInEdit::keyPressEvent(QKeyEvent *event)
{
    TGoingOffReason reason = ReasonOfKey(event);
    if (reason == goNone) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!GoingOff(reason)) {
        Beep();
        return;
    }
    // Cleared before hide(), because hiding takes the focus away and focusOutEvent would ask a
    // second time.
    Active_ = false;
    if (reason == goEscape)
        Beep();
    QWidget *parent = parentWidget();
    hide();
    if (parent)
        parent->setFocus(Qt::OtherFocusReason);
}

void TInEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    Active_ = true;
}

void TInEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup or another window taking the focus for a while is no leaving.
    if (!Active_ || event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // The parent is not given the focus here, as the focus is already on its way elsewhere.
    if (GoingOff(goNone)) {
        Active_ = false;
        hide();
        return;
    }
    Beep();
    // Delayed until the running focus change is over; by then the editor may have been hidden,
    // hence the test.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

} // namespace ravo
