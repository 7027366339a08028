/*
 * Checks SetBitmapPalette and the pixel access together, through the palette's size, the colours
 * that pixels show and the exceptions for bad input.
 */
#include "TPaletteBitmap.h"

#include <gtest/gtest.h>

TEST(PaletteBitmap, SixteenEntryPaletteReplacesTheOldOne)
{
    TPaletteBitmap bitmap(8, 8);
    SetBitmapPalette(bitmap, {1, 2}, {3, 4}, {5, 6});
    std::vector<std::uint8_t> r(16), g(16), b(16);
    for (int i = 0; i < 16; ++i) {
        r[i] = static_cast<std::uint8_t>(i);
        g[i] = static_cast<std::uint8_t>(2 * i);
        b[i] = static_cast<std::uint8_t>(3 * i);
    }
    SetBitmapPalette(bitmap, r, g, b);
    ASSERT_EQ(bitmap.Palette().size(), 16u);
    EXPECT_EQ(bitmap.Palette()[15], (TPaletteEntry{15, 30, 45}));
    // Index 15 lies past the first palette's two entries, so the expected colour needs the new
    // one.
    bitmap.SetPixel(7, 0, 15);
    EXPECT_EQ(bitmap.PixelColor(7, 0), (TPaletteEntry{15, 30, 45}));
    EXPECT_EQ(bitmap.PixelColor(0, 7), (TPaletteEntry{0, 0, 0}));
}

TEST(PaletteBitmap, RefusesUnequalArraysAndPixelsOutside)
{
    TPaletteBitmap bitmap(2, 3);
    EXPECT_THROW(SetBitmapPalette(bitmap, {1}, {1, 2}, {1}), std::invalid_argument);
    EXPECT_THROW(bitmap.SetPixel(2, 0, 1), std::out_of_range);
    EXPECT_THROW(bitmap.Pixel(0, -1), std::out_of_range);
    // (1, 2) is the last pixel of 2 x 3 and also exists in 4 x 4, so the 0 below comes from
    // clearing.
    bitmap.SetPixel(1, 2, 9);
    EXPECT_EQ(bitmap.ScanLine(2)[1], 9);
    bitmap.SetSize(4, 4);
    EXPECT_EQ(bitmap.Pixel(1, 2), 0);
}
