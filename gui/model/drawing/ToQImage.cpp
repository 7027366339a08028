/*
 * Copies a palette bitmap into an indexed image and extends the colour table to the highest pixel
 * index in use.
 */
#include "ToQImage.h"

#include <algorithm>
#include <cstring>

namespace ravo {

QImage ToQImage(const TPaletteBitmap &bitmap)
{
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_Indexed8);
    int highest = -1;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t *row = bitmap.ScanLine(y);
        // Rows are copied singly because QImage pads its scan lines to four bytes, so the two row
        // lengths can differ.
        std::memcpy(image.scanLine(y), row, static_cast<std::size_t>(bitmap.Width()));
        if (bitmap.Width() > 0)
            highest = std::max(highest, static_cast<int>(*std::max_element(row, row + bitmap.Width())));
    }

    const std::vector<TPaletteEntry> &palette = bitmap.Palette();
    const TPaletteEntry past = palette.empty() ? TPaletteEntry{} : palette.front();
    QList<QRgb> colors;
    // With 2 palette entries and a highest index of 5 the table gets 6 colours, the last 4
    // repeating entry 0.
    const int count = std::max(static_cast<int>(palette.size()), highest + 1);
    for (int i = 0; i < count; ++i) {
        const TPaletteEntry &e = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : past;
        colors.append(qRgb(e.Red, e.Green, e.Blue));
    }
    image.setColorTable(colors);
    return image;
}

} // namespace ravo
