/*
 * Turns surface climates into binary record files, each written by its own thread, and reports the
 * end of each thread back to the main thread. StartClimateExport builds the data object, lists the
 * exporter and starts it; Execute opens the file, writes the records and calls Finish, which
 * queues exporterEnded. That call joins the thread, takes the exporter off the list, runs its
 * error callback and then serves those who wait for a group of exports. One mutex guards both the
 * list and the climate data, and it is not recursive, so no code may wait for a thread while
 * holding it.
 */
#include "TClimateExporter.h"

#include "CacheFile.h"
#include "ClimateDataConnector.h"
#include "Exceptions.h"
#include "TFunction.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <set>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ravo {

// The records are written straight from memory, so the byte order of the machine becomes that of
// the file.
static_assert(std::endian::native == std::endian::little, "climate records are written little-endian");

namespace {

// The four model coefficients that replace the library's wind-dependent
// heat transfer coefficients.
constexpr double kModelCoefficients[4] = {6.5, 4.5, 1.6, 0.33};
// Written in place of a pressure that is zero or negative.
constexpr double kStandardPressure = 101300;  // [Pa]
constexpr double kSecondsPerHour = 3600;

// One callback with the exporters it still waits for. The pointers in Pending serve for comparison
// only and do not keep an exporter alive.
struct TWaiter {
    std::vector<const TClimateExporter *> Pending;
    QStringList Failed;
    TClimateExportsEnded OnEnded;
};

// The lock first: it is destroyed last, after the exporters that use it.
struct TExportState {
    std::mutex Lock;
    // Every exporter whose end has not reached the main thread yet (under Lock).
    std::vector<std::shared_ptr<TClimateExporter>> Exporters;
    // Main thread only.
    std::vector<TWaiter> Waiters;
};

TExportState &state()
{
    // The climates of the exporters hold curves that leave the registry of
    // functions when they go: the registry is destroyed after them.
    static const std::vector<TFunction *> &functions = RegisteredFunctions();
    (void)functions;
    static TExportState s;
    return s;
}

// Without an application object the call is dropped and not run.
void post(std::function<void()> call)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The end of an exporter, on the main thread: its error callback, then the
// waiters it was the last one of.
void exporterEnded(const std::shared_ptr<TClimateExporter> &exporter)
{
    // Finish queues this call before it sets Ended_, so the thread may still be in its last lines.
    // Joining it first makes Failed and Error readable without a lock and lets ReleaseClimate find
    // the end flag set.
    exporter->Wait();
    exporter->ReleaseClimate();
    {
        std::lock_guard lock(state().Lock);
        auto &list = state().Exporters;
        list.erase(std::remove(list.begin(), list.end(), exporter), list.end());
    }
    if (exporter->Failed && exporter->OnError && exporter->Error) {
        // An exception from the callback is only logged, so that the waiters below are still
        // served.
        try {
            exporter->OnError(*exporter->Error);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "The handler of a climate export error failed: %s\n", e.what());
        }
    }
    auto &waiters = state().Waiters;
    // Finished waiters are moved out before their callbacks run. A callback may call
    // WhenClimateExportsEnded, which appends to the same vector and would invalidate the iterators
    // of the loop.
    std::vector<TWaiter> done;
    for (auto w = waiters.begin(); w != waiters.end();) {
        auto p = std::find(w->Pending.begin(), w->Pending.end(), exporter.get());
        if (p != w->Pending.end()) {
            w->Pending.erase(p);
            if (exporter->Failed)
                w->Failed.append(exporter->SurfaceName);
        }
        if (w->Pending.empty()) {
            done.push_back(std::move(*w));
            w = waiters.erase(w);
        } else {
            ++w;
        }
    }
    for (TWaiter &w : done)
        w.OnEnded(w.Failed);
}

} // namespace

std::mutex &ClimateExportLock()
{
    return state().Lock;
}

TStationDataCallback &ClimateExportStationData()
{
    static TStationDataCallback callback;
    return callback;
}

// TClimateExporter ------------------------------------------------------------

TClimateExporter::TClimateExporter(IPtr<IRavoClimate> climate, IPtr<IClimateData> data, const QString &surfaceName,
                                   const std::vector<std::int64_t> &timeSteps,
                                   const std::vector<std::int64_t> &repeatCounts,
                                   double defaultHeatTransferCoefficient, TClimateErrorCallback onError,
                                   const QString &fileName)
    : SurfaceName(surfaceName),
      FileName(fileName.isEmpty() ? TRavoClimate::ClimateFileName(surfaceName) : fileName),
      FilePath(CacheDirectory() + FileName), RepeatCounts(repeatCounts),
      TimeSteps(timeSteps), DefaultHeatTransferCoefficient(defaultHeatTransferCoefficient),
      OnError(std::move(onError)), Climate_(std::move(climate)), Data_(std::move(data))
{
}

// In any other thread the destructor of the jthread member requests a stop and joins.
TClimateExporter::~TClimateExporter()
{
    // The last reference may go in the thread itself, which cannot join itself.
    if (Thread_.joinable() && Thread_.get_id() == std::this_thread::get_id())
        Thread_.detach();
}

void TClimateExporter::Start()
{
    // The thread works on a bare this. That holds because the list owns the exporter until its end
    // is handled, and because Thread_ is declared last, so it is joined before the other members
    // are destroyed.
    Thread_ = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void TClimateExporter::RequestStop()
{
    Thread_.request_stop();
}

bool TClimateExporter::StopRequested() const
{
    return Thread_.get_stop_token().stop_requested();
}

void TClimateExporter::ReleaseClimate()
{
    // Execute reads Climate_ without a lock, so before the end this does nothing.
    if (HasEnded())
        Climate_.reset();
}

void TClimateExporter::Wait()
{
    // An exporter that was not started or is already joined returns at once, so a second Wait, as
    // in exporterEnded after StopClimateExporter, does no harm.
    if (!Thread_.joinable() || Thread_.get_id() == std::this_thread::get_id())
        return;
    Ended_.wait(false);
    Thread_.join();
}

// Body of the thread. No standard exception leaves it; each becomes an EClimate in Error, with
// kind 0 for a file that cannot be opened, 1 for a missing data object, 2 for a failure while
// writing and 3 for the orientation parameters.
void TClimateExporter::Execute(std::stop_token stop)
{
    int file = -1;
    bool opened = false;
    try {
        if (!Data_)
            throw EClimate(1, {}, SurfaceName);
        const QByteArray path = FilePath.toLocal8Bit();
        file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0)
            throw EClimate(0, FilePath + QStringLiteral(": ") + errnoText(errno), SurfaceName);
        // From here on the old content is gone, so a later failure must remove the file. When open
        // fails, whatever lies at the path is left alone.
        opened = true;
        TSurfaceParameters p;
        // After an early stop p keeps its initial values, which are not used, because WriteRecords
        // then leaves before the first record. The file stays behind empty.
        if (!stop.stop_requested()) {
            try {
                Climate_->GetOrientationParameters(p);
            } catch (const Exception &e) {
                throw EClimate(3, e.Message(), SurfaceName);
            } catch (const std::exception &e) {
                throw EClimate(3, QString::fromUtf8(e.what()), SurfaceName);
            }
        }
        try {
            WriteRecords(stop, file, p);
        } catch (const Exception &e) {
            throw EClimate(2, e.Message(), SurfaceName);
        } catch (const std::exception &e) {
            throw EClimate(2, QString::fromUtf8(e.what()), SurfaceName);
        }
    } catch (const EClimate &e) {
        Failed = true;
        Error = std::make_unique<EClimate>(e);
    } catch (const std::exception &e) {
        Failed = true;
        Error = std::make_unique<EClimate>(2, QString::fromUtf8(e.what()), SurfaceName);
    }
    if (file >= 0)
        ::close(file);
    // A partial or stale file would be read by the kernel without notice.
    if (Failed && (opened || Error->Kind == 1))
        ::unlink(FilePath.toLocal8Bit().constData());
    // Runs after success, stop and failure alike; without it the exporter would stay listed and
    // Wait would block.
    Finish();
}

void TClimateExporter::WriteRecords(std::stop_token stop, int file, const TSurfaceParameters &p)
{
    // Also guards the modulo by TimeSteps.size() below.
    if (TimeSteps.empty())
        throw Exception(QStringLiteral("The list of time steps is empty"));
    std::int64_t accumulator = 0;  // [s]
    // Entry i repeats one time step RepeatCounts[i] times. With fewer time steps than counts the
    // steps start over: for 3 counts and 2 steps the third count uses the first step again.
    for (std::size_t i = 0; i < RepeatCounts.size() && !stop.stop_requested(); ++i) {
        const auto count = static_cast<std::int32_t>(RepeatCounts[i]);
        for (std::int32_t n = 0; n < count; ++n) {
            if (stop.stop_requested())
                return;
            // Taken anew for each record. An exception below releases it during unwinding, which
            // Finish relies on when it locks the same mutex.
            std::lock_guard lock(ClimateExportLock());
            std::array<double, 10> o{};
            Data_->GetOrientedClimate2(p.RadiationModel, p.Azimuth, p.Inclination, p.R1, p.R2, kModelCoefficients[0],
                                       kModelCoefficients[1], kModelCoefficients[2], kModelCoefficients[3], o);
            const double pressure = Data_->GetPressure();
            const float record[kClimateRecordValues] = {
                static_cast<float>(Data_->GetRelativeHumidity()),
                static_cast<float>(Data_->GetTemperature()),
                static_cast<float>(o[0] + o[1] + o[2]),
                static_cast<float>(o[6]),
                static_cast<float>(o[7] > 0 ? o[7] : DefaultHeatTransferCoefficient),
                static_cast<float>(pressure > 0 ? pressure : kStandardPressure),
                static_cast<float>(o[3] + o[4] + o[5]),
            };
            // A call interrupted by a signal is repeated. A record is 7 * 4 = 28 bytes, and a
            // write that accepts fewer is reported as a full disk, since errno is not set then.
            ssize_t written;
            do
                written = ::write(file, record, kClimateRecordBytes);
            while (written < 0 && errno == EINTR);
            if (written != kClimateRecordBytes)
                throw EFileError(FilePath + QStringLiteral(": ") +
                                 (written < 0 ? errnoText(errno) : QStringLiteral("the disk is full")));

            // Whole climate steps are taken out of the summed kernel time and the rest is carried
            // on. With a climate step of 1 h (3600 s) and kernel steps of 5400 s, the first record
            // advances the climate by 1 step and leaves 1800 s; the second reaches 7200 s,
            // advances by 2 and leaves 0.
            accumulator += TimeSteps[i % TimeSteps.size()];
            const double climateStep = Data_->GetTimeStep();  // [h]
            const auto climateSeconds = static_cast<std::int64_t>(std::nearbyint(climateStep * kSecondsPerHour));
            // A step that rounds to 0 s would otherwise divide by zero below.
            if (climateSeconds <= 0)
                throw Exception(QStringLiteral("The climate has a time step of %1 h").arg(climateStep));
            for (std::int64_t k = accumulator / climateSeconds; k > 0; --k)
                Data_->Step(climateStep);
            if (accumulator >= climateSeconds)
                accumulator %= climateSeconds;
        }
    }
}

void TClimateExporter::Finish()
{
    // A reference taken from the list keeps the exporter alive until the queued call has run. An
    // exporter that is not listed ends without a report.
    std::shared_ptr<TClimateExporter> self;
    {
        // Releasing the data object finalizes the library's climate.  The
        // climate itself goes on the main thread (ReleaseClimate), where the
        // model objects live.
        std::lock_guard lock(ClimateExportLock());
        Data_.reset();
        for (const auto &e : state().Exporters)
            if (e.get() == this)
                self = e;
    }
    if (self)
        post([self] { exporterEnded(self); });
    // Set after the data object is gone, so whoever returns from Wait knows that the library's
    // climate is finished.
    Ended_.store(true);
    Ended_.notify_all();
}

// The list ----------------------------------------------------------------------

std::shared_ptr<TClimateExporter> StartClimateExport(IRavoClimate *climate, const QString &surfaceName,
                                                     const std::vector<std::int64_t> &timeSteps,
                                                     const std::vector<std::int64_t> &repeatCounts,
                                                     double defaultHeatTransferCoefficient,
                                                     TClimateErrorCallback onError, const QString &fileName)
{
    if (!QCoreApplication::instance())
        throw Exception(QStringLiteral("A climate export needs the application's event loop"));
    const QString file = fileName.isEmpty() ? TRavoClimate::ClimateFileName(surfaceName) : fileName;
    // Before the lock is taken, because it locks the same mutex and waits for a thread that needs
    // it to end.
    StopClimateExporter(file);
    InitClimateDataConnector(ClimateExportStationData());
    // Held until the return, so the new thread cannot touch the data before the exporter is listed
    // and this function is through with it.
    std::lock_guard lock(ClimateExportLock());
    IPtr<IClimateData> data;
    ConvertClimateHook()(climate, data);
    auto exporter = std::make_shared<TClimateExporter>(IPtr<IRavoClimate>(climate), data, surfaceName, timeSteps,
                                                       repeatCounts, defaultHeatTransferCoefficient,
                                                       std::move(onError), file);
    // Dropped under the lock, which leaves the exporter's reference for Finish to release.
    data.reset();
    state().Exporters.push_back(exporter);
    exporter->Start();
    return exporter;
}

void StopClimateExporter(const QString &fileName)
{
    std::shared_ptr<TClimateExporter> target;
    {
        std::lock_guard lock(ClimateExportLock());
        const auto &list = state().Exporters;
        // Ended exporters stay listed until the main thread has handled them, so one file name can
        // occur twice; searching from the back finds the newest.
        for (auto e = list.rbegin(); e != list.rend(); ++e)
            if ((*e)->FileName == fileName) {
                target = *e;
                target->RequestStop();
                break;
            }
    }
    // Outside the lock, since the thread needs it for its current record and in Finish. The shared
    // pointer keeps the exporter alive meanwhile.
    if (target)
        target->Wait();
}

std::vector<QString> UniqueClimateFileNames(const std::vector<QString> &surfaceNames)
{
    std::vector<QString> own;
    // All own names are collected first, so that a numbered name cannot take one that a later
    // surface needs. For the own names A.bcli, a.bcli and A_2.bcli the second becomes a_3.bcli, as
    // a_2.bcli is reserved, and the third keeps its name.
    std::set<QString> reserved;
    for (const QString &name : surfaceNames) {
        own.push_back(TRavoClimate::ClimateFileName(name));
        reserved.insert(own.back().toLower());
    }
    std::set<QString> taken;
    std::vector<QString> names;
    for (const QString &file : own) {
        QString name = file;
        if (taken.count(name.toLower())) {
            const QString stem = file.chopped(QStringLiteral(".bcli").size());
            for (int n = 2;; ++n) {
                name = stem + u'_' + QString::number(n) + QStringLiteral(".bcli");
                if (!reserved.count(name.toLower()) && !taken.count(name.toLower()))
                    break;
            }
        }
        taken.insert(name.toLower());
        names.push_back(name);
    }
    return names;
}

void WhenClimateExportsEnded(TClimateExportsEnded onEnded)
{
    TWaiter w;
    w.OnEnded = std::move(onEnded);
    {
        std::lock_guard lock(ClimateExportLock());
        for (const auto &e : state().Exporters)
            w.Pending.push_back(e.get());
    }
    if (w.Pending.empty()) {
        post([call = std::move(w.OnEnded)] { call({}); });
        return;
    }
    // No end can slip in between the copy of the list and this line, because exporters leave the
    // list on the main thread, where this runs too.
    state().Waiters.push_back(std::move(w));
}

int ClimateExporterCount()
{
    std::lock_guard lock(ClimateExportLock());
    return static_cast<int>(state().Exporters.size());
}

void StopAllClimateExporters()
{
    std::vector<std::shared_ptr<TClimateExporter>> all;
    {
        std::lock_guard lock(ClimateExportLock());
        all = state().Exporters;
        // All are asked before the first wait, so they wind down together and not one after the
        // other.
        for (const auto &e : all)
            e->RequestStop();
    }
    for (const auto &e : all)
        e->Wait();
}

} // namespace ravo
