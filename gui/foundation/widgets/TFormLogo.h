// The splash form: the program's picture and name with "Initializing ...."
// while the program starts, fully opaque until FadeOut, then fading in
// steps of 2 per millisecond tick.  When it has faded it closes, frees
// itself and brings the main window to the front.  It never takes the focus.
#pragma once

#include "TFadingForm.h"

#include <QPointer>

namespace ravo {

class TFormLogo : public TFadingForm {
    Q_OBJECT

public:
    explicit TFormLogo(QWidget *parent = nullptr);
    ~TFormLogo() override;

    QLabel *Label1() const { return Label1_; }
    QLabel *Label2() const { return Label2_; }
    void FadeOut();

protected:
    void Opaque() override;
    void Transparent() override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *Label1_;
    QLabel *Label2_;
};

// The splash form while it exists.
TFormLogo *SplashForm();

} // namespace ravo
