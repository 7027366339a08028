/*
 * Writes what stands before and after an exported construction and takes such a file apart again.
 * WritePSHeader and OwnPSProlog use one table of lines, with and without its comments, so the
 * prolog that is searched for follows the one that is written. ReadPSFile removes comments and
 * showpage but leaves the prolog in the text, and OwnPSPrologLength tells how many bytes it takes
 * there. Output goes through writeAll, which turns a failed or short write into EFileError.
 */
#include "PSFile.h"

#include "Exceptions.h"
#include "TPSParser.h"
#include "psparser.h"

#include <QFileDevice>
#include <QIODevice>

#include <vector>

namespace ravo {

namespace {

// A line that starts with % is left out of the prolog; the others must match word for word when a
// text is read back. The font size is 12 points in millimetres, 12 / 2.83465, about 4.23.
const char *const kHeaderLines[] = {
    "%!PS-Adobe-2.0",
    "%%Title: Construction",
    "%%Creator: Ravo2D (MDL-ZBP, Quellbach)",
    "%%EndComments",
    "matrix currentmatrix /originmat exch def",
    "/umatrix {originmat matrix concatmatrix setmatrix} def",
    // 2.83465 points per millimetre: one unit of the text is one millimetre.
    "[2.83465 0 0 2.83465 1.0 1.0] umatrix",
    // A label 5 units to the right of and above the bottom left corner.
    "/name {3 copy pop moveto 5 5 rmoveto show} def",
    "/Arial findfont 12 2.83465 div scalefont setfont",
};

void writeAll(QIODevice &stream, const QByteArray &bytes)
{
    if (stream.write(bytes) != bytes.size()) {
        const auto *file = qobject_cast<const QFileDevice *>(&stream);
        const QString name = file ? file->fileName() : QStringLiteral("PostScript stream");
        throw EFileError(QStringLiteral("Could not write \"%1\": %2").arg(name, stream.errorString()));
    }
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

QByteArray trimmedBytes(QByteArray bytes)
{
    qsizetype begin = 0, end = bytes.size();
    // Compared as unsigned, since a byte of a UTF-8 letter may be negative as a char and would be
    // cut off as a control byte.
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= ' ')
        --end;
    return bytes.mid(begin, end - begin);
}

} // namespace

void WritePSHeader(QIODevice &stream)
{
    QByteArray header;
    for (const char *line : kHeaderLines)
        header += QByteArray(line) + "\r\n";
    writeAll(stream, header);
}

QByteArray OwnPSProlog()
{
    QByteArray prolog;
    for (const char *line : kHeaderLines)
        if (line[0] != '%')
            prolog += QByteArray(line) + "\r\n";
    return prolog;
}

qsizetype OwnPSPrologLength(const QByteArray &text)
{
    const auto nextWord = [](TByteStream &stream) {
        QByteArray token;
        // Empty tokens are skipped, so an empty result means that the stream is at its end.
        while (token.isEmpty() && !stream.AtEnd())
            token = TPSParser::ReadToken(stream);
        return token;
    };
    // Built on the first call and kept, as the prolog does not change.
    static const std::vector<QByteArray> prologWords = [&nextWord] {
        std::vector<QByteArray> words;
        TByteStream stream(OwnPSProlog());
        for (QByteArray word = nextWord(stream); !word.isEmpty(); word = nextWord(stream))
            words.push_back(word);
        return words;
    }();
    TByteStream stream(text);
    // A text that ends too early gives an empty word, which equals no prolog word, and so also
    // returns 0.
    for (const QByteArray &word : prologWords)
        if (nextWord(stream) != word)
            return 0;
    qsizetype end = stream.Position();
    // The last word took the first byte of its line end; CR LF ends a line
    // as one.
    if (end > 0 && end < text.size() && text[end - 1] == '\r' && text[end] == '\n')
        ++end;
    return end;
}

void WritePSTrailer(QIODevice &stream) { writeAll(stream, QByteArrayLiteral("showpage\r\n")); }

QString ReadPSFile(QIODevice &source, QIODevice &target, const QByteArray &key)
{
    const QByteArray data = source.readAll();
    const qsizetype n = data.size();
    QByteArray value;
    QByteArray text;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i++;
        if (data[start] == '%') {
            // A comment: the rest of the line with its line end, then every
            // further line end.
            while (i < n && !isLineEnd(data[i]))
                ++i;
            if (i < n)
                ++i;
            // Taken before the further line ends are skipped, so the line holds no more than its
            // own.
            const QByteArray line = data.mid(start, i - start);
            while (i < n && isLineEnd(data[i]))
                ++i;
            // The value starts right behind the key: "%%Title: Construction" with the key "Title"
            // gives ": Construction", colon included. An empty value does not count as found, and
            // a later comment may still supply one.
            const qsizetype at = line.indexOf(key);
            if (value.isEmpty() && at >= 0)
                value = trimmedBytes(line.mid(at + key.size()));
        } else {
            // A word up to and including the next blank or LF.
            while (i < n && data[i] != ' ' && data[i] != '\n')
                ++i;
            if (i < n)
                ++i;
            // The word keeps its blank or LF, so the spacing of the text survives. CR does not end
            // a word, so "showpage" with its CR LF is dropped as a whole.
            const QByteArray word = data.mid(start, i - start);
            if (!word.contains("showpage"))
                text += word;
        }
    }
    writeAll(target, text);
    return PSText(value);
}

} // namespace ravo
