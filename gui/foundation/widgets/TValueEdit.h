// An edit that holds one floating-point value with bounds, a step and a
// number of significant digits.  The text is the value: it reads with "," or
// "." as the decimal separator (0 when it is no number) and is written with
// "%1.*g" and Digits significant digits, whatever the process locale.
#pragma once

#include <QLineEdit>

namespace ravo {

class TValueEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TValueEdit(QWidget *parent = nullptr);

    int Digits() const { return Digits_; }
    void SetDigits(int v) { Digits_ = v; }
    bool EditorEnabled() const { return EditorEnabled_; }
    // Off: no character can be typed or deleted, the value changes only by
    // the step keys, the wheel and the program.
    void SetEditorEnabled(bool v) { EditorEnabled_ = v; }
    double Increment() const { return Increment_; }
    void SetIncrement(double v) { Increment_ = v; }
    double MaxValue() const { return MaxValue_; }
    void SetMaxValue(double v) { MaxValue_ = v; }
    double MinValue() const { return MinValue_; }
    void SetMinValue(double v) { MinValue_ = v; }

    // The text as a number, clamped to MinValue .. MaxValue when they differ
    // by more than 1e-6; 0 for a text that is no number.
    double Value() const;
    // Clamped when MaxValue > MinValue, shown with Digits significant digits.
    void SetValue(double value);

    // Value plus or minus Increment.
    virtual void UpClick();
    virtual void DownClick();

protected:
    // Characters that may be typed: digits, "+", "-", ",", ".", "E", "e".
    virtual bool IsValidChar(QChar c) const;
    void keyPressEvent(QKeyEvent *event) override;
    // Value +/- 2 x Increment per step of the wheel, 5 x with Ctrl.
    void wheelEvent(QWheelEvent *event) override;

private:
    int Digits_ = 4;
    bool EditorEnabled_ = true;
    double Increment_ = 1.0;
    double MaxValue_ = 0;
    double MinValue_ = 0;
};

} // namespace ravo
