// Helpers of the tests that open results with OpenGL views.
#pragma once

#include "TKVDProject.h"
#include "TfrmGLBase.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace viewertest {

// Messages shown, instead of message boxes.
inline std::vector<QString> &Messages()
{
    static std::vector<QString> m;
    return m;
}

// The OpenGL view of a quantity of an opened result, or none.
inline ravo::viewer::TfrmGLBase *ViewOf(const ravo::viewer::TKVDProject &r, int code)
{
    for (const auto &v : r.Views())
        if (auto *f = dynamic_cast<ravo::viewer::TfrmGLBase *>(v.get()); f && f->Quantity() == code)
            return f;
    return nullptr;
}

// Whether a pixel has a colour of the legend's scale: within tolerance of
// the line through its box colours, on which the smooth surface blends them.
inline bool IsLegendColour(const ravo::viewer::TLegend &legend, QRgb pixel, double tolerance = 3)
{
    using namespace ravo::viewer;
    const double p[3] = {double(qRed(pixel)), double(qGreen(pixel)), double(qBlue(pixel))};
    const auto rgb = [&](int k) {
        const TColor c = ColorToRGB(legend.BoxColorAt(k));
        return std::array<double, 3>{double(GetRValue(c)), double(GetGValue(c)), double(GetBValue(c))};
    };
    for (int k = 1; k <= legend.BoxCount(); ++k) {
        const std::array<double, 3> a = rgb(k), b = rgb(std::min(k + 1, legend.BoxCount()));
        double ab2 = 0, t = 0;
        for (int c = 0; c < 3; ++c) {
            ab2 += (b[c] - a[c]) * (b[c] - a[c]);
            t += (p[c] - a[c]) * (b[c] - a[c]);
        }
        t = ab2 > 0 ? std::clamp(t / ab2, 0.0, 1.0) : 0.0;
        double d2 = 0;
        for (int c = 0; c < 3; ++c) {
            const double q = a[c] + t * (b[c] - a[c]) - p[c];
            d2 += q * q;
        }
        if (d2 <= tolerance * tolerance)
            return true;
    }
    return false;
}

// The drawing's pixel (widget coordinates, rows from the top) over the
// construction point (x, y) [m] of a view seen straight from above, for a
// construction w x h [m], a drawing of width x height pixels and the view's
// scale and translation: the construction's centre is moved to the origin,
// translated, scaled, and the projection -1..1 fills a square viewport of
// side max(width, height) centred on the drawing.
inline QPoint PixelOver(double x, double y, double w, double h, int width, int height, double scale,
                        double tranX = 0, double tranY = 0)
{
    const int a = std::max(width, height);
    const int left = (width - a) / 2, bottom = (height - a) / 2;
    const double px = left + (scale * (x - w / 2 + tranX) + 1) / 2 * a;
    const double py = bottom + (scale * (y - h / 2 + tranY) + 1) / 2 * a;
    return QPoint(static_cast<int>(std::floor(px)), height - 1 - static_cast<int>(std::floor(py)));
}

} // namespace viewertest
