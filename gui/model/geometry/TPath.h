// The path that the construction language draws on.
//
// A path collects the points of the current path, transformed by its
// graphics state (rotation, then scale along the device axes, then
// translation), and carries out the drawing commands.  TPath draws nothing:
// Fill and Stroke only start a new path; TCanvasPath draws on a canvas, and
// the construction editor derives its own path that turns every closed path
// into a polygon.
#pragma once

#include "Graphics2D.h"
#include "TObj.h"
#include "VCanvas.h"

#include <QString>

#include <vector>

namespace ravo {

// Pi in the precision of the rotation.
constexpr long double kPiExtended = 3.141592653589793238462643383279502884L;

// The part of a path that gsave keeps and grestore brings back.
struct TGraphicsState {
    int FontSize = 12;  // points
    QString FontName;   // at most 255 bytes as UTF-8
    TColor Color = 255;
    double LineWidth = 1.0;  // device pixels
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double TranslateX = 0;
    double TranslateY = 0;
    // Rotation matrix: cos, -sin, sin, cos of Angle.
    long double M11 = 1;
    long double M12 = 0;
    long double M21 = 0;
    long double M22 = 1;
    long double Angle = 0;  // accumulated rotation [rad]
};

class TPath : public TObj, public TGraphicsState {
public:
    // The font name starts as the global texts' font name.
    TPath();

    QString Text;          // text for Show
    TFPoint LastPoint;     // the last point added, transformed
    bool FontChanged = false;  // the font must be made again before Show
    bool Modified = true;      // changed since it was last drawn
    TFPoints Points;       // the current path, transformed
    QString Name;          // name of the current path

    // P := (M * P) scaled along the axes, then moved.
    virtual void Transform(TFPoint &p) const;
    // Appends the point transformed; it becomes LastPoint.
    virtual void AddPoint(const TFPoint &p);
    virtual void ClosePath();
    virtual void Fill();
    virtual void NewPath();
    virtual void SetFont();
    virtual void Stroke();
    virtual void Show();
    virtual void MarkDrawn();
    // Empties the path and sets the transform back to the identity; colour,
    // line width, font, name, text and the saved states stay.
    virtual void Reset();

    void GSave();
    // Throws std::out_of_range, changing nothing, without a saved state.
    void GRestore();
    std::size_t GStateCount() const { return GStates_.size(); }

    void SetColor(TColor color) { Color = color; }
    void SetFontSize(int size);
    // Cut to 255 bytes (whole characters).
    void SetFontName(const QString &name);
    // The width scaled by the mean of the scale factors of this moment.
    void SetLineWidth(double width);
    void Scale(double sx, double sy);
    // The point (tx, ty), transformed, becomes the new origin.
    void Translate(double tx, double ty);
    // Adds to the accumulated rotation.
    void Rotate(long double degrees);
    void SetText(const QString &text) { Text = text; }
    void SetModified(bool modified) { Modified = modified; }

private:
    std::vector<TGraphicsState> GStates_;
};

} // namespace ravo
