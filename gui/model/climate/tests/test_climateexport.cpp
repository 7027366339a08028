// The export of surface climates for the kernel with a stand-in for the
// climate library: records, the stepping of the climate against the kernel's
// steps, stopping, and the way failures reach the main thread.
#include "ClimateDataConnector.h"
#include "FakeClimateLibrary.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TClimateExporter.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QDir>

#include <array>
#include <condition_variable>
#include <cstring>
#include <sstream>
#include <thread>

using namespace ravo;

namespace {

using TRecord = std::array<float, kClimateRecordValues>;

std::vector<TRecord> recordsOf(const QString &path)
{
    const std::string bytes = ravotest::readFile(path.toStdString());
    std::vector<TRecord> records(bytes.size() / kClimateRecordBytes);
    if (!records.empty())
        std::memcpy(records.data(), bytes.data(), records.size() * kClimateRecordBytes);
    return records;
}

std::vector<float> temperatures(const QString &path)
{
    std::vector<float> t;
    for (const TRecord &r : recordsOf(path))
        t.push_back(r[1]);
    return t;
}

// Stops the export in the library's stepping once a number of steps is
// reached, which the fake calls while the exporter holds the export lock.
struct TStopAt {
    std::mutex Mutex;
    std::condition_variable Ready;
    std::shared_ptr<TClimateExporter> Exporter;
    int Steps = 0;
    int At = -1;
};
TStopAt &stopAt()
{
    static TStopAt s;
    return s;
}

class ClimateExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        Fake = &FakeClimateLibrary::Install();
        InitClimateDataConnector({});
        const QString file = Env.Root + QStringLiteral("/weather.epw");
        ravotest::writeFile(file.toStdString(), "");
        Climate = IPtr<TRavoClimate>(MakeObj<TRavoClimate>());
        Climate->SetFilename(file);
    }
    void TearDown() override
    {
        StopAllClimateExporters();
        WaitFor([] { return ClimateExporterCount() == 0; });
        ClimateEntryPoints() = FakeClimateLibrary::Table();
    }

    // Starts the export and runs the event loop until it has ended.
    void exportAndWait(const std::vector<std::int64_t> &steps, const std::vector<std::int64_t> &counts,
                       const QString &surface = QStringLiteral("South"), double coefficient = 8)
    {
        Climate->StartExport(0, surface, steps, counts, coefficient, [this](const EClimate &e) {
            Errors.push_back({e.Kind, e.SurfaceName, e.Message(), std::this_thread::get_id()});
        });
        waitForEnd();
    }
    void waitForEnd()
    {
        bool ended = false;
        WhenClimateExportsEnded([&](const QStringList &failed) {
            ended = true;
            Failed = failed;
        });
        ASSERT_TRUE(WaitFor([&] { return ended; }));
    }
    QString path(const char *surface = "South") const { return Env.Cache + surface + QStringLiteral(".bcli"); }

    struct TError {
        int Kind;
        QString Surface;
        QString Message;
        std::thread::id Thread;
    };
    TTestCache Env;
    FakeClimateLibrary *Fake = nullptr;
    IPtr<TRavoClimate> Climate;
    std::vector<TError> Errors;
    QStringList Failed;
};

} // namespace

TEST_F(ClimateExport, AdvancesTheClimateInWholeClimateSteps)
{
    // 24 steps of 10 minutes over hourly data: the climate moves on after
    // every sixth record.
    exportAndWait({600}, {24});
    EXPECT_EQ(QFileInfo(path()).size(), 672);
    const auto od = ravotest::runProcess("/usr/bin/od", {"-A", "n", "-v", "-t", "f4", "-w28", path().toStdString()});
    std::istringstream lines(od.out);
    std::vector<std::string> temperatureColumn;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string rh, t;
        fields >> rh >> t;
        temperatureColumn.push_back(t);
    }
    ASSERT_EQ(temperatureColumn.size(), 24u);
    for (std::size_t i = 1; i < 24; ++i)
        EXPECT_EQ(temperatureColumn[i] != temperatureColumn[i - 1], i % 6 == 0) << "record " << i;
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Failed.isEmpty());

    struct TCase {
        std::vector<std::int64_t> Steps, Counts;
        std::vector<float> Temperatures;
    };
    const TCase cases[] = {
        {{3600}, {3}, {20, 21, 22}},
        // 5400 s: one climate step and 1800 s left, then two and none.
        {{5400}, {3}, {20, 21, 23}},
        // A count of 0 writes nothing, and the next element takes the next step.
        {{3600, 7200, 1800}, {2, 0, 2}, {20, 21, 22, 22}},
        {{3600}, {0x100000002LL}, {20, 21}},  // the low 32 bits count
    };
    for (const TCase &c : cases) {
        Fake->Temperature = 20;
        exportAndWait(c.Steps, c.Counts);
        EXPECT_EQ(temperatures(path()), c.Temperatures);
    }
}

TEST_F(ClimateExport, WritesTheRecordsOfTheOrientedClimate)
{
    ClimateEntryPoints().getOrientedClimateData2 =
        [](int, int, double, double, double, double, double, double, double, double, double *o1, double *o2,
           double *o3, double *o4, double *o5, double *o6, double *o7, double *o8, double *, double *, double *,
           double *) {
            double *o[] = {o1, o2, o3, o4, o5, o6, o7, o8};
            for (int i = 0; i < 8; ++i)
                *o[i] = i + 1;
            return 0;
        };
    exportAndWait({3600}, {2}, QStringLiteral("South"), 5);
    std::vector<TRecord> r = recordsOf(path());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (TRecord{0.5f, 20, 6, 7, 8, 101300, 15}));

    // Without a coefficient of its own the surface's one is written.
    ClimateEntryPoints().getOrientedClimateData2 = nullptr;
    exportAndWait({3600}, {1}, QStringLiteral("South"), 5);
    EXPECT_EQ(recordsOf(path())[0][4], 5.0f);
}

TEST_F(ClimateExport, StopsAndStartsAgainFromTheBeginning)
{
    ClimateEntryPoints().nextTimeStepS = [](int, double hours, int) {
        TStopAt &s = stopAt();
        if (hours > 0 && ++s.Steps == s.At) {
            std::unique_lock lock(s.Mutex);
            s.Ready.wait_for(lock, std::chrono::minutes(5), [&] { return s.Exporter != nullptr; });
            s.Exporter->RequestStop();
        }
        return 0;
    };
    stopAt().Steps = 0;
    stopAt().At = 100;
    auto exporter = StartClimateExport(Climate.get(), QStringLiteral("South"), {3600}, {8760}, 8,
                                       [this](const EClimate &e) { Errors.push_back({e.Kind, {}, {}, {}}); });
    {
        std::lock_guard lock(stopAt().Mutex);
        stopAt().Exporter = exporter;
    }
    stopAt().Ready.notify_all();
    waitForEnd();
    EXPECT_EQ(QFileInfo(path()).size(), 2800);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Failed.isEmpty());  // a stopped export has not failed
    stopAt().Exporter.reset();

    exportAndWait({3600}, {24});
    EXPECT_EQ(QFileInfo(path()).size(), 672);

    // A second export of a surface whose export still runs waits for it.
    stopAt().Steps = 0;
    stopAt().At = -1;
    Climate->StartExport(0, QStringLiteral("South"), {3600}, {100000}, 8, {});
    Climate->StartExport(0, QStringLiteral("South"), {3600}, {10}, 8, {});
    waitForEnd();
    EXPECT_EQ(QFileInfo(path()).size(), 280);
}

TEST_F(ClimateExport, ReportsAFailureOnceOnTheMainThreadAndLeavesNoFile)
{
    ClimateEntryPoints().getOrientedClimateData2 = [](int, int, double, double, double, double, double, double,
                                                      double, double, double *, double *, double *, double *,
                                                      double *, double *, double *, double *, double *, double *,
                                                      double *, double *) -> int {
        throw std::runtime_error("the sensor is gone");
    };
    ravotest::writeFile(path().toStdString(), std::string(56, '\0'));  // an earlier export
    exportAndWait({3600}, {24});
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Kind, 2);
    EXPECT_EQ(Errors[0].Surface, QString("South"));
    EXPECT_TRUE(Errors[0].Message.contains("Error converting climate for \"South\".")) << Errors[0].Message.toStdString();
    EXPECT_TRUE(Errors[0].Message.contains("the sensor is gone"));
    EXPECT_EQ(Errors[0].Thread, std::this_thread::get_id());
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_EQ(Failed, QStringList{"South"});
}

TEST_F(ClimateExport, NamesTheKindOfFailure)
{
    // No climate data: kind 1, and a file of an earlier export goes.
    IPtr<TRavoClimate> empty(MakeObj<TRavoClimate>());
    ravotest::writeFile(path("Empty").toStdString(), std::string(28, '\0'));
    empty->StartExport(0, QStringLiteral("Empty"), {3600}, {3}, 8, [this](const EClimate &e) {
        Errors.push_back({e.Kind, e.SurfaceName, e.Message(), {}});
    });
    waitForEnd();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Message, QString("Unassigned climate for \"Empty\"."));
    EXPECT_FALSE(QFileInfo::exists(path("Empty")));

    // An orientation that is no number: kind 3 naming the field.
    Climate->SetAzimut(QStringLiteral("south"));
    exportAndWait({3600}, {3});
    ASSERT_EQ(Errors.size(), 2u);
    EXPECT_EQ(Errors[1].Kind, 3);
    EXPECT_TRUE(Errors[1].Message.contains("Azimut"));
    EXPECT_TRUE(Errors[1].Message.endsWith("\rFor climate at surface \"South\"."));
    Climate->SetAzimut(QStringLiteral("0"));

    // A file that cannot be created: kind 0.
    QDir().mkpath(path("Blocked"));
    exportAndWait({3600}, {3}, QStringLiteral("Blocked"));
    ASSERT_EQ(Errors.size(), 3u);
    EXPECT_EQ(Errors[2].Kind, 0);
    EXPECT_TRUE(QFileInfo(path("Blocked")).isDir());

    // A climate without a time step, and an empty list of steps: kind 2.
    Fake->Values[133] = 0;
    exportAndWait({3600}, {3});
    Fake->Values.erase(133);
    exportAndWait({}, {3});
    ASSERT_EQ(Errors.size(), 5u);
    EXPECT_EQ(Errors[3].Kind, 2);
    EXPECT_EQ(Errors[4].Kind, 2);
    EXPECT_EQ(Failed, QStringList{"South"});

    // A climate the library cannot open raises at once; no thread starts.
    Climate->SetFilename(Env.Root + QStringLiteral("/missing.epw"));
    EXPECT_THROW(Climate->StartExport(0, QStringLiteral("South"), {3600}, {3}, 8, {}), EClimate);
    EXPECT_EQ(ClimateExporterCount(), 0);
}
