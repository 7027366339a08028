// The colour legend's logic: the colour scale of a result view.  It divides
// the shown interval MinValAct..MaxValAct into BoxCount boxes, labels each
// box with its value interval, and turns a field value into a colour: the
// colour of the box whose interval holds it (IntervalColor, flat cells and
// arrows) or a blend of the two neighbouring boxes (InterpolatedColor, the
// smooth surface).  The widgets (TColorScrollBox, TColorBox) show this model
// and pass the user's edits to it.
//
// Boxes are numbered 1..BoxCount.  The colour of a box and its entry in the
// colour table are one value here: what a box shows is what is drawn.
#pragma once

#include "TColor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ravo::viewer {

class TLegend {
public:
    TLegend();

    // The data range (MinVal, MaxVal) and the shown interval (MinValAct,
    // MaxValAct).  SetMinVal and SetMaxVal set both bounds of their side;
    // every setter ends with UpdateScale.
    double MinVal() const { return minVal_; }
    double MaxVal() const { return maxVal_; }
    double MinValAct() const { return minValAct_; }
    double MaxValAct() const { return maxValAct_; }
    void SetMinVal(double v);
    void SetMaxVal(double v);
    void SetMinValAct(double v);
    void SetMaxValAct(double v);
    int Digits() const { return digits_; }
    void SetDigits(int v);
    // The width of one interval, as UpdateScale left it.
    double Delta() const { return delta_; }

    int BoxCount() const { return static_cast<int>(colors_.size()); }
    // 0 or the present count changes nothing; new boxes are silver.
    void SetBoxCount(int v);
    // The number of colours as the view's menu sets it: in linear mode the
    // former last colour goes to the new last box and the colours between
    // are interpolated again.
    void ChangeColorCount(int v);

    // Colour of box k; k = 0 (or below) gives box 1, k > BoxCount the last
    // box; black without boxes.
    TColor BoxColorAt(int k) const;
    // Ignored for k outside 1..BoxCount; in linear mode a change of the first
    // or last box interpolates the boxes between.
    void SetBoxColorAt(int k, TColor c);
    QString BoxCaption(int k) const;
    void SetBoxCaption(int k, const QString &text);

    TColor IntervalColor(double x) const;
    TColor InterpolatedColor(double x) const;

    bool ColorsLinear() const { return linear_; }
    // Switching on clears the anchors between the end boxes and interpolates
    // the colours between the end boxes; switching off keeps every colour.
    void SetColorsLinear(bool on);
    bool IsAnchor(int k) const;

    // The user set box k's colour (through its dialog): in non-linear mode
    // the box takes it; in linear mode the box becomes an anchor and the
    // boxes between the anchors are interpolated again.
    void BoxClicked(int k, TColor c);
    void LinearizeColors();
    // One colour less, leaving out box underMouse; one colour more, doubling
    // box underMouse; ten colours spread evenly between the end colours.
    void DeleteColor(int underMouse);
    void InsertColor(int underMouse);
    void SpreadColors();

    // Box captions and the boundary table from the current range.
    void UpdateScale();
    // The boundary table: BoxCount + 2 entries.
    const std::vector<double> &Boundaries() const { return bounds_; }

    // Box count, range, heading, Delta and CanEdit; the end colours (linear
    // mode) or every colour; then linear mode and digits.
    void AssignTo(TLegend &other) const;

    // The legend's own colour, also the background of the view's picture.
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    // Colour of the heading's and the captions' text on the legend colour.
    static TColor TextColorOn(TColor background);

    QString Caption;                   // the heading
    bool CanEdit = false;
    QStringList CustomColor{QStringLiteral("ColorA=788a8f"), QStringLiteral("ColorB=e0e6e6")};

    // The colours changed (the view recomputes and repaints).
    std::function<void()> OnColorChanged;
    // Anything that the legend's widgets show changed.
    std::function<void()> OnDisplayChanged;

private:
    void ColorChanged();
    void DisplayChanged();
    // The box index for lookups, clamped to 1..BoxCount.
    int Clamp(int k) const;
    QString NumberText(double v) const;
    void SetColors(const std::vector<TColor> &colors);

    double minVal_ = 0, maxVal_ = 1, minValAct_ = 0, maxValAct_ = 1, delta_ = 0;
    int digits_ = 2;
    bool linear_ = false;
    TColor color_ = clBtnFace;
    std::vector<TColor> colors_;       // boxes 1..BoxCount at 0..BoxCount-1
    std::vector<bool> anchors_;
    std::vector<QString> captions_;
    std::vector<double> bounds_{0.0, 0.0};
};

} // namespace ravo::viewer
