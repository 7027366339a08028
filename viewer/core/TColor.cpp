/*
 * Converts colour values to plain RGB and to and from text by searching two constant tables. The
 * name table serves both text directions, so a named colour written by ColorToString is read back
 * by StringToColor as the same value, system index included. ColorToRGB alone resolves a system
 * index to a concrete colour, through the second table. No state is kept between calls.
 */
#include "TColor.h"

#include "NumberText.h"

#include <array>

namespace ravo::viewer {

namespace {

struct TColorName {
    TColor Value;
    const char *Name;
};

// The class library's colour names, in the order in which a value finds its
// name (the first entry of a value wins).
constexpr std::array<TColorName, 52> kColorNames = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {clSystemColor | 10, "clActiveBorder"},
    {clSystemColor | 2, "clActiveCaption"},
    {clSystemColor | 12, "clAppWorkSpace"},
    {clSystemColor | 1, "clBackground"},
    {clSystemColor | 15, "clBtnFace"},
    {clSystemColor | 20, "clBtnHighlight"},
    {clSystemColor | 16, "clBtnShadow"},
    {clSystemColor | 18, "clBtnText"},
    {clSystemColor | 9, "clCaptionText"},
    {0x20000000, "clDefault"},
    {clSystemColor | 27, "clGradientActiveCaption"},
    {clSystemColor | 28, "clGradientInactiveCaption"},
    {clSystemColor | 17, "clGrayText"},
    {clSystemColor | 13, "clHighlight"},
    {clSystemColor | 14, "clHighlightText"},
    {clSystemColor | 26, "clHotLight"},
    {clSystemColor | 11, "clInactiveBorder"},
    {clSystemColor | 3, "clInactiveCaption"},
    {clSystemColor | 19, "clInactiveCaptionText"},
    {clSystemColor | 24, "clInfoBk"},
    {clSystemColor | 23, "clInfoText"},
    {clSystemColor | 4, "clMenu"},
    {clSystemColor | 30, "clMenuBar"},
    {clSystemColor | 29, "clMenuHighlight"},
    {clSystemColor | 7, "clMenuText"},
    {0x1FFFFFFF, "clNone"},
    {clSystemColor | 0, "clScrollBar"},
    {clSystemColor | 21, "cl3DDkShadow"},
    {clSystemColor | 22, "cl3DLight"},
    {clSystemColor | 5, "clWindow"},
    {clSystemColor | 6, "clWindowFrame"},
    {clSystemColor | 8, "clWindowText"},
}};

// The desktop's standard system colours by index, as RGB.
constexpr std::array<TColor, 31> kSystemColors = {{
    RGBColor(200, 200, 200), RGBColor(0, 0, 0),       RGBColor(153, 180, 209), RGBColor(191, 205, 219),
    RGBColor(240, 240, 240), RGBColor(255, 255, 255), RGBColor(100, 100, 100), RGBColor(0, 0, 0),
    RGBColor(0, 0, 0),       RGBColor(0, 0, 0),       RGBColor(180, 180, 180), RGBColor(244, 247, 252),
    RGBColor(171, 171, 171), RGBColor(51, 153, 255),  RGBColor(255, 255, 255), RGBColor(240, 240, 240),
    RGBColor(160, 160, 160), RGBColor(109, 109, 109), RGBColor(0, 0, 0),       RGBColor(67, 78, 84),
    RGBColor(255, 255, 255), RGBColor(105, 105, 105), RGBColor(227, 227, 227), RGBColor(0, 0, 0),
    RGBColor(255, 255, 225), RGBColor(0, 0, 0),       RGBColor(0, 102, 204),   RGBColor(185, 209, 234),
    RGBColor(215, 228, 242), RGBColor(51, 153, 255),  RGBColor(240, 240, 240),
}};

} // namespace

// The top bit decides the case: 0x8000000F has it set, so its low byte 15 picks RGB 240, 240, 240,
// while 0x00FF8000 comes back unchanged. Values without that bit just lose their high byte, so
// clDefault (0x20000000) gives black and clNone (0x1FFFFFFF) gives white.
TColor ColorToRGB(TColor c)
{
    if (c & clSystemColor) {
        const std::size_t index = c & 0xFF;
        // The table covers indices 0 to 30; a higher one gives black rather than a read past the
        // end.
        return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
    }
    return c & 0x00FFFFFF;
}

// The comparison uses the full 32 bits, so a system colour keeps its own name even when its RGB
// value equals that of a plain colour.
QString ColorToString(TColor c)
{
    for (const TColorName &n : kColorNames)
        if (n.Value == c)
            return QString::fromLatin1(n.Name);
    // Zero padding keeps the width fixed: 0x00FF8000 becomes "$00FF8000".
    return QStringLiteral("$%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

// Names are tried before numbers, and blanks around the text are ignored.
std::optional<TColor> StringToColor(const QString &text)
{
    const QString t = text.trimmed();
    for (const TColorName &n : kColorNames)
        if (t.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0)
            return n.Value;
    std::int32_t v = 0;
    if (!platform::tryParseInt32(t.toStdString(), v))
        return std::nullopt;
    // A system colour has the top bit set and is therefore negative as a signed number; the cast
    // keeps its bits, so -2147483633 becomes 0x8000000F.
    return static_cast<TColor>(v);
}

} // namespace ravo::viewer
