/*
 * Keeps a line edit's text valid for its type and its background in step with the read-only state.
 * A key goes from keyPressEvent through IsKeyAllowed to QLineEdit, which hands the resulting text
 * to TRavoEditCheck; that calls back into InCharCase and IsTextAllowed. Color_ and ColorReadOnly_
 * are only remembered: showColor writes one of them into the palette, so it has to follow a change
 * of either colour or of the read-only state.
 */
#include "TRavoEdit.h"

#include "Tools.h"

#include <QKeyEvent>
#include <QValidator>

namespace ravo {

namespace {

// The longest exponent part looked at; anything longer is no number.
constexpr qsizetype kMaxExponentText = 1000;

// The change check as Qt's line edit runs it on every change by the user: a
// refused text is undone, with the caret, and reported to nobody.
class TRavoEditCheck : public QValidator {
public:
    // QValidator takes a non-const parent, hence the cast; as a child of the edit, the check is
    // deleted with it.
    explicit TRavoEditCheck(const TRavoEdit *edit) : QValidator(const_cast<TRavoEdit *>(edit)), Edit_(edit) {}
    State validate(QString &input, int &) const override
    {
        // The case changes through the reference, so the edit takes over the altered text, and
        // before the test, so what is tested is what stays.
        input = Edit_->InCharCase(input);
        // Intermediate is not used, as Qt holds back returnPressed and editingFinished for it; a
        // lone "-" therefore counts as acceptable.
        return Edit_->IsTextAllowed(input) ? Acceptable : Invalid;
    }

private:
    const TRavoEdit *Edit_;
};

bool isSign(const QString &text)
{
    return text == QStringLiteral("-") || text == QStringLiteral("+");
}

bool isIntegerText(const QString &text)
{
    qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    std::int32_t v = 0;
    return TryStrToIntTolerant(text, v) == 0;
}

// The character a key press types; with Ctrl held, the key's own character.
QChar typedChar(const QKeyEvent *event)
{
    // With Ctrl held the text may be a control character, so the key code is used: Ctrl+V gives
    // 'V', Ctrl+Left gives no character.
    if (event->modifiers() & Qt::ControlModifier) {
        int key = event->key();
        if (key >= 0x20 && key < 0x7f)
            return QChar(key);
        return {};
    }
    QString text = event->text();
    if (text.isEmpty() || !text[0].isPrint())
        return {};
    return text[0];
}

} // namespace

bool ParseFloatComma(const QString &text)
{
    double v = 0;
    return StrToFloatComma(text, v);
}

TRavoEdit::TRavoEdit(QWidget *parent) : QLineEdit(parent), Check_(new TRavoEditCheck(this))
{
    Color_ = palette().color(QPalette::Base);
    // No system edit menu of its own; an owner may set a policy of its own.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setValidator(Check_);
}

bool TRavoEdit::IsTextAllowed(const QString &text) const
{
    switch (EditType_) {
    case etString:
        return true;
    case etInteger:
        if (text.startsWith(u'-') && !AllowNegativ_)
            return false;
        // Half-typed states must pass as well, or "-5" could not be typed: readers of the text
        // have to expect "" and "-".
        return text.isEmpty() || isSign(text) || isIntegerText(text);
    case etFloat: {
        if (text.startsWith(u'-') && !AllowNegativ_)
            return false;
        qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive);
        if (e < 0)
            return text.isEmpty() || isSign(text) || ParseFloatComma(text);
        // "1,5e" splits into "1,5" and "" and passes as a step towards "1,5e3"; "e5" has an empty
        // mantissa and is refused.
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        if (!ParseFloatComma(mantissa) || exponent.size() > kMaxExponentText)
            return false;
        return exponent.isEmpty() || isSign(exponent) || ParseFloatComma(exponent);
    }
    }
    return true;
}

QString TRavoEdit::InCharCase(const QString &text) const
{
    switch (CharCase_) {
    case ecUpperCase:
        return text.toUpper();
    case ecLowerCase:
        return text.toLower();
    default:
        return text;
    }
}

void TRavoEdit::SetCharCase(TEditCharCase charCase)
{
    CharCase_ = charCase;
    setText(InCharCase(text()));
}

void TRavoEdit::SetEditType(TEditType type)
{
    if (type == EditType_)
        return;
    EditType_ = type;
    // IsTextAllowed reads EditType_, so the new type is stored first: "1,5" survives a change to
    // etFloat but not one to etInteger.
    if (!IsTextAllowed(text()))
        setText(QString());
}

void TRavoEdit::showColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, isReadOnly() ? ColorReadOnly_ : Color_);
    setPalette(pal);
}

void TRavoEdit::SetReadOnly(bool readOnly)
{
    // Without this return, a second call with true would store the read-only colour in Color_ and
    // lose the former one.
    if (readOnly == isReadOnly())
        return;
    if (readOnly)
        Color_ = palette().color(QPalette::Base);
    setReadOnly(readOnly);
    showColor();
}

void TRavoEdit::SetColor(const QColor &color)
{
    Color_ = color;
    showColor();
}

void TRavoEdit::SetColorReadOnly(const QColor &color)
{
    if (color == ColorReadOnly_)
        return;
    ColorReadOnly_ = color;
    showColor();
}

bool TRavoEdit::IsKeyAllowed(const QKeyEvent *event) const
{
    if (EditType_ == etString)
        return true;
    // Asked before typedChar, which would turn these keys into 'C' and 'V', letters that neither
    // number type takes.
    if (ClipboardKeys_ && (event->modifiers() & Qt::ControlModifier) &&
        (event->key() == Qt::Key_C || event->key() == Qt::Key_V))
        return true;
    QChar c = typedChar(event);
    if (c.isNull())
        return true;  // keys that type nothing: editing, moving, dialog keys
    if (c >= u'0' && c <= u'9')
        return true;
    if (EditType_ == etInteger) {
        // A typed character replaces the selection, so "-" would land at its start; in "12" with
        // the caret at 2 and nothing selected it is refused.
        int at = hasSelectedText() ? selectionStart() : cursorPosition();
        return c == u'-' && at == 0;
    }
    return c == u'E' || c == u'e' || c == u'+' || c == u',' || c == u'-' || c == u'.';
}

void TRavoEdit::keyPressEvent(QKeyEvent *event)
{
    if (!IsKeyAllowed(event)) {
        // Accepted, so that the refused key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace ravo
