// An 8-bit palette bitmap as a QImage, for drawing material hatches.
#pragma once

#include "TPaletteBitmap.h"

#include <QImage>

namespace ravo {

// A Format_Indexed8 image with the bitmap's pixels and palette.  A pixel
// whose index lies past the palette shows what TPaletteBitmap::PixelColor
// gives it (the first entry's colour, or black without a palette), so the
// image never holds an index without a colour.
QImage ToQImage(const TPaletteBitmap &bitmap);

} // namespace ravo
