// Properties of rendered images for the picture tests: where the pixels of
// a colour lie, where the pixels that differ from the background lie.
#pragma once

#include <QImage>
#include <QRect>

#include <functional>

namespace ravotest {

// The smallest rectangle holding every pixel for which the test holds (null
// when there is none).
inline QRect pixelBounds(const QImage &image, const std::function<bool(QRgb)> &test)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The pixels that are not the background colour.
inline QRect inkBounds(const QImage &image, QRgb background)
{
    return pixelBounds(image, [background](QRgb c) { return (c & 0xFFFFFF) != (background & 0xFFFFFF); });
}

inline int countPixels(const QImage &image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return n;
}

} // namespace ravotest
