#include "ResultSizeEstimate.h"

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
    QString folder = QFileInfo(path.endsWith(u'/') ? path : path + u'/').absolutePath();
    // A folder that is not there yet lies on the disk of its nearest parent.
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return 0;
        folder = parent;
    }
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

} // namespace ravo
