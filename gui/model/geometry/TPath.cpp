/*
 * Collects path points already transformed and keeps the graphics state that transforms them.
 * AddPoint applies the rotation, scale and translation in force at that moment, so a later Rotate,
 * Scale or Translate leaves the stored points as they are. GSave and GRestore stack that state but
 * not the points.
 */
#include "TPath.h"

#include "GlobalTexts.h"

#include <cmath>
#include <stdexcept>

namespace ravo {

namespace {

constexpr int kMaxFontNameBytes = 255;

} // namespace

TPath::TPath()
{
    SetFontName(GT().SFontName);
    Rotate(0);
    NewPath();
}

void TPath::Transform(TFPoint &p) const
{
    // Both coordinates are read first because the second formula still needs the old X. With a
    // quarter turn and ScaleY 3, (1, 0) becomes (0, 3), up to rounding.
    const long double x = p.X, y = p.Y;
    p.X = static_cast<double>((M11 * x + M12 * y) * ScaleX + TranslateX);
    p.Y = static_cast<double>((M21 * x + M22 * y) * ScaleY + TranslateY);
}

void TPath::AddPoint(const TFPoint &p)
{
    Points.push_back(p);
    Transform(Points.back());
    LastPoint = Points.back();
}

void TPath::ClosePath() { Modified = true; }

void TPath::Fill() { NewPath(); }

void TPath::NewPath()
{
    Points.clear();
    FontChanged = false;
    Modified = true;
}

void TPath::SetFont() {}

void TPath::Stroke() { NewPath(); }

void TPath::Show() {}

void TPath::MarkDrawn() {}

void TPath::Reset()
{
    Points.clear();
    Angle = 0;
    TranslateX = 0;
    TranslateY = 0;
    ScaleX = 1;
    ScaleY = 1;
    M11 = 1;
    M12 = 0;
    M21 = 0;
    M22 = 1;
    Modified = true;
}

void TPath::GSave()
{
    GStates_.push_back(static_cast<const TGraphicsState &>(*this));
    Modified = true;
}

void TPath::GRestore()
{
    if (GStates_.empty())
        throw std::out_of_range("grestore without a saved graphics state");
    static_cast<TGraphicsState &>(*this) = GStates_.back();
    GStates_.pop_back();
    Modified = true;
}

void TPath::SetFontSize(int size)
{
    FontSize = size;
    FontChanged = true;
}

void TPath::SetFontName(const QString &name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > kMaxFontNameBytes) {
        // bytes[cut] is the first byte dropped. If a two-byte character fills bytes 254 and 255,
        // the cut moves back from 255 to 254 and drops it whole.
        qsizetype cut = kMaxFontNameBytes;
        // Not inside a character: continuation bytes are 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    FontName = QString::fromUtf8(bytes);
    FontChanged = true;
}

void TPath::SetLineWidth(double width) { LineWidth = (ScaleX + ScaleY) * width / 2; }

void TPath::Scale(double sx, double sy)
{
    ScaleX *= sx;
    ScaleY *= sy;
    FontChanged = true;
}

void TPath::Translate(double tx, double ty)
{
    TFPoint origin{tx, ty};
    Transform(origin);
    TranslateX = origin.X;
    TranslateY = origin.Y;
}

void TPath::Rotate(long double degrees)
{
    // The matrix is rebuilt from the summed angle, so repeated turns do not multiply rounding
    // errors through it.
    Angle += degrees * kPiExtended / 180;
    M11 = std::cos(Angle);
    M22 = M11;
    M21 = std::sin(Angle);
    M12 = -M21;
    FontChanged = true;
}

} // namespace ravo
