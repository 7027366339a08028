#include "ResultSizeEstimate.h"

#include "Tools.h"
#include "Translator.h"
#include "Zlib.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sys/statvfs.h>

namespace ravo {

double EstimatedResultSize(double headerSize, double stepSize, double steps)
{
    return (headerSize + stepSize * steps) / kBytesPerMiB;
}

namespace {

// The chunk index of a dataset is a B-tree of HDF5 (format 1, K = 32): a
// node holds 64 chunks; its size grows with the rank of the dataset.  The
// records are appended, so that split nodes stay 7/8 full on the average.
constexpr double kChunksPerNode = 64;
constexpr double kNodeFill = 0.875;
double indexNodeBytes(int rank)
{
    const double key = 8 + 8.0 * (rank + 1);
    return 24 + (kChunksPerNode + 1) * key + kChunksPerNode * 8;
}
double indexBytesPerChunk(int rank) { return indexNodeBytes(rank) / (kChunksPerNode * kNodeFill); }

// Ten fields of a record; four of one component, three fluxes of two.
constexpr int kFieldDatasets = 10;
constexpr int kBoundColumns = 5;
// The file's own structures (superblock, groups, object headers with the
// attributes of some forty datasets, the index nodes of the fixed ones),
// found from result files of the kernel.
constexpr double kFileStructureBytes = 90000;
// Fields of a real run differ from a smooth field of the same variation in
// their last digits: they compress this much worse.
constexpr double kResultFieldFactor = 1.5;
// At most this many cells are compressed for the estimate; a larger grid
// counts in proportion.
constexpr qint64 kSampleCells = 1 << 20;

} // namespace

double CompressedFieldBytes(int nx, int ny, int variation)
{
    if (nx < 1 || ny < 1)
        return 0;
    const qint64 rows = std::clamp<qint64>(kSampleCells / nx, 1, ny);
    QByteArray raw(static_cast<qsizetype>(rows * nx * 4), Qt::Uninitialized);
    char *out = raw.data();
    for (qint64 j = 0; j < rows; ++j)
        for (int i = 0; i < nx; ++i) {
            const double along = variation == 2 ? 0 : 7.3 * std::sin(0.37 * i + 0.1) + 0.013 * i;
            const double across = variation == 1 ? 0 : 3.1 * std::cos(0.23 * static_cast<double>(j) + 0.3);
            const float v = static_cast<float>(10 + along + across);
            std::memcpy(out, &v, 4);
            out += 4;
        }
    // The kernel's filter: deflate at level 6, as ZlibDeflate does; a chunk
    // that does not get smaller is stored as it is.
    const double sample = std::min<double>(ZlibDeflate(raw).size() * kResultFieldFactor, raw.size());
    return sample * static_cast<double>(ny) / static_cast<double>(rows);
}

double ResultStepBytes(const TResultLayout &l)
{
    const int fields = l.ScalarFields + 2 * l.VectorFields;
    // The time and the residuals (no filter), the boundary values and the
    // fields, each with its index entry.
    const double time = 4 + indexBytesPerChunk(1);
    const double residuals = 8 + indexBytesPerChunk(2);
    const double bounds = 4.0 * kBoundColumns * std::max(l.Surfaces, 1) + indexBytesPerChunk(3);
    return time + residuals + bounds +
           fields * (CompressedFieldBytes(l.Nx, l.Ny, l.Variation) + indexBytesPerChunk(3));
}

double ResultHeaderBytes(const TResultLayout &l)
{
    const int chosen = l.ScalarFields + 2 * l.VectorFields;
    // The grid's coordinates and the cell maps (integers, compressed to
    // little), the materials, the first record of the fields not chosen and
    // the first index node of every dataset a record extends.
    const double grid = 4.0 * (l.Nx + l.Ny + 2) + 4 * (4.0 * (l.Nx + 2) * (l.Ny + 2)) / 64;
    const double first = (kFieldDatasets - chosen) * CompressedFieldBytes(l.Nx, l.Ny, l.Variation);
    const double nodes = indexNodeBytes(1) + indexNodeBytes(2) + (1 + kFieldDatasets) * indexNodeBytes(3);
    return kFileStructureBytes + grid + l.MaterialBytes + first + nodes;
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
