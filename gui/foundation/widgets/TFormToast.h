// The toast that tells the end of a calculation when the main window is not
// in front: it appears in the bottom right corner of the last screen, fades
// in over 255 ticks of 5 ms, stays 3 seconds and fades out.  A click on it
// brings the main window back in its normal state.
#pragma once

#include "TFadingForm.h"

namespace ravo {

class TFormToast : public TFadingForm {
    Q_OBJECT

public:
    explicit TFormToast(QWidget *parent = nullptr);

    QLabel *Label1() const { return Label1_; }
    // The text, with the window as wide as it needs.
    void SetMessage(const QString &text);
    void Tick() override;

protected:
    void Opaque() override;
    void Transparent() override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *Label1_;
};

} // namespace ravo
