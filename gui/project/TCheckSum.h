// Checksum files: one line per summed file of a folder, "name=CRC" with the
// CRC-32 in upper-case hexadecimal without leading zeros and a line feed.
// The project's working copy is summarised in "~Checksum"; comparing it
// with a fresh "~newChecksum" tells whether the project changed since the
// last save.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace ravo {

// Told the name of each file before it is summed.
using TCheckSumFileEvent = std::function<void(const QString &fileName)>;

class TCheckSum {
public:
    // The checksum file fileName is written by Execute; the files summed lie
    // in its folder.
    TCheckSum(TCheckSumFileEvent onFile, const QString &fileName);
    virtual ~TCheckSum() = default;

    // A mask such as "*.bin"; several patterns may be separated by ";".
    void AddMask(const QString &mask);
    // For each mask in the order added, every entry of Directory whose name
    // matches (sorted by name, case-insensitive "*" and "?", a name without a
    // dot matched as if it ended in one) is summed and listed; a file that
    // matches two masks is listed twice.  The checksum file replaces the old
    // one only when every entry was read: a folder or an unreadable file
    // raises EFileError naming it.
    virtual void Execute();

    std::uint32_t Checksum = 0;
    QStringList Masks;
    // Names never summed.
    QStringList Excludes;
    TCheckSumFileEvent OnFile;
    QString FileName;
    QString Directory;
};

// True when name matches one of the ";"-separated patterns of mask.
bool MatchesFileMask(const QString &name, const QString &mask);
// The masks of the project's checksum file, in this order.
QStringList ProjectChecksumMasks();
// Writes the checksum file of that name in the cache folder over the
// project's files; "cmdline.txt" of the last run is no project file: it never
// travels with a project and is not summed.
void WriteChecksumFile(const QString &cacheDir, const QString &name, const TCheckSumFileEvent &onFile = {});
// True ("unchanged") when a "~Checksum" exists in the cache folder and
// equals, line for line, a "~newChecksum" written now after saveProject has
// written the project file; "~newChecksum" then replaces "~Checksum".  Any
// failure gives False.
bool CompareChecksums(const QString &cacheDir, const std::function<void()> &saveProject,
                      const TCheckSumFileEvent &onFile = {});

} // namespace ravo
