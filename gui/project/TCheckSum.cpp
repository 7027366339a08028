/*
 * Lists a folder once, runs the names through the masks in order and gathers the lines in memory
 * before a single write. CompareChecksums builds on this: it lets the project be saved, writes a
 * fresh list, compares it byte for byte with the recorded one and renames it over that one. Errors
 * travel up as exceptions until CompareChecksums turns them into false.
 */
#include "TCheckSum.h"

#include "AtomicFile.h"
#include "CRC32.h"
#include "Exceptions.h"
#include "Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <stdexcept>

namespace ravo {

namespace {

// Neither name has an extension, so no project mask matches it and the checksum files stay out of
// their own list.
const QString kChecksumName = QStringLiteral("~Checksum");
const QString kNewChecksumName = QStringLiteral("~newChecksum");

QByteArray readAllOrThrow(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return f.readAll();
}

} // namespace

bool MatchesFileMask(const QString &name, const QString &mask)
{
    // A name without a dot matches "*." and "x*." as Windows names do.
    const QString subject = name.contains(u'.') ? name : name + u'.';
    for (const QString &pattern : mask.split(u';', Qt::SkipEmptyParts)) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                                        pattern.trimmed(), QRegularExpression::UnanchoredWildcardConversion),
                                    QRegularExpression::CaseInsensitiveOption);
        // The whole name has to fit: unanchored, "*.bin" would also accept "a.bin.bak".
        const QRegularExpression anchored(QRegularExpression::anchoredPattern(re.pattern()), re.patternOptions());
        // The bare name is tried too, so the mask "readme" still finds README, whose dotted form
        // is "README.".
        if (anchored.match(subject).hasMatch() || anchored.match(name).hasMatch())
            return true;
    }
    return false;
}

TCheckSum::TCheckSum(TCheckSumFileEvent onFile, const QString &fileName)
    : OnFile(std::move(onFile)), FileName(fileName), Directory(WithTrailingSlash(QFileInfo(fileName).path()))
{
}

void TCheckSum::AddMask(const QString &mask) { Masks.append(mask); }

void TCheckSum::Execute()
{
    // Folders are listed as well, so that one named like "x.bin" stops the run below instead of
    // being passed over.
    const QStringList entries =
        QDir(Directory).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
    QByteArray text;
    for (const QString &mask : Masks)
        for (const QString &name : entries) {
            if (!MatchesFileMask(name, mask) || Excludes.contains(name))
                continue;
            if (OnFile)
                OnFile(name);
            const QString path = Directory + name;
            if (QFileInfo(path).isDir())
                throw EFileError(QStringLiteral("Cannot open file \"%1\". It is a folder").arg(path));
            // Checksum is overwritten for each entry and ends as the CRC of the last one; it is no
            // total over the files.
            Checksum = static_cast<std::uint32_t>(FileCRC32(path));
            text += name.toUtf8() + '=' + QByteArray::number(Checksum, 16).toUpper() + '\n';
        }
    try {
        platform::AtomicFile::writeFile(FileName.toStdString(), std::string_view(text.constData(), text.size()));
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromLocal8Bit(e.what()));
    }
}

QStringList ProjectChecksumMasks()
{
    return {QStringLiteral("*.bin"), QStringLiteral("*.txt"), QStringLiteral("*.m1d"), QStringLiteral("*.xml"),
            QStringLiteral("*.dat")};
}

void WriteChecksumFile(const QString &cacheDir, const QString &name, const TCheckSumFileEvent &onFile)
{
    TCheckSum sum(onFile, WithTrailingSlash(cacheDir) + name);
    for (const QString &mask : ProjectChecksumMasks())
        sum.AddMask(mask);
    sum.Excludes = {QStringLiteral("cmdline.txt")};
    sum.Execute();
}

bool CompareChecksums(const QString &cacheDir, const std::function<void()> &saveProject,
                      const TCheckSumFileEvent &onFile)
{
    const QString dir = WithTrailingSlash(cacheDir);
    try {
        // Saving comes first, so that the fresh list covers the project as it stands now.
        if (saveProject)
            saveProject();
        QFile::remove(dir + kNewChecksumName);
        WriteChecksumFile(dir, kNewChecksumName, onFile);
        bool unchanged = false;
        // Without a recorded list the result is false, yet the fresh list still becomes the
        // record, so the next call can give true.
        if (QFileInfo::exists(dir + kChecksumName))
            unchanged = readAllOrThrow(dir + kChecksumName) == readAllOrThrow(dir + kNewChecksumName);
        // The comparison has to be finished here, because the rename overwrites the old list.
        // QFile::rename would refuse an existing target.
        if (std::rename(QFile::encodeName(dir + kNewChecksumName).constData(),
                     QFile::encodeName(dir + kChecksumName).constData()) != 0)
            return false;
        return unchanged;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace ravo
