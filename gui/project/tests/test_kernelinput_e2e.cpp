// From a construction to a kernel run: a wall of two materials with an
// outdoor surface on a real weather file, an adiabatic top and bottom and an
// indoor surface.  The kernel input and the climate files are written, the
// kernel runs, and its result file (read by h5py) follows the steps; an
// initial temperature field from a file is taken as it is.
#include "DateTime.h"
#include "KernelInputFixture.h"
#include "MessageDialogs.h"
#include "TClimateExporter.h"
#include "paramwriter.h"
#include "runprocess.h"

#include <QFileInfo>

#include <sstream>

using namespace ravo;
using namespace kitest;

namespace {

const QString kWeather = QStringLiteral(RAVO_TESTDATA_DIR "/weather/tmy_45.000_8.000_2005_2023.epw");

// The wall of the fixture with its surfaces: left outdoors on the weather
// file, right indoors, top and bottom closed.
void makeWall(TConstruction &c)
{
    c.setCells(2, 2, 1, 1);
    for (int k : {1, 3})
        c.Surfaces[static_cast<std::size_t>(k)]->SetOutletBoundary(1);
    c.Surfaces[0]->SetName(QStringLiteral("Outdoor wall"));
    IPtr<IRavoClimate> outdoor = RavoClimateOf(c.Surfaces[0].get());
    outdoor->SetFilename(kWeather);
    outdoor->SetAzimut(QStringLiteral("0"));
    outdoor->SetInclination(QStringLiteral("90"));
    IPtr<IRavoClimate> indoor = RavoClimateOf(c.Surfaces[2].get());
    indoor->SetFilename(kWeather);
    indoor->SetConstructionSideType(1);
    indoor->SetClimateType(3);
}

// Exports the climates of the surfaces that need them for the steps.
void exportClimates(TConstruction &c, const std::vector<std::int64_t> &steps, const std::vector<std::int64_t> &counts)
{
    QStringList errors;
    for (int k : {0, 2}) {
        ICFDOuterFace &f = *c.Surfaces[static_cast<std::size_t>(k)];
        RavoClimateOf(&f)->StartExport(c.Numerics->GetStartDate(), f.GetName(), steps, counts, 8,
                                       [&errors](const EClimate &e) { errors.append(e.Message()); });
    }
    bool ended = false;
    WhenClimateExportsEnded([&](const QStringList &) { ended = true; });
    ASSERT_TRUE(WaitFor([&] { return ended; }));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

ravotest::ProcessResult runKernel(const TTestCache &env)
{
    return ravotest::runProcess(V2DCORE_PATH, {"input.dat"}, env.Cache.toStdString(),
                                {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2", "OMP_WAIT_POLICY=passive"});
}

// A data set of the result file as numbers (flattened).
std::vector<double> resultSet(const TTestCache &env, const char *expression)
{
    const ravotest::ProcessResult h5 = ravotest::runProcess(
        "/usr/bin/python3",
        {"-c",
         std::string("import h5py, sys\nf = h5py.File(sys.argv[1], 'r')\nprint(' '.join(repr(float(v)) for v in ") +
             expression + "))\n",
         (env.Cache + QStringLiteral("ravo2dresult.kvd")).toStdString()});
    EXPECT_EQ(h5.exitCode, 0) << h5.err;
    std::vector<double> v;
    std::istringstream in(h5.out);
    for (double d = 0; in >> d;)
        v.push_back(d);
    return v;
}

// An initial-field file on the construction's grid with the value
// 5 + i + j / 4 in cell (i, j); values receives them in the order of the
// result file's cells (rows of x).
QByteArray initialField(TConstruction &c, std::vector<double> &values)
{
    IGrid1D &gx = *c.Path().Grid->GetXGrid(), &gy = *c.Path().Grid->GetYGrid();
    const int n = gx.GetTotalElements(), m = gy.GetTotalElements();
    QByteArray text = QByteArray::number(n) + ' ' + QByteArray::number(m) + "\r\n";
    for (IGrid1D *g : {&gx, &gy}) {
        for (int i = 0; i <= g->GetTotalElements(); ++i)
            text += QByteArray::number(g->GetNode(i) / 1000, 'g', 17) + ' ';
        text += "\r\n";
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            text += QByteArray::number(5 + i + j / 4.0) + ' ';
    text += "\r\n";
    values.clear();
    for (int j = 1; j <= m; ++j)
        for (int i = 1; i <= n; ++i)
            values.push_back(5 + i + j / 4.0);
    return text;
}

bool writeInput(TConstruction &c)
{
    TV2DInput w;
    w.SetPath(&c.Path());
    w.SetGrid(c.Path().Grid.get());
    w.SetNumerics(c.Numerics.get());
    QString error;
    w.OnError = [&](TV2DInput &, const Exception &e) { error = e.Message(); };
    const bool ok = w.Execute();
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

} // namespace

TEST(KernelInputEndToEnd, AWallRunsOnTheWeatherFileWithConstantStepsAndASeries)
{
    ASSERT_TRUE(ClimateLibraryStatus().Loaded) << ClimateLibraryStatus().Reason.toStdString();
    TestApplication();
    struct TCase {
        const char *name;
        QByteArray series;  // empty: a constant step of an hour
        std::vector<std::int64_t> steps, counts;
        std::vector<double> times;  // the ends of the steps [h]
    };
    const TCase cases[] = {
        {"constant", {}, {3600}, {6}, {1, 2, 3, 4, 5, 6}},
        {"series", "3*1800\r\n3600\r\n", {1800, 3600}, {3, 1}, {0.5, 1, 1.5, 2.5}},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.name);
        TConstruction c({"Brick", "Concrete"});
        makeWall(c);
        if (k.series.isEmpty()) {
            c.Numerics->SetTimestepCount(QStringLiteral("6"));
        } else {
            writeCacheFile(c.Env.Cache, QStringLiteral("dt.txt"), k.series);
            c.Numerics->SetConstTimestep(false);
            c.Numerics->SetTimestepFile(QStringLiteral("dt.txt"));
            c.Numerics->SetConstTimestepCount(false);
            c.Numerics->SetTimestepFileCount(QStringLiteral("mdt_mod.dat"));
        }
        ASSERT_TRUE(writeInput(c));
        exportClimates(c, k.steps, k.counts);
        EXPECT_TRUE(QFileInfo::exists(c.Env.Cache + QStringLiteral("Outdoor_wall.bcli")));
        EXPECT_TRUE(QFileInfo::exists(c.Env.Cache + QStringLiteral("right.bcli")));
        const ravotest::ProcessResult r = runKernel(c.Env);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        std::vector<double> times = resultSet(c.Env, "f['results/time'][:]");
        if (!times.empty() && times.front() == 0)
            times.erase(times.begin());
        EXPECT_EQ(times, k.times);
        // Two materials side by side, 4 x 2 cells each.
        const std::vector<double> cls = resultSet(c.Env, "f['assembly']['cls'][:].flatten()");
        EXPECT_EQ(std::count(cls.begin(), cls.end(), 1.0), 8);
        EXPECT_EQ(std::count(cls.begin(), cls.end(), 2.0), 8);
    }
}

TEST(KernelInputEndToEnd, AnInitialTemperatureFieldIsTakenCellByCell)
{
    ASSERT_TRUE(ClimateLibraryStatus().Loaded) << ClimateLibraryStatus().Reason.toStdString();
    TestApplication();
    TConstruction c({"Brick", "Concrete"});
    makeWall(c);
    c.Numerics->SetTimestepCount(QStringLiteral("1"));
    std::vector<double> expected;
    // The file on the grid of the construction, a temperature of its own
    // for every cell (x index outer).
    writeCacheFile(c.Env.Cache, QStringLiteral("temperature.txt"), initialField(c, expected));
    c.Numerics->SetThetaInitialFile(QStringLiteral("temperature.txt"));
    ASSERT_TRUE(writeInput(c));
    exportClimates(c, {3600}, {1});
    const ravotest::ProcessResult r = runKernel(c.Env);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("differs"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("differs"), std::string::npos) << r.err;
    const std::vector<double> times = resultSet(c.Env, "f['results/time'][:]");
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front(), 0);
    const std::vector<double> first = resultSet(c.Env, "f['results/teta'][0].flatten()");
    EXPECT_EQ(first, expected);
}
