// An edit that accepts only text of its type (any text, an integer or a
// floating-point number) and shows a colour of its own while read-only.
//
// Two checks keep the text valid.  The key filter refuses characters that do
// not belong to the type (it looks at the character a key types, so keypad
// and main-keyboard keys count alike; keys that type nothing, such as Escape,
// Tab or Page Down, go on to the edit and its parents).  The change check then
// looks at the whole text after every change by the user, typed or pasted: a
// text that is no number of the type, or begins with "-" while AllowNegativ
// is off, is undone, and text and caret return to where they were.  "," and
// "." both count as the decimal separator, the text's numbers never depend on
// the process locale, and "inf" or "nan" are no numbers.  textChanged (the
// edit's OnChange) only ever reports accepted text.
#pragma once

#include <QColor>
#include <QLineEdit>

class QValidator;

namespace ravo {

enum TEditType { etString, etInteger, etFloat };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TRavoEdit : public QLineEdit {
    Q_OBJECT
    // The table and other code that write "ReadOnly" by name get the colour.
    Q_PROPERTY(bool readOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TRavoEdit(QWidget *parent = nullptr);

    bool AllowNegativ() const { return AllowNegativ_; }
    void SetAllowNegativ(bool v) { AllowNegativ_ = v; }
    TEditType EditType() const { return EditType_; }
    // A new type checks the current text: a text that is not valid for it is
    // cleared.
    void SetEditType(TEditType type);
    bool ReadOnly() const { return isReadOnly(); }
    // Read-only shows ColorReadOnly; leaving it shows the former colour.
    void SetReadOnly(bool readOnly);
    QColor Color() const { return Color_; }
    void SetColor(const QColor &color);
    QColor ColorReadOnly() const { return ColorReadOnly_; }
    void SetColorReadOnly(const QColor &color);
    // Ctrl+C and Ctrl+V pass the key filter (the default).  Off: they go
    // through it like other keys, as in the monthly-climate tool.
    bool ClipboardKeys() const { return ClipboardKeys_; }
    void SetClipboardKeys(bool v) { ClipboardKeys_ = v; }

    TEditCharCase CharCase() const { return CharCase_; }
    // Letters typed, pasted or set are turned to upper or lower case.
    void SetCharCase(TEditCharCase charCase);

    // True when the whole text is valid for the type.
    bool IsTextAllowed(const QString &text) const;
    // The text in the edit's letter case.
    QString InCharCase(const QString &text) const;

protected:
    // Whether a key press may reach the edit.
    virtual bool IsKeyAllowed(const QKeyEvent *event) const;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showColor();

    bool AllowNegativ_ = false;
    TEditType EditType_ = etFloat;
    QColor Color_;
    QColor ColorReadOnly_ = QColor(192, 192, 192);
    bool ClipboardKeys_ = true;
    TEditCharCase CharCase_ = ecNormal;
    QValidator *Check_;
};

// "," read as "."; true only when the whole text is a number ("" is not).
bool ParseFloatComma(const QString &text);

} // namespace ravo
