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

std::int64_t DiskFreeMiB(const QString &path)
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
    const double bytes = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
    return static_cast<std::int64_t>(std::nearbyint(bytes / kBytesPerMiB));
}

bool CheckDiskSpace(const QString &path, double headerSize, double stepSize, std::int64_t timestepCount,
                    std::int64_t &freeMiB, double &neededMiB)
{
    freeMiB = DiskFreeMiB(path);
    neededMiB = EstimatedResultSize(headerSize, stepSize, static_cast<double>(timestepCount + 2));
    return static_cast<double>(freeMiB) > neededMiB;
}

QString DiskSpaceProblem(const QString &folder, double neededMiB)
{
    const QString problem = FolderWriteProblem(folder);
    if (!problem.isEmpty())
        return TranslateFmt(QStringLiteral("The folder \"%s\" cannot be written (%s)."), {folder, problem});
    const std::int64_t freeMiB = DiskFreeMiB(folder);
    if (static_cast<double>(freeMiB) > neededMiB)
        return {};
    return TranslateFmt(QStringLiteral("Not enough disk space in \"%s\": %s MB free, %s MB required."),
                        {folder, QString::number(freeMiB), QString::number(std::ceil(neededMiB), 'f', 0)});
}

} // namespace ravo
