// Reads a plain text table without being told its layout: how many lines at
// the top are headers, which character separates the columns (tab, blank,
// "%" or "*"), which is the decimal separator ("," or "."), how many columns
// the data has; then the data lines into a table of texts.
//
// Lines end with CR LF, LF or CR.  The headers are the lines before the first
// data line (a line that is not blank and holds only separators, decimal
// separators, digits, signs, "E", "e" and the extra characters); blank lines
// further down are skipped and count as no row.  The separators are the
// candidates most frequent in the first data lines (ties broken by the
// frequency sort below, so that files without any separator always choose
// the same one); the column count is the most frequent field count of the
// first 21 data lines (or the second most frequent, when that is larger).
// Leading data lines with another field count join the headers.
#pragma once

#include "Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace ravo {

// The data do not start with a recognisable table.
class EFileFormat : public Exception {
public:
    using Exception::Exception;
};

// The first data lines have more than five different field counts.
class ECols : public Exception {
public:
    using Exception::Exception;
};

// One entry of the frequency tables: a key and how often it occurred.
struct TScanCount {
    std::int32_t Key = 0;
    std::int32_t Count = 0;
};
// Sorts by count, descending: quicksort with the middle element as pivot and
// Hoare's partition (ties keep the order that partition leaves them in).
void SortScanCounts(TScanCount *entries, int left, int right);

class TScanFile {
public:
    struct TCounts {
        std::uint32_t HeaderLines = 0;
        std::uint32_t LineCount = 0;
        std::uint16_t Columns = 0;
    };

    // Scans the file; a missing file leaves every count 0.  Raises
    // EFileFormat without a data line and ECols for too many field counts,
    // EFileError when the file cannot be read.
    TScanFile(const QString &fileName, TCounts &counts, const QString &extraChars = {});

    // Fills the table; raises "File contains no recognisable Data!" when a
    // line holds more fields than the table has columns.
    void Read();
    // Data[column][row], read on first demand.
    const std::vector<QStringList> &GetData();

    // One column separator removed at the start, or else at the end; then
    // blanks and control characters trimmed on both sides.
    QString StripEnds(const QString &text) const;
    // One column separator removed at the start; then trimmed on the left.
    QString StripLeft(const QString &text) const;

    QString FileName;
    std::uint32_t HeaderLines = 0;
    std::uint32_t LineCount = 0;
    std::uint16_t Columns = 0;
    QChar DecimalSeparator = u'a';
    QChar ColumnSeparator = u'b';
    QString NumericChars;
    std::vector<bool> SelectedColumns;
    std::vector<QStringList> Data;
    bool Loaded = false;

private:
    struct TLine {
        qsizetype Start = 0;  // first byte
        qsizetype End = 0;    // the byte after the text (the line end excluded)
        qsizetype Next = 0;   // the first byte of the next line
        bool Blank = true;
    };

    void splitLines();
    bool isDataLine(const TLine &line) const;
    QString lineText(const TLine &line) const;
    void scan();
    void countColumns();
    // The number of lines that are not blank from HeaderLines on.
    std::uint32_t rowsAfterHeaders() const;
    [[noreturn]] void fail(const QString &text) const;

    QByteArray Bytes_;
    std::vector<TLine> Lines_;
};

} // namespace ravo
