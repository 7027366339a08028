// The export of surface climates with the built climate library: a real
// weather year written for an outer and an indoor surface in parallel, read
// back with the kernel's reader and compared with what the library's CSV
// tool gives for every step; then the kernel runs on the exported file.
#include "DateTime.h"
#include "ModelTestEnv.h"
#include "TClimateExporter.h"
#include "climatefile.h"
#include "paramwriter.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <numbers>
#include <sstream>

using namespace ravo;

namespace {

// The same weather file goes to both surfaces and to the CSV tool, so a difference in a record
// can't come from the input.
const std::string kWeather = std::string(RAVO_TESTDATA_DIR) + "/weather/tmy_45.000_8.000_2005_2023.epw";
// 365 days of 24 hours. It is the number of exported steps, of CSV rows and of records read back,
// so these stay in step only if the year starting at the export's start date has no leap day.
constexpr int kYearHours = 8760;

// The parameters the binding hands to the library for each file it opens.
std::vector<std::vector<double>> &fileParams()
{
    static std::vector<std::vector<double>> p;
    return p;
}

// Puts a wrapper around the library's setClimateFile that notes the parameters and then forwards
// the call. It has to run before an export starts, because only calls made through the replaced
// table are noted. The two statics keep the table found at the first call, so a further call wraps
// the real function again and not the wrapper.
void recordFileParams()
{
    static const TClimateEntryPoints real = ClimateEntryPoints();
    static int (*const setClimateFile)(int *, const char *, int, const double *) = real.setClimateFile;
    TClimateEntryPoints t = real;
    // A lambda without captures is needed to stand in for a plain function pointer. It can still
    // reach setClimateFile because that is static. The n values are copied at once, so the list
    // doesn't depend on how long the caller keeps p.
    t.setClimateFile = [](int *id, const char *f, int n, const double *p) {
        fileParams().emplace_back(p, p + n);
        return setClimateFile(id, f, n, p);
    };
    ClimateEntryPoints() = t;
    fileParams().clear();
}

std::string exact(double v)
{
    // Seventeen significant digits bring any double back unchanged when parsed. With fewer, the
    // tool could compute with slightly other parameters than the export and the exact comparison
    // would fail.
    return QString::number(v, 'g', 17).toStdString();
}

std::string joined(const std::vector<double> &values)
{
    // Commas go only between values: {1, 0.5} gives "1,0.5" and an empty list gives an empty
    // string.
    std::string s;
    for (double v : values)
        s += (s.empty() ? "" : ",") + exact(v);
    return s;
}

// The rows of climatecsv: relative humidity, temperature and, with an
// orientation, the sum of the three short-wave outputs.
struct TCsvRow {
    double RelHumidity, Temperature, ShortWave;
};
// Runs the CSV tool and turns its standard output into rows. A failed run is reported without
// stopping here; the callers' check of the row count ends the test then.
std::vector<TCsvRow> climatecsv(const std::vector<std::string> &args)
{
    const ravotest::ProcessResult r = ravotest::runProcess(CLIMATECSV_PATH, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<TCsvRow> rows;
    std::istringstream in(r.out);
    std::string line;
    // The first line is the heading; its cells would make std::stod throw.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<double> cells;
        std::stringstream cs(line);
        for (std::string cell; std::getline(cs, cell, ',');)
            cells.push_back(std::stod(cell));
        // Column 4 is the humidity and column 3 the temperature, so the order is turned round
        // here. Columns 5 to 7 are summed only if the row has at least eight cells; otherwise the
        // short-wave value is 0. A row too short for at() throws.
        rows.push_back({cells.at(4), cells.at(3), cells.size() > 7 ? cells[5] + cells[6] + cells[7] : 0});
    }
    return rows;
}

// Reads the records one after the other with next(), so the k-th entry belongs to the k-th
// exported step.
std::vector<v2d::ClimateFile::Record> kernelRecords(const QString &path, int count)
{
    v2d::ClimateFile file(path.toStdString(), "climate file");
    std::vector<v2d::ClimateFile::Record> records;
    for (int i = 0; i < count; ++i)
        records.push_back(file.next());
    return records;
}

} // namespace

TEST(ClimateExportWithTheLibrary, WritesAWeatherYearAsTheLibraryGivesIt)
{
    ASSERT_TRUE(ClimateLibraryStatus().Loaded) << ClimateLibraryStatus().Reason.toStdString();
    TestApplication();
    TTestCache env;
    recordFileParams();
    const QString weather = QString::fromStdString(kWeather);
    TDateTime start = 0;
    // 2001 is no leap year, so 8760 hourly steps end with 31 December.
    ASSERT_TRUE(TryEncodeDateTime({2001, 1, 1, 0, 0, 0, 0}, start));

    IPtr<TRavoClimate> south(MakeObj<TRavoClimate>());
    south->SetFilename(weather);
    south->SetAzimut(QStringLiteral("0"));
    south->SetInclination(QStringLiteral("90"));
    IPtr<TRavoClimate> indoor(MakeObj<TRavoClimate>());
    indoor->SetFilename(weather);
    indoor->SetConstructionSideType(1);
    indoor->SetClimateType(3);  // EN 15026, normal moisture load

    QStringList errors;
    auto onError = [&errors](const EClimate &e) { errors.append(e.Message()); };
    // Both exports are started before either is waited for, so they can overlap. Each gets one
    // step length of 3600 s and one count of 8760 steps.
    south->StartExport(start, QStringLiteral("South wall"), {3600}, {kYearHours}, 8, onError);
    indoor->StartExport(start, QStringLiteral("Indoor"), {3600}, {kYearHours}, 8, onError);
    bool ended = false;
    QStringList failed;
    // The callback writes to locals by reference; the wait below keeps them alive until it has
    // run.
    WhenClimateExportsEnded([&](const QStringList &f) {
        ended = true;
        failed = f;
    });
    ASSERT_TRUE(WaitFor([&] { return ended; }));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(failed.isEmpty());
    // One opened file for each surface. This also guards the indices 0 and 1 used below, which
    // take the files to be opened in the order the exports were started.
    ASSERT_EQ(fileParams().size(), 2u);

    const QString southFile = env.Cache + QStringLiteral("South_wall.bcli");
    const QString indoorFile = env.Cache + QStringLiteral("Indoor.bcli");
    // 245280 bytes are 8760 steps of 28 bytes.
    ASSERT_EQ(QFileInfo(southFile).size(), 245280);
    ASSERT_EQ(QFileInfo(indoorFile).size(), 245280);

    // The tool is given 8759 and must return 8760 rows, as the start time has a row of its own.
    const std::string steps = std::to_string(kYearHours - 1);
    // The orientation repeats the south surface in radians: azimuth 0, and an inclination of 90
    // degrees as pi / 2. The 0 and 0.07 are the rain factors that a surface has by default.
    const std::vector<TCsvRow> outdoor =
        climatecsv({"-p", joined(fileParams()[0]), "-s", "2001,1,1,0", "-n", steps, "-o",
                    "0," + exact(std::numbers::pi / 2) + ",0," + exact(0.07), kWeather});
    const std::vector<TCsvRow> inside =
        climatecsv({"-p", joined(fileParams()[1]), "-s", "2001,1,1,0", "-n", steps, "-i", "1,1", kWeather});
    ASSERT_EQ(outdoor.size(), static_cast<std::size_t>(kYearHours));
    ASSERT_EQ(inside.size(), static_cast<std::size_t>(kYearHours));

    const auto south_ = kernelRecords(southFile, kYearHours);
    const auto indoor_ = kernelRecords(indoorFile, kYearHours);
    double shortWaveSum = 0;
    for (int k = 0; k < kYearHours; ++k) {
        const auto &r = south_[static_cast<std::size_t>(k)];
        const TCsvRow &c = outdoor[static_cast<std::size_t>(k)];
        // The tool's doubles are narrowed to float before comparing, because the records hold
        // floats. After that the values must be equal, without a tolerance.
        ASSERT_EQ(r[0], static_cast<float>(c.RelHumidity)) << "record " << k;
        ASSERT_EQ(r[1], static_cast<float>(c.Temperature)) << "record " << k;
        ASSERT_EQ(r[2], static_cast<float>(c.ShortWave)) << "record " << k;
        // Without this sum the comparison would also pass if both sides gave no radiation at all.
        shortWaveSum += r[2];
        const auto &i = indoor_[static_cast<std::size_t>(k)];
        ASSERT_EQ(i[0], static_cast<float>(inside[static_cast<std::size_t>(k)].RelHumidity)) << "record " << k;
        ASSERT_EQ(i[1], static_cast<float>(inside[static_cast<std::size_t>(k)].Temperature)) << "record " << k;
    }
    EXPECT_GT(shortWaveSum, 0);  // the sun shines on the south wall
    // Step 4000 is 166 days and 16 hours after the start, the afternoon of 16 June. The two files
    // must differ there, which fails if both surfaces were written with the same climate.
    EXPECT_NE(south_[4000], indoor_[4000]);

    // The kernel runs a week on the exported file.
    const std::string run = ravotest::makeTempDir("export-run");
    // The copy lies in the run directory because the kernel is started there and the boundary
    // names the file without a path.
    ravotest::writeFile(run + "/South_wall.bcli", ravotest::readFile(southFile.toStdString()));
    ravotest::ParamModel m;
    // Four grid lines one way and two the other give a single row of three cells, all of material
    // 1. The west side uses the first entry of boundaries, the climate, and the east side the
    // second, the closed one.
    m.setGrid({0, 0.1, 0.2, 0.3}, {0, 1});
    m.setCells({"111"}, {.west = 1, .east = 2});
    m.boundaries = {ravotest::climateBoundary("South_wall.bcli"), ravotest::closedBoundary()};
    m.materials = {ravotest::ParamMaterial{}};
    // 168 steps of 3600 s are seven days, well inside the exported year.
    m.nsteps = 168;
    m.dt = 3600;
    ravotest::writeParamFile(run + "/input.dat", m);
    const ravotest::ProcessResult r =
        ravotest::runProcess(V2DCORE_PATH, {"input.dat"}, run, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The blanks belong to the searched text: the kernel pads its step numbers, so another field
    // width would break this match.
    EXPECT_NE(r.err.find("time step no.    168 /     168"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("calculation finished"), std::string::npos) << r.err;
}
