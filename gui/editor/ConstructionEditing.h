// What the construction editor decides without a window: the status line
// with its level and last sender, the keys of the script editor (the limit
// of two decimals, Tab to the next value), the names and lines of drawn
// rectangles, snapping to edge coordinates, the tidy coordinates of a drawn
// source and the script files.  The form (TfrmConstruction) only wires
// these to its widgets.
#pragma once

#include "Graphics2D.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QIODevice;

namespace ravo {

class TConstruction_Path;
class TEdgeList;
class IGrid1D;

// Who reported a status text.
namespace ssender {
constexpr int Ready = 0, Interpreter = 1, GridInput = 3, GridStatus = 5;
}

// The message line under the view.  An error stays visible while a message
// of another sender arrives once: that message only takes over the sender,
// its next one replaces the error.
class TStatusLine {
public:
    // True when the text, level (and so the colour) changed.
    bool Show(const QString &text, int level, int sender);
    const QString &Text() const { return Text_; }
    // 0 plain, 1 warning and 2 error (both shown red and bold).
    int Level() const { return Level_; }
    int LastSender() const { return LastSender_; }
    // Before a script run: the level starts again unless the grid spoke last.
    void BeginRun()
    {
        if (LastSender_ != ssender::GridStatus)
            Level_ = 0;
    }

private:
    QString Text_;
    int Level_ = 0;
    int LastSender_ = 0;
};

// The script editor allows at most two decimals: true when a character
// typed at the caret (with a selection of the given length ending at
// selEnd, which it replaces) would become the third decimal of a number.
bool RefusesThirdDecimal(const QString &text, int caret, int selLength, int selEnd);

// Tab in the script: the next (or previous) value after the script's header,
// a number as a whole or the inside of a name in parentheses.  Values that
// start below FirstTabPosition are never chosen; the search wraps once.
constexpr int FirstTabPosition = 250;
struct TTextRange {
    int Start = 0;
    int Length = 0;
    bool operator==(const TTextRange &) const = default;
};
std::optional<TTextRange> NextScriptValue(const QString &text, int selStart, int selEnd, bool backward);

// "r<n>" for the first n from polygon count + 1 downwards that no polygon
// bears as its name.
QString NextRectName(const TConstruction_Path &path);
// The script line of a drawn rectangle: width, height, left and bottom with
// the given decimals, then the name.
QString FormatRectangleLine(const TFRect &rect, const QString &name, int decimals);
// False when the rectangle has no area as that line writes it: its area is
// at most 1e-6 or its width or height is 0 with the given decimals.
bool RectangleLineHasArea(const TFRect &rect, int decimals);

// Model units of about five pixels at the transform's scale.
double SnapTolerance(double xScale, double yScale);

// Snapping flags of the editor's mouse state.
namespace mf {
constexpr unsigned RubberBand = 1, DrawingAllowed = 2, XSnapped = 4, YSnapped = 8, SnapEvaluated = 16;
}
// Moves the point onto the start coordinates of nearby edges.  Geometry
// page (surfaces false): the first edge whose start x lies within the
// tolerance gives x (XSnapped), likewise y (YSnapped); true when either
// snapped.  Surface pages: every edge whose start x is near and whose y range
// holds the point gives x and becomes the picked edge (the y pass likewise,
// and its edge wins); returns false.
bool SnapToEdges(const TEdgeList &edges, TFPoint &point, int &edgeIndex, unsigned &flags, double tolerance,
                 bool surfaces);

// A drawn source's coordinate given as few decimals as keep it in its grid
// cell: a start rounded up, an end rounded down (and above the start found
// already), with 1 to 8 decimals.  The grid's nodes run from 0.
QString NiceCoordinate(IGrid1D &grid, const QString &value, bool isEnd, double foundStart = -1e300);

// The three header comments of the default script: in English or as the
// current language shows them.
QStringList HeaderComments(bool translated);
// Every occurrence of from[i] replaced by to[i] (a language change: the
// comments shown so far by those of the new language).
QString ReplaceHeaderComments(const QString &text, const QStringList &from, const QStringList &to);
// The English header comments in the current language.
QString TranslateHeaderComments(const QString &text);
// Without the last line end(s) and blanks at the end.
QString RemoveTrailingEmptyLine(const QString &text);

// A script file: the PostScript header, every line followed by CR LF, the
// trailer.  Written to a temporary file that replaces the target only when
// complete; a failure keeps the old file and raises EFileError naming the
// file and the cause.
void SaveScriptFile(const QString &fileName, const QString &script);
struct TScriptFile {
    QString Text;     // without comments and "showpage"
    QString Creator;  // the value of "%%Creator", empty without one
    bool OwnCreator() const;
};
// Raises EFileError naming the file when it cannot be read.
TScriptFile LoadScriptFile(const QString &fileName);

} // namespace ravo
