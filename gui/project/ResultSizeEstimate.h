// The expected size of a run's result file and the free space for it.  The
// kernel input writer knows the grid and the output settings of a project;
// the run window asks it through IResultSizeEstimate after it has written
// "input.dat".
#pragma once

#include <QString>

#include <cstdint>

namespace ravo {

constexpr double kBytesPerMiB = 1048576.0;

class IResultSizeEstimate {
public:
    virtual ~IResultSizeEstimate() = default;
    // Base name of the result file in the cache folder ("ravo2dresult").
    virtual QString GetResultBaseName() = 0;
    // Bytes of the result file's fixed part and of one output step.
    virtual double GetHeaderSize() = 0;
    virtual double GetStepSize() = 0;
    // The number of time steps of the numerical parameters.
    virtual std::int64_t GetTimestepCount() = 0;
    // (HeaderSize + StepSize x steps) in MiB.
    virtual double EstimatedResultSize(double steps) = 0;
    // free = DiskFreeMiB(path), needed = EstimatedResultSize(time steps + 2);
    // true when free is larger than needed.
    virtual bool CheckDiskSpace(const QString &path, std::int64_t &freeMiB, double &neededMiB) = 0;
};

// (header + step x steps) / 1048576.
double EstimatedResultSize(double headerSize, double stepSize, double steps);

// What the size of a result file follows: the kernel writes one record a
// step of the time, the two residuals, the boundary values and each field
// chosen for output, every record a chunk of its own (the fields compressed
// with deflate), indexed by the chunk B-trees of HDF5; the first record
// holds all ten fields.
struct TResultLayout {
    int Nx = 0, Ny = 0;         // cells of the grid
    int Surfaces = 0;           // boundary records of a step
    int ScalarFields = 0;       // chosen fields of one component (of 4)
    int VectorFields = 0;       // chosen fluxes, two components each (of 3)
    double MaterialBytes = 0;   // the materials' data
    // How a field varies: 0 along both directions, 1 along x only (every
    // row alike: nothing changes along y), 2 along y only.
    int Variation = 0;
};
// The bytes of the fixed part (grid, materials, the first record's
// fields that are not chosen, the file's own structures) and of one
// record.
double ResultHeaderBytes(const TResultLayout &layout);
double ResultStepBytes(const TResultLayout &layout);
// The bytes a field of the grid takes compressed as the kernel compresses
// it, from a smooth field that varies as the layout says.
double CompressedFieldBytes(int nx, int ny, int variation);

// The space in bytes that the user may still write below path (a folder;
// the nearest existing folder above it when it does not exist).  0 on a
// read-only file system and when nothing can be asked.
std::int64_t DiskFreeBytes(const QString &path);

// A size in bytes as MB (MiB) for messages: two decimals below 10 MB, one
// below 100 MB, none above.
QString MegabytesText(double bytes);

// The space in MiB, rounded to the nearest, that the user may still write
// below path (a folder; the nearest existing folder above it when it does
// not exist).  0 on a read-only file system and when nothing can be asked.
std::int64_t DiskFreeMiB(const QString &path);

// Empty when the folder (or where it would be made) can be written and has
// more than neededMiB free (compared in bytes); else the message: the folder
// cannot be written (with the system's reason, e.g. a read-only file
// system), or its free and the required space.
QString DiskSpaceProblem(const QString &folder, double neededMiB);

// The disk check over a header, a step size and a step count.
bool CheckDiskSpace(const QString &path, double headerSize, double stepSize, std::int64_t timestepCount,
                    std::int64_t &freeMiB, double &neededMiB);

} // namespace ravo
