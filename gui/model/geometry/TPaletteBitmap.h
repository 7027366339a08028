// An 8-bit bitmap without a window system: a palette of RGB entries and one
// palette index per pixel. Material hatches are built on it; the canvas of the
// views turns it into an image when it is drawn.
#pragma once

#include <cstdint>
#include <vector>

struct TPaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const TPaletteEntry &) const = default;
};

class TPaletteBitmap {
public:
    TPaletteBitmap() = default;
    TPaletteBitmap(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // A new size clears every pixel to index 0.
    void SetSize(int width, int height);

    const std::vector<TPaletteEntry> &Palette() const { return palette_; }
    void SetPalette(std::vector<TPaletteEntry> palette) { palette_ = std::move(palette); }

    // Row y from the top; out-of-range coordinates throw std::out_of_range.
    std::uint8_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint8_t index);
    const std::uint8_t *ScanLine(int y) const;
    std::uint8_t *ScanLine(int y);

    // The colour a pixel shows (index 0's colour, or black, past the palette).
    TPaletteEntry PixelColor(int x, int y) const;

private:
    std::size_t offset(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<TPaletteEntry> palette_;
    std::vector<std::uint8_t> pixels_;
};

// Gives the bitmap a palette of n entries (R[i], G[i], B[i]); the three arrays
// have equal length n, otherwise std::invalid_argument. The old palette goes.
void SetBitmapPalette(TPaletteBitmap &bitmap, const std::vector<std::uint8_t> &R,
                      const std::vector<std::uint8_t> &G, const std::vector<std::uint8_t> &B);
