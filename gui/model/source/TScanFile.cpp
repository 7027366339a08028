/*
 * Works out the layout of a numeric text table from its bytes and later reads its fields as
 * strings. The constructor runs splitLines, scan and countColumns in that order, since each builds
 * on the lines, header count or separator found before. Read fills Data on the first GetData from
 * the bytes kept in memory, so later changes to the file have no effect. Counting and reading
 * split a line with the same strip functions and must stay in step, or rows would no longer fit
 * the columns.
 */
#include "TScanFile.h"

#include "GlobalTexts.h"
#include "TextCodec.h"
#include "Tools.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace ravo {

namespace {

constexpr int kTableSize = 128;
constexpr qsizetype kBlockSize = 128;   // the statistics read whole blocks
constexpr std::uint32_t kStatisticLines = 5;
constexpr int kExaminedLines = 21;
constexpr int kMostFieldCounts = 5;
const QString kSeparatorCandidates = QStringLiteral("\t %*");
const QString kDecimalCandidates = QStringLiteral(",.");
const QString kBaseNumericChars = QStringLiteral("+-0123456789Ee");

// Covers tabs and other control characters as well as the space, so with a tab or space separator
// a run of them acts as one separator.
bool isTrimmed(QChar c) { return c.unicode() <= u' '; }

QString trimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isTrimmed(s[i]))
        ++i;
    return s.mid(i);
}

QString trimBoth(const QString &s)
{
    QString t = trimLeft(s);
    while (!t.isEmpty() && isTrimmed(t.back()))
        t.chop(1);
    return t;
}

} // namespace

// Quicksort by falling Count over the inclusive range left to right. It is not stable: entries of
// equal count end up in an order set by the swaps, and the choice of separators depends on that
// order, so another sort could pick different ones.
void SortScanCounts(TScanCount *a, int left, int right)
{
    int i = left, j = right;
    const std::int32_t pivot = a[(left + right) / 2].Count;
    do {
        while (a[i].Count > pivot)
            ++i;
        while (a[j].Count < pivot)
            --j;
        if (i <= j) {
            std::swap(a[i], a[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (left < j)
        SortScanCounts(a, left, j);
    if (i < right)
        SortScanCounts(a, i, right);
}

TScanFile::TScanFile(const QString &fileName, TCounts &counts, const QString &extraChars)
    : FileName(fileName), NumericChars(kBaseNumericChars + extraChars)
{
    // Cleared first, so a caller that catches an exception from the steps below does not find old
    // counts.
    counts = {};
    if (QFileInfo(fileName).isFile()) {
        Bytes_ = ReadFileBytes(fileName);
        splitLines();
        LineCount = static_cast<std::uint32_t>(Lines_.size());
        scan();
        countColumns();
    }
    counts = {HeaderLines, LineCount, Columns};
}

void TScanFile::fail(const QString &text) const
{
    throw Exception(text + QStringLiteral(" (") + FileName + u')');
}

// Accepts CR LF, a lone CR or a lone LF as the end of a line; a break at the end of the file adds
// no empty line. For a, CR, LF, b the first line has End 1 and Next 3, the second starts at 3 and
// ends at 4.
void TScanFile::splitLines()
{
    const qsizetype n = Bytes_.size();
    qsizetype start = 0;
    while (start < n) {
        TLine line;
        line.Start = start;
        qsizetype i = start;
        while (i < n && Bytes_[i] != '\r' && Bytes_[i] != '\n')
            ++i;
        line.End = i;
        if (i < n)
            i += (Bytes_[i] == '\r' && i + 1 < n && Bytes_[i + 1] == '\n') ? 2 : 1;
        line.Next = i;
        for (qsizetype k = line.Start; k < line.End; ++k)
            if (static_cast<unsigned char>(Bytes_[k]) > ' ')
                line.Blank = false;
        Lines_.push_back(line);
        start = i;
    }
}

// A line qualifies by its characters alone; nothing is converted to a number. One other character,
// or a byte of 128 and above, makes it a non-data line.
bool TScanFile::isDataLine(const TLine &line) const
{
    if (line.Blank)
        return false;
    for (qsizetype k = line.Start; k < line.End; ++k) {
        const auto b = static_cast<unsigned char>(Bytes_[k]);
        const QChar c(b);
        if (b >= kTableSize ||
            !(kSeparatorCandidates.contains(c) || kDecimalCandidates.contains(c) || NumericChars.contains(c)))
            return false;
    }
    return true;
}

QString TScanFile::lineText(const TLine &line) const
{
    const std::string_view bytes(Bytes_.constData() + line.Start, static_cast<std::size_t>(line.End - line.Start));
    return QString::fromStdString(platform::utf8OrCp1252(bytes));
}

// HeaderLines is an index into Lines_ and so includes blank lines, while the result leaves them
// out. The clamp keeps the start within the vector.
std::uint32_t TScanFile::rowsAfterHeaders() const
{
    return static_cast<std::uint32_t>(std::count_if(Lines_.begin() + std::min<std::size_t>(HeaderLines, Lines_.size()),
                                                    Lines_.end(), [](const TLine &l) { return !l.Blank; }));
}

void TScanFile::scan()
{
    const auto first = std::find_if(Lines_.begin(), Lines_.end(), [this](const TLine &l) { return isDataLine(l); });
    if (first == Lines_.end())
        throw EFileFormat(GT().SUnrecognisibleDatastructure + QStringLiteral(" (") + FileName + u')');
    HeaderLines = static_cast<std::uint32_t>(first - Lines_.begin());
    LineCount = rowsAfterHeaders();

    // Character statistics of the first data lines, read in whole blocks as
    // the frequency ties depend on exactly which bytes were counted.
    std::array<TScanCount, kTableSize> table;
    for (int c = 0; c < kTableSize; ++c)
        table[static_cast<std::size_t>(c)] = {c, 0};
    std::uint32_t lineNumber = 1;
    std::size_t lineIndex = 0;
    for (qsizetype k = 0; k < Bytes_.size(); ++k) {
        while (lineIndex < Lines_.size() && k >= Lines_[lineIndex].Next) {
            ++lineIndex;
            ++lineNumber;
        }
        const auto b = static_cast<unsigned char>(Bytes_[k]);
        if (lineNumber > HeaderLines && b < kTableSize)
            ++table[b].Count;
        if ((k + 1) % kBlockSize == 0 && lineNumber > HeaderLines + kStatisticLines)
            break;
    }
    SortScanCounts(table.data(), 0, kTableSize - 1);
    bool haveColumn = false, haveDecimal = false;
    // The most frequent candidate comes first and wins. The table holds all candidates even with
    // count 0, so both separators are set for a file of one column too.
    for (const TScanCount &e : table) {
        const QChar c(static_cast<char16_t>(e.Key));
        if (!haveColumn && kSeparatorCandidates.contains(c)) {
            ColumnSeparator = c;
            haveColumn = true;
        }
        if (!haveDecimal && kDecimalCandidates.contains(c)) {
            DecimalSeparator = c;
            haveDecimal = true;
        }
    }
}

QString TScanFile::StripEnds(const QString &text) const
{
    QString s = text;
    if (s.startsWith(ColumnSeparator))
        s.remove(0, 1);
    else if (s.endsWith(ColumnSeparator))
        s.chop(1);
    return trimBoth(s);
}

QString TScanFile::StripLeft(const QString &text) const
{
    QString s = text;
    if (s.startsWith(ColumnSeparator))
        s.remove(0, 1);
    return trimLeft(s);
}

void TScanFile::countColumns()
{
    struct TExamined {
        std::size_t Line;
        std::int32_t Count;
    };
    std::vector<TExamined> examined;
    for (std::size_t i = HeaderLines; i < Lines_.size() && static_cast<int>(examined.size()) < kExaminedLines &&
                                      examined.size() < LineCount;
         ++i) {
        if (Lines_[i].Blank)
            continue;
        QString s = StripEnds(lineText(Lines_[i])) + ColumnSeparator;
        // Counts fields less one. With a space as separator, "1 2 3" plus the appended one takes
        // three passes and gives 2; a line with nothing but separators may stay at -1 and is left
        // out below.
        std::int32_t count = -1;
        while (s.size() > 1) {
            const qsizetype p = s.indexOf(ColumnSeparator);
            s = StripLeft(s.mid(p + 1));
            ++count;
        }
        examined.push_back({i, count});
    }

    std::array<TScanCount, kTableSize> occurrences;
    for (int v = 0; v < kTableSize; ++v)
        occurrences[static_cast<std::size_t>(v)] = {v, 0};
    for (const TExamined &e : examined)
        if (e.Count > -1 && e.Count < kTableSize)
            ++occurrences[static_cast<std::size_t>(e.Count)].Count;
    SortScanCounts(occurrences.data(), 0, kTableSize - 1);
    // At most 21 lines were examined, so after sorting all counts that occur stand within the
    // first 21 entries.
    const auto distinct = std::count_if(occurrences.begin(), occurrences.begin() + kExaminedLines,
                                        [](const TScanCount &e) { return e.Count > 0; });
    if (distinct > kMostFieldCounts)
        throw ECols(GT().SDifferentColcount + QStringLiteral(" (") + FileName + u')');
    // The larger of the two most frequent field counts wins: 15 lines of 3 fields and 6 of 4 give
    // 4 columns, and the shorter lines become short rows or headers.
    std::int32_t columns = occurrences[0].Key + 1;
    if (occurrences[1].Count > 0)
        columns = std::max(columns, occurrences[1].Key + 1);
    Columns = static_cast<std::uint16_t>(columns);

    // Leading lines of another field count are headers too; further down
    // they stay data (a short row, or an error when too long).
    const auto firstRow = std::find_if(examined.begin(), examined.end(),
                                       [this](const TExamined &e) { return e.Count == Columns - 1; });
    if (firstRow != examined.end())
        HeaderLines = static_cast<std::uint32_t>(firstRow->Line);
    LineCount = rowsAfterHeaders();
    SelectedColumns.assign(Columns, false);
}

void TScanFile::Read()
{
    // Every cell exists beforehand as an empty string, so a short row leaves its last cells empty
    // and all columns keep LineCount entries.
    Data.assign(Columns, QStringList());
    for (QStringList &column : Data)
        for (std::uint32_t r = 0; r < LineCount; ++r)
            column.append(QString());
    std::uint32_t row = 0;
    for (std::size_t i = HeaderLines; i < Lines_.size() && row < LineCount; ++i) {
        if (Lines_[i].Blank)
            continue;
        QString s = StripEnds(lineText(Lines_[i]));
        int column = -1;
        while (!s.isEmpty()) {
            ++column;
            if (column >= Columns)
                fail(GT().SFileContainsNoRecognisableData);
            qsizetype p = s.indexOf(ColumnSeparator);
            // The last field has no separator behind it; it reaches to the end, and the mid call
            // below then returns an empty string that ends the loop.
            if (p < 0)
                p = s.size();
            Data[static_cast<std::size_t>(column)][row] = s.left(p);
            s = StripLeft(s.mid(p + 1));
        }
        ++row;
    }
    // Set only after the last row, so when a row with too many fields raises an exception, the
    // next GetData reads again instead of returning half-filled data.
    Loaded = true;
}

const std::vector<QStringList> &TScanFile::GetData()
{
    if (!Loaded)
        Read();
    return Data;
}

} // namespace ravo
