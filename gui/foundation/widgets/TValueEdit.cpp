/*
 * Keeps a number as the text of a line edit and filters what can be typed into it. Step keys, step
 * calls and the wheel all read the text through Value, add to it and write it back through
 * SetValue. Typing itself is not clamped: the bounds apply when the value is read or set.
 */
#include "TValueEdit.h"

#include "Beep.h"
#include "NumberFormat.h"
#include "Quantities.h"
#include "WidgetHelpers.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

constexpr double kBoundsTolerance = 1e-6;
constexpr double kWheelSteps = 2;
constexpr double kCtrlWheelSteps = 5;
// The program's decimal separator.
constexpr char16_t kDecimalSeparator = u'.';

} // namespace

TValueEdit::TValueEdit(QWidget *parent) : QLineEdit(parent) {}

double TValueEdit::Value() const
{
    double v = 0;
    if (!TryStrToFloatDot(text().trimmed(), v))
        return 0;
    // Equal bounds, such as the initial 0 and 0, mean no limit. Reversed bounds are put in order
    // first, because std::clamp needs the lower one first.
    if (std::fabs(MaxValue_ - MinValue_) > kBoundsTolerance)
        v = std::clamp(v, std::min(MinValue_, MaxValue_), std::max(MinValue_, MaxValue_));
    return v;
}

void TValueEdit::SetValue(double value)
{
    if (MaxValue_ > MinValue_)
        value = std::clamp(value, MinValue_, MaxValue_);
    // The stored text is already rounded: with 4 digits 0.123456 becomes 0.1235, and later steps
    // start from that.
    setText(Format(QStringLiteral("%1.*g"), {Digits_, value}));
}

void TValueEdit::UpClick()
{
    SetValue(Value() + Increment_);
}

void TValueEdit::DownClick()
{
    SetValue(Value() - Increment_);
}

bool TValueEdit::IsValidChar(QChar c) const
{
    if (!EditorEnabled_)
        return false;
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u',' || c == u'-' || c == u'.' || c == u'E' ||
           c == u'e' || c == QChar(kDecimalSeparator);
}

void TValueEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        UpClick();
    else if (event->key() == Qt::Key_Down)
        DownClick();

    bool deleting = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    QString typed = event->text();
    // Ctrl combinations do not count as typing, so shortcuts such as copy still reach QLineEdit.
    bool printable = !typed.isEmpty() && typed[0].isPrint() && !(event->modifiers() & Qt::ControlModifier);
    if (!EditorEnabled_ && (deleting || printable)) {
        Beep();
        event->accept();
        return;
    }
    if (printable) {
        QChar c = typed[0];
        if (!IsValidChar(c)) {
            Beep();
            event->accept();
            return;
        }
        QString current = text();
        // A typed "," is entered as "."; a second separator is swallowed without a beep.
        if (c == u',' || c == u'.') {
            // One decimal separator, always the program's own.
            if (!current.contains(u'.') && !current.contains(u','))
                insert(QString(QChar(kDecimalSeparator)));
            event->accept();
            return;
        }
        if ((c == u'E' || c == u'e') && current.contains(u'e', Qt::CaseInsensitive)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TValueEdit::wheelEvent(QWheelEvent *event)
{
    double direction = WheelDirection(event);
    double steps = (event->modifiers() & Qt::ControlModifier) ? kCtrlWheelSteps : kWheelSteps;
    SetValue(Value() + direction * Increment_ * steps);
    event->accept();
}

} // namespace ravo
