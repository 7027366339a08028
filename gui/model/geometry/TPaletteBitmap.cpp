/*
 * Keeps an image as one byte per pixel, row after row without padding, each byte an index into a
 * separate palette. Pixel access goes through offset, which checks the coordinates and turns them
 * into a position; PixelColor then looks the stored index up in the palette.
 */
#include "TPaletteBitmap.h"

#include <stdexcept>

TPaletteBitmap::TPaletteBitmap(int width, int height) { SetSize(width, height); }

void TPaletteBitmap::SetSize(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("TPaletteBitmap: negative size");
    width_ = width;
    height_ = height;
    // Widening before the multiplication keeps large sizes from overflowing int. Old pixels are
    // discarded, and all start at index 0.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

std::size_t TPaletteBitmap::offset(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("TPaletteBitmap: pixel outside the bitmap");
    // With width 10, pixel (3, 2) is at 23.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

std::uint8_t TPaletteBitmap::Pixel(int x, int y) const { return pixels_[offset(x, y)]; }

void TPaletteBitmap::SetPixel(int x, int y, std::uint8_t index) { pixels_[offset(x, y)] = index; }

// Column 0 must exist, so a bitmap of zero width throws here.
const std::uint8_t *TPaletteBitmap::ScanLine(int y) const { return &pixels_[offset(0, y)]; }

std::uint8_t *TPaletteBitmap::ScanLine(int y) { return &pixels_[offset(0, y)]; }

TPaletteEntry TPaletteBitmap::PixelColor(int x, int y) const
{
    const std::uint8_t index = Pixel(x, y);
    if (index < palette_.size())
        return palette_[index];
    // An index beyond the palette takes the first entry, or a default one if the palette is empty.
    return palette_.empty() ? TPaletteEntry{} : palette_.front();
}

void SetBitmapPalette(TPaletteBitmap &bitmap, const std::vector<std::uint8_t> &R,
                      const std::vector<std::uint8_t> &G, const std::vector<std::uint8_t> &B)
{
    if (R.size() != G.size() || R.size() != B.size())
        throw std::invalid_argument("SetBitmapPalette: colour arrays of different length");
    std::vector<TPaletteEntry> palette(R.size());
    for (std::size_t i = 0; i < R.size(); ++i)
        palette[i] = TPaletteEntry{R[i], G[i], B[i]};
    bitmap.SetPalette(std::move(palette));
}
