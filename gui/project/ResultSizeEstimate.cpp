#include "ResultSizeEstimate.h"

#include "Tools.h"
#include "Translator.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include <sys/statvfs.h>

namespace ravo {

double EstimatedResultSize(double headerSize, double stepSize, double steps)
{
    return (headerSize + stepSize * steps) / kBytesPerMiB;
}

std::int64_t DiskFreeBytes(const QString &path)
{
    // A folder that is not there yet lies on the disk of its nearest parent.
    const QString folder = ExistingFolderOf(path);
    if (folder.isEmpty())
        return 0;
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return 0;
    if (fs.f_flag & ST_RDONLY)
        return 0;
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

QString MegabytesText(double bytes)
{
    const double mb = bytes / kBytesPerMiB;
    return QString::number(mb, 'f', mb < 10 ? 2 : mb < 100 ? 1 : 0);
}

std::int64_t DiskFreeMiB(const QString &path)
{
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(DiskFreeBytes(path)) / kBytesPerMiB));
}

bool CheckDiskSpace(const QString &path, double headerSize, double stepSize, std::int64_t timestepCount,
                    std::int64_t &freeMiB, double &neededMiB)
{
    const std::int64_t freeBytes = DiskFreeBytes(path);
    freeMiB = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(freeBytes) / kBytesPerMiB));
    neededMiB = EstimatedResultSize(headerSize, stepSize, static_cast<double>(timestepCount + 2));
    return static_cast<double>(freeBytes) > neededMiB * kBytesPerMiB;
}

QString DiskSpaceProblem(const QString &folder, double neededMiB)
{
    const QString problem = FolderWriteProblem(folder);
    if (!problem.isEmpty())
        return TranslateFmt(QStringLiteral("The folder \"%s\" cannot be written (%s)."), {folder, problem});
    const double freeBytes = static_cast<double>(DiskFreeBytes(folder));
    if (freeBytes > neededMiB * kBytesPerMiB)
        return {};
    return TranslateFmt(QStringLiteral("Not enough disk space in \"%s\": %s MB free, %s MB required."),
                        {folder, MegabytesText(freeBytes), MegabytesText(neededMiB * kBytesPerMiB)});
}

} // namespace ravo
