// Colours as the class library keeps them: 0x00BBGGRR, a system colour as
// 0x80000000 plus its index, and their texts ("clRed", "$00FF8000").
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ravo::viewer {

using TColor = std::uint32_t;

constexpr TColor RGBColor(int r, int g, int b)
{
    return static_cast<TColor>(r & 0xFF) | (static_cast<TColor>(g & 0xFF) << 8) |
           (static_cast<TColor>(b & 0xFF) << 16);
}
constexpr int GetRValue(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clBtnFace = clSystemColor | 15;

// The RGB value of a colour: a system colour takes the desktop's standard
// value of its index; every other colour keeps its low three bytes.
TColor ColorToRGB(TColor c);

// "clRed" for a named colour, else "$" and eight hexadecimal digits.
QString ColorToString(TColor c);
// A colour name (without regard to case) or an integer text (decimal, "$"
// or "0x" hexadecimal); nothing for any other text.
std::optional<TColor> StringToColor(const QString &text);

} // namespace ravo::viewer
