/*
 * Holds the editor's decisions as functions on plain texts, points and rectangles, so they need no
 * widget. The script functions split a text at blanks and work on the resulting tokens. Rectangle
 * drawing first snaps a point to edges, then tests the area and formats the line, both with the
 * same number of decimals. Saving wraps the script in a PostScript header and trailer and loading
 * strips them again, so the editor handles the bare script. TStatusLine is the one piece that
 * keeps state between calls; the rest works on its arguments.
 */
#include "ConstructionEditing.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "GlobalTexts.h"
#include "GridInterface.h"
#include "NumberFormat.h"
#include "PSFile.h"
#include "TConstruction_Path.h"
#include "Tools.h"
#include "Translator.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ravo {

// Example: sender 1 shows an error at level 2. The first message of sender 3 is dropped and
// returns false, but LastSender_ becomes 3, so the second one from 3 is shown. If 3 and 5 take
// turns, each differs from the sender before it and the error stays.
bool TStatusLine::Show(const QString &text, int level, int sender)
{
    if (Level_ != 2 || sender == LastSender_) {
        const bool changed = text != Text_ || level != Level_;
        Level_ = level;
        LastSender_ = sender;
        Text_ = text;
        return changed;
    }
    LastSender_ = sender;
    return false;
}

namespace {

bool isSeparator(QChar c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; }

bool isNumber(const QString &token)
{
    double value = 0;
    return TryStrToFloat(token, value);
}

} // namespace

// The test counts what the number would look like after the key. In "1.25" with the caret at 4 and
// no selection, two decimals stay and one comes, so 3 > 2 refuses. With the "5" selected and the
// caret behind it, one decimal is replaced and 2 - 1 + 1 = 2 is accepted.
bool RefusesThirdDecimal(const QString &text, int caret, int selLength, int selEnd)
{
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    // The word around the caret, between blanks (line ends count as blanks).
    int start = caret;
    while (start > 0 && !isSeparator(text[start - 1]))
        --start;
    int end = caret;
    while (end < text.size() && !isSeparator(text[end]))
        ++end;
    const QString word = text.mid(start, end - start);
    const int dot = word.indexOf(u'.');
    // Whole numbers and words such as "(a.b)" have no limit, since the rule concerns numbers with
    // a point.
    if (dot < 0 || !isNumber(word))
        return false;
    const int dotPos = start + dot;
    // A negative selEnd means no selection: from and to then both equal the caret and nothing is
    // replaced.
    const int from = std::min(caret, selEnd < 0 ? caret : std::max(caret - selLength, 0));
    const int to = std::max(caret, selEnd);
    if (to <= dotPos)
        return false;  // in front of the point
    // The decimals that stay when the selection is replaced by the key.
    const int decimals = end - dotPos - 1;
    const int replaced = std::max(0, std::min(to, end) - std::max(from, dotPos + 1));
    return decimals - replaced + 1 > 2;
}

// Two steps: collect the ranges of all values behind the header, then choose one relative to the
// selection. The ranges are in ascending order, so the first match going forward, or the last one
// before the selection going backward, is the neighbour.
std::optional<TTextRange> NextScriptValue(const QString &text, int selStart, int selEnd, bool backward)
{
    // The values after the header, in their order.
    std::vector<TTextRange> values;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        while (i < n && isSeparator(text[i]))
            ++i;
        const int start = i;
        while (i < n && !isSeparator(text[i]))
            ++i;
        // The start equals i when just blanks were left at the end of the text. A token inside the
        // header is skipped even if it is a number.
        if (i == start || start < FirstTabPosition)
            continue;
        const QString token = text.mid(start, i - start);
        // A name "(r1)" starting at 300 gives start 301 and length 2, so the parentheses stay
        // outside the selection. Blanks split tokens, so a name containing one is not recognised.
        if (token.size() >= 2 && token.startsWith(u'(') && token.endsWith(u')'))
            values.push_back({start + 1, static_cast<int>(token.size()) - 2});
        else if (isNumber(token))
            values.push_back({start, static_cast<int>(token.size())});
    }
    if (values.empty())
        return std::nullopt;
    if (!backward) {
        // A caret in the header counts as standing at FirstTabPosition. A value starting exactly
        // there is taken, unless the selection already starts or ends with it; otherwise Tab would
        // stay on the same value.
        const int from = std::max(FirstTabPosition, selEnd);
        for (const TTextRange &v : values)
            if (v.Start > from || (v.Start == from && v.Start + v.Length != selEnd && selStart != v.Start))
                return v;
        return values.front();
    }
    // A selected value starts at selStart itself, so the strict comparison steps over it to the
    // one before.
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (it->Start < selStart)
            return *it;
    return values.back();
}

// The search tries count + 1 names against count polygons, so at least one is free. With two
// polygons named r1 and r3, r3 is taken and the result is r2.
QString NextRectName(const TConstruction_Path &path)
{
    const int count = path.GetPolyCount();
    for (int n = count + 1; n >= 1; --n) {
        const QString name = QStringLiteral("r%1").arg(n);
        bool used = false;
        for (int i = 0; i < count && !used; ++i)
            used = path.GetPoly(i)->ID == name;
        if (!used)
            return name;
    }
    return QStringLiteral("r%1").arg(count + 1);
}

// Top is expected above Bottom. Left 10, Right 30, Bottom 5 and Top 25.5 with one decimal give
// "20.0 mm 20.5 mm 10.0 mm 5.0 mm (r1) r stroke".
QString FormatRectangleLine(const TFRect &rect, const QString &name, int decimals)
{
    return Format(QStringLiteral("%.*f mm %.*f mm %.*f mm %.*f mm (%s) r stroke"),
                  {decimals, rect.Right - rect.Left, decimals, rect.Top - rect.Bottom, decimals, rect.Left, decimals,
                   rect.Bottom, name});
}

bool RectangleLineHasArea(const TFRect &rect, int decimals)
{
    const double width = rect.Right - rect.Left, height = rect.Top - rect.Bottom;
    // Formats and parses back, to test the value the script will really contain: 0.04 with one
    // decimal is written as 0.0.
    const auto written = [decimals](double v) { return StrToDoubleLax(Format(QStringLiteral("%.*f"), {decimals, v})); };
    return std::fabs(width * height) > 1e-6 && written(width) != 0 && written(height) != 0;
}

// The absolute values allow for a mirrored axis: scales 2 and -2 give 5 / 4 = 1.25. Two zero
// scales give 0 instead of a division by zero.
double SnapTolerance(double xScale, double yScale)
{
    const double sum = std::fabs(xScale) + std::fabs(yScale);
    return sum > 0 ? 5.0 / sum : 0.0;
}

namespace {

// One pass of SnapToEdges along an axis: the coordinate of each edge's start
// on that axis (through along) against the point's; across gives the other
// axis, whose range the edge must cover on the surface pages.
void snapPass(const TEdgeList &edges, TFPoint &point, int &edgeIndex, unsigned &flags, double tolerance,
              bool surfaces, double TFPoint::*along, double TFPoint::*across, unsigned snappedFlag)
{
    for (int i = 0; i < edges.Count(); ++i) {
        const TFLine &line = edges.Edge(i)->Line;
        if (std::fabs(line.P1.*along - point.*along) > tolerance)
            continue;
        const double v = point.*across, a = line.P1.*across, b = line.P2.*across;
        // An edge may run in either direction, so its range is ordered before the test.
        if (surfaces && !(v >= std::min(a, b) && v <= std::max(a, b)))
            continue;
        // Later edges of the same pass are compared with the moved coordinate, not with the
        // original one.
        point.*along = line.P1.*along;
        flags |= snappedFlag;
        if (!surfaces)
            return;
        edgeIndex = i;
    }
}

} // namespace

bool SnapToEdges(const TEdgeList &edges, TFPoint &point, int &edgeIndex, unsigned &flags, double tolerance,
                 bool surfaces)
{
    // The y pass already sees the snapped x, which decides whether an edge's x range holds the
    // point. Flags are added and not cleared here, so the caller must clear both snap bits before
    // a new evaluation.
    snapPass(edges, point, edgeIndex, flags, tolerance, surfaces, &TFPoint::X, &TFPoint::Y, mf::XSnapped);
    snapPass(edges, point, edgeIndex, flags, tolerance, surfaces, &TFPoint::Y, &TFPoint::X, mf::YSnapped);
    return !surfaces && (flags & (mf::XSnapped | mf::YSnapped)) != 0;
}

// Example: a start of 12.341 in the cell 12.30 to 12.37. One decimal rounds up to 12.4, which
// leaves the cell; two give 12.35, which fits and is returned. Text that is no number comes back
// unchanged.
QString NiceCoordinate(IGrid1D &grid, const QString &value, bool isEnd, double foundStart)
{
    double v = 0;
    if (!TryStrToFloat(QString(value).replace(u',', u'.'), v))
        return value;
    // A value lying on a node belongs to two cells. The small shift picks the one above for a
    // start and the one below for an end.
    const double probe = isEnd ? v - 1e-6 : v + 1e-6;
    // The cell holding the probe: nodes k and k + 1.
    const int total = grid.GetTotalElements();
    double low = 0, high = 0;
    bool found = false;
    for (int k = 0; k < total && !found; ++k) {
        low = grid.GetNode(k);
        high = grid.GetNode(k + 1);
        found = probe >= low && probe <= high;
    }
    int decimals = 1;
    double nice = v;
    for (; decimals <= 8; ++decimals) {
        const double f = std::pow(10.0, decimals);
        // The 1e-9 absorbs binary rounding errors, so a product slightly above a whole number is
        // not rounded up to the next step.
        nice = isEnd ? std::floor(v * f + 1e-9) / f : std::ceil(v * f - 1e-9) / f;
        // Outside the grid there is no cell to keep to, so one decimal is accepted at once.
        if (!found || (nice >= low - 1e-12 && nice <= high + 1e-12 && (!isEnd || nice > foundStart)))
            break;
    }
    // When no precision fits, the loop leaves with 9; the value rounded to 8 decimals is then
    // used.
    decimals = std::min(decimals, 8);
    return FloatToStrF(nice, TFloatFormat::ffFixed, 15, decimals).trimmed();
}

QStringList HeaderComments(bool translated)
{
    if (translated)
        return {GT().SMacroRectangle, GT().SMacroMm, GT().SMacroCm};
    return {QStringLiteral("Macro for rectangle. Parameter: width height left bottom"),
            QStringLiteral("Macro for dimension mm"), QStringLiteral("Macro for dimension cm")};
}

QString ReplaceHeaderComments(const QString &text, const QStringList &from, const QStringList &to)
{
    QString result = text;
    // Surplus entries of the longer list are ignored. An empty search text must be skipped,
    // because it would match at every position.
    for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i)
        if (!from[i].isEmpty() && from[i] != to[i])
            result.replace(from[i], to[i]);
    return result;
}

QString TranslateHeaderComments(const QString &text)
{
    return ReplaceHeaderComments(text, HeaderComments(false), HeaderComments(true));
}

QString RemoveTrailingEmptyLine(const QString &text)
{
    int end = static_cast<int>(text.size());
    while (end > 0 && isSeparator(text[end - 1]))
        --end;
    return text.left(end);
}

void SaveScriptFile(const QString &fileName, const QString &script)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WritePSHeader(buffer);
    QString text = script;
    // CR LF has to be replaced before the single CR, or each Windows line end would become two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &line : text.split(u'\n'))
        buffer.write(line.toUtf8() + "\r\n");
    WritePSTrailer(buffer);
    try {
        platform::AtomicFile::writeFile(fileName.toStdString(),
                                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception &e) {
        throw EFileError(QStringLiteral("%1: %2").arg(fileName, QString::fromUtf8(e.what())));
    }
}

bool TScriptFile::OwnCreator() const { return Creator.toLower().contains(QLatin1String(kPSCreatorMark)); }

TScriptFile LoadScriptFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    QByteArray bytes;
    QBuffer target(&bytes);
    target.open(QIODevice::WriteOnly);
    TScriptFile result;
    // The script's bytes land in the buffer during this call, so they can be read just after it.
    result.Creator = ReadPSFile(file, target, QByteArrayLiteral("Creator"));
    // A file we wrote begins with the prolog that makes it printable; it
    // stays out of the script, so that the next save does not write it twice.
    result.Text = QString::fromUtf8(bytes.mid(OwnPSPrologLength(bytes)));
    return result;
}

} // namespace ravo
