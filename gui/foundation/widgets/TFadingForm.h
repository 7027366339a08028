// The base of the splash form and the toast: a borderless window, a white
// rounded panel on a transparent background, whose opacity changes by a
// step on every tick of its timer.  The opacity is kept between 0 and 255;
// reaching 255 or 0 is handed to the subclass.
#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace ravo {

class TFadingForm : public QWidget {
    Q_OBJECT

public:
    explicit TFadingForm(QWidget *parent = nullptr);

    int Opacity() const { return Opacity_; }
    int FadeStep() const { return Step_; }
    QTimer &Timer1() { return Timer1_; }
    QLabel *Image1() const { return Image1_; }

    // One tick of the timer: nothing while the step is 0, else the opacity
    // moves by the step.
    virtual void Tick();

protected:
    void SetOpacity(int opacity);
    void SetFadeStep(int step) { Step_ = step; }
    virtual void Opaque() = 0;       // the opacity reached 255
    virtual void Transparent() = 0;  // the opacity reached 0
    // Lime (transparent) background, then a white rounded rectangle over the
    // whole window with corner diameters max(width, height) / 10.
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer Timer1_;
    QLabel *Image1_;
    int Opacity_ = 255;
    int Step_ = 0;
};

// The program's picture (96 x 96), drawn in code.
QPixmap ProgramLogo();

} // namespace ravo
