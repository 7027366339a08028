/*
 * Holds the replaceable factory slot, which starts out on a function that throws, and draws the
 * two-colour hatch bitmap from a material's validity, colour and pattern bytes.
 */
#include "MaterialInterface.h"

#include "Exceptions.h"

namespace ravo {

namespace {
constexpr int kHatchSize = 8;
constexpr int kMarkLow = 3;
constexpr int kMarkHigh = 4;
} // namespace

void UnassignedCreateMaterial(IPtr<IMaterialProperties> &)
{
    throw Exception(QStringLiteral("unassigned function \"Create Material\" in \"MaterialInterface\""));
}

TCreateMaterialProc CreateMaterial = UnassignedCreateMaterial;

void BuildHatchBitmap(bool valid, std::int32_t color, bool wide, const std::uint8_t *pattern,
                      TPaletteBitmap &bitmap)
{
    bitmap.SetSize(kHatchSize, kHatchSize);
    const auto c = static_cast<std::uint32_t>(color);
    // Each pair holds one channel for palette entries 0 and 1: the colour 0x00C08040 gives red
    // 0x40, green 0x80 and blue 0xC0 for entry 1.
    SetBitmapPalette(bitmap, {255, static_cast<std::uint8_t>(c & 0xFF)},
                     {255, static_cast<std::uint8_t>((c >> 8) & 0xFF)},
                     {255, static_cast<std::uint8_t>((c >> 16) & 0xFF)});
    for (int x = 0; x < kHatchSize; ++x)
        for (int y = 0; y < kHatchSize; ++y) {
            std::uint8_t v = 0;
            // The pattern is read only for a valid material. Pixel (2, 5) takes byte 5 + 8 * 2 =
            // 21.
            if (valid)
                v = pattern[y + kHatchSize * x] ? 1 : 0;
            else
                v = (x == kMarkLow && y == kMarkLow) ||
                            (wide && (x == kMarkLow || x == kMarkHigh) && (y == kMarkLow || y == kMarkHigh))
                        ? 1
                        : 0;
            bitmap.SetPixel(x, y, v);
        }
}

} // namespace ravo
