// The export of surface climates for the kernel: one binary climate file per
// surface ("<surface>.bcli" in the cache directory), written by a worker
// thread of its own.
//
// The file: little-endian, no header, one record of seven 4-byte reals per
// kernel time step (record k for step k + 1): relative humidity [-],
// temperature [°C], short-wave radiation on the surface [W/m²], driving rain
// [kg/(m² h)], heat transfer coefficient [W/(m² K)] (the surface's own when
// the climate gives none), air pressure [Pa], long-wave terms of the
// radiation balance [W/m²].  A record holds the climate at the beginning of
// its step; the climate advances in whole climate steps while the kernel
// steps are summed.
//
// The climate library is not thread-safe: every call into it goes through
// ClimateExportLock().  An exporter holds it for one whole record, the main
// thread while it builds the climate data of a new export; the list of
// exporters is read and changed only under it.  Exporters of different
// surfaces run in parallel and take turns record by record.
//
// Errors reach the main thread by a queued call into the application's
// event loop, so an export needs a QCoreApplication.  A failed export
// removes its file, so that the kernel cannot read a partial or stale one; a
// stopped export keeps the records written so far.
#pragma once

#include "ClimateReaderExt.h"
#include "TRavoClimate.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace ravo {

constexpr int kClimateRecordValues = 7;
constexpr int kClimateRecordBytes = kClimateRecordValues * 4;

std::mutex &ClimateExportLock();

// The station data (geographic data of weather-database locations) that
// exports hand to the climate data connector; the weather component
// installs it, none until then.
TStationDataCallback &ClimateExportStationData();

class TClimateExporter {
public:
    // Copies both arrays and takes references to the climate and the data
    // object; the thread starts with Start.
    // The file is fileName in the cache directory (ClimateFileName of the
    // surface when it is empty).
    TClimateExporter(IPtr<IRavoClimate> climate, IPtr<IClimateData> data, const QString &surfaceName,
                     const std::vector<std::int64_t> &timeSteps, const std::vector<std::int64_t> &repeatCounts,
                     double defaultHeatTransferCoefficient, TClimateErrorCallback onError,
                     const QString &fileName = {});
    ~TClimateExporter();
    TClimateExporter(const TClimateExporter &) = delete;
    TClimateExporter &operator=(const TClimateExporter &) = delete;

    void Start();
    // Asks the thread to end before its next record; does not wait.
    void RequestStop();
    bool StopRequested() const;
    // Waits for the thread to end (never from the thread itself).
    void Wait();
    bool HasEnded() const { return Ended_.load(); }
    // Lets the climate go once the thread has ended (on the main thread).
    void ReleaseClimate();

    const QString SurfaceName;
    const QString FileName;
    const QString FilePath;
    const std::vector<std::int64_t> RepeatCounts;
    const std::vector<std::int64_t> TimeSteps;
    const double DefaultHeatTransferCoefficient;
    const TClimateErrorCallback OnError;
    // Set by the thread before it ends.
    bool Failed = false;
    std::unique_ptr<EClimate> Error;

private:
    void Execute(std::stop_token stop);
    // Writes the records; returns normally when done or stopped.
    void WriteRecords(std::stop_token stop, int file, const TSurfaceParameters &p);
    // Lets the data object go under the lock (which finalizes the library's
    // climate) and hands the end to the main thread.
    void Finish();

    IPtr<IRavoClimate> Climate_;
    IPtr<IClimateData> Data_;
    std::atomic<bool> Ended_{false};
    std::jthread Thread_;
};

// Creates the climate data of the climate under the lock and starts an
// exporter for the surface into fileName (ClimateFileName of the surface
// when empty).  An exporter of that file that still runs is stopped and
// waited for first, so that no two threads write one file.  Raises when the
// climate data cannot be made (no thread runs then) or when there is no
// application object to report to.  Returns the exporter.
std::shared_ptr<TClimateExporter> StartClimateExport(IRavoClimate *climate, const QString &surfaceName, const std::vector<std::int64_t> &timeSteps,
                        const std::vector<std::int64_t> &repeatCounts, double defaultHeatTransferCoefficient,
                        TClimateErrorCallback onError, const QString &fileName = {});

// Asks the exporter of the climate file (the last one started, names
// compared case-sensitively) to end, and waits until it has ended.
void StopClimateExporter(const QString &fileName);

// The climate file names of the surfaces, in their order, one for each:
// the surface's own (TRavoClimate::ClimateFileName) unless an earlier
// surface has that name already (compared without regard to case, since two
// names apart only in case are one file on some disks); then that name with
// "_2", "_3", ... before its extension, the first that is no surface's own
// name and not taken by an earlier surface.  So surfaces whose names differ
// only in the characters the file name replaces never share a file.
std::vector<QString> UniqueClimateFileNames(const std::vector<QString> &surfaceNames);

// Calls onEnded on the main thread once every export that has not ended now
// has ended and its error callback has run, with the names of the surfaces
// whose export failed (a stopped export has not failed).  Without running
// exports it is called at once, also through the event loop.
using TClimateExportsEnded = std::function<void(const QStringList &failedSurfaces)>;
void WhenClimateExportsEnded(TClimateExportsEnded onEnded);

// The number of exporters whose end has not reached the main thread yet.
int ClimateExporterCount();

// Stops every exporter and waits for them (at program end, while the
// application object still exists).
void StopAllClimateExporters();

} // namespace ravo
