// The kernel's console as lines: output chunks, cut anywhere by the child's
// pipe, are joined into lines; the lines are saved as the run's log.
#pragma once

#include <QString>
#include <QStringList>

namespace ravo {

class TConsoleLines {
public:
    // Appends a chunk: each piece before a line feed, without carriage
    // returns, becomes a line; then one empty line follows (for every chunk,
    // also one without a line feed); the text after the last line feed waits
    // for the next chunk.  Returns the pieces that became lines.
    QStringList Append(const QString &chunk);
    // The waiting text becomes a line (when there is any).
    void FlushPending();
    void Clear();
    void SetLines(const QStringList &lines);

    const QStringList &Lines() const { return Lines_; }
    const QString &Pending() const { return Pending_; }
    bool IsEmpty() const { return Lines_.isEmpty(); }

    // Writes every line followed by CR LF, replacing the file at once (an
    // earlier file stays whole when this fails); raises EFileError naming
    // the file.
    void SaveToFile(const QString &fileName) const;
    // The file's lines (any line ends); false when it cannot be read.
    static bool ReadLines(const QString &fileName, QStringList &lines);

private:
    QStringList Lines_;
    QString Pending_;
};

} // namespace ravo
