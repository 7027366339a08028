/*
 * Holds the viewer's texts in a table that starts in English and is overwritten in place by
 * translation. ViewerText reads that table, while ViewerTextEnglish builds its answer from the
 * constant originals and so does not depend on the chosen language.
 */
#include "ViewerTexts.h"

#include "Quantities.h"
#include "Translator.h"

#include <array>

namespace ravo::viewer {

namespace {

// Indexed by TViewerText, so the order must follow that enumeration. The units must stay last:
// entries from kTranslatedViewerTexts on are treated as unit keys.
const std::array<const char *, kViewerTextCount> kEnglish = {
    "Error", "Rotation", "Translation", "Zoom", "None", "Reset", "Light", "Mode: %s, Increment: %f, %s%s",
    "Drawing mode: scaling", "Enter scale factor", "Textfiles (*.txt)|*.txt|All Files|*.*", "Change number format",
    "Format specifier", "Invalid format specifier", "Colors", "Enter number of colors", "Interval: lowerbound",
    "Enter lowerbound of interval", "Interval: upperbound", "Enter upperbound of interval", "Change zoom factor",
    "x-zoom", "y-zoom", "z-zoom", "Invalid zoom factor", "Random threshold", "Enter threshold value",
    "Move the mouse to update", "Close Project %s?", "Start", "Stop", "View3d: Angle", "Enter angle of increment",
    "Stop all", "Start all", "Goto step", "jump to (last step is %u):", "Bulk density", "Porosity",
    "Free Water Saturation", "Specific Heat capacity", "Moisture Storage Function", "R.H.", "W.C.", "x-Direction",
    "y-Direction", "Thermal conductivity", "dry", "wet", "Water Vapour Diffusion Resistance Factor",
    "Can not open File \"%s\"", "Unsupported Filetype or Fileversion",
    // The units, not translated: their keys in the unit table.
    "SI_DEN", "NONE", "SI_POR", "SI_CAP", "SI_CON",
};

// The text of an entry: the units from the unit table, as every window
// writes them.
QString english(std::size_t i)
{
    const QString text = QString::fromUtf8(kEnglish[i]);
    return i < static_cast<std::size_t>(kTranslatedViewerTexts) ? text : BracketedUnit(text);
}

// The table is filled on the first call, so the unit table is not consulted before then.
std::array<QString, kViewerTextCount> &Current()
{
    static std::array<QString, kViewerTextCount> texts = [] {
        std::array<QString, kViewerTextCount> t;
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = english(i);
        return t;
    }();
    return texts;
}

} // namespace

// The reference is to the shared entry, so its text changes when TranslateViewerTexts runs.
const QString &ViewerText(TViewerText id) { return Current()[static_cast<std::size_t>(id)]; }

QString ViewerTextEnglish(TViewerText id) { return english(static_cast<std::size_t>(id)); }

void TranslateViewerTexts()
{
    // Looks up the English original, not the current text, so that another language can follow a
    // first one. The loop ends before the units, which keep their text.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTranslatedViewerTexts); ++i)
        Current()[i] = TranslateText(QString::fromUtf8(kEnglish[i]));
}

} // namespace ravo::viewer
