// The binding with the built climate library, compared with what the
// library's CSV tool prints for the same files; and a probe program run in
// folders with and without the library.
#include "QtPrinters.h"
#include "ClimateDataConnector.h"
#include "ClimateReaderExt.h"
#include "DateTime.h"
#include "FakeClimate.h"
#include "MessageOf.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace ravo;
namespace fs = std::filesystem;

namespace {

// The folder is set by the build; the tests append paths that begin with a slash.
const std::string kTestdata = RAVO_TESTDATA_DIR;

// The real entry points, and a table whose creation calls are recorded
// before they go to them.
struct Recorder {
    // The recording functions forward through this copy. Going through ClimateEntryPoints()
    // instead would reach the recording table again and recurse without end.
    TClimateEntryPoints Real;
    std::vector<std::string> Calls;
    // The parameters of the latest setClimateFile call, replaced by the next one.
    std::vector<double> FileParams;
    // Ids in the order of release, which the test of indoor and parent climates compares.
    std::vector<int> Finalized;
};
// The recording lambdas capture nothing, so they find their state through this function.
Recorder &recorder()
{
    static Recorder r;
    return r;
}

void installRecorder()
{
    // Static, so the copy is taken on the first call, while the table still holds the library's
    // functions. On later calls the table in use is already the recording one, and copying that
    // would make the recorder forward to itself.
    static const TClimateEntryPoints real = ClimateEntryPoints();
    Recorder &r = recorder();
    // Starts each test with empty records but the same real functions.
    r = Recorder{real, {}, {}, {}};
    // Entries that are not replaced below go straight to the library and leave no record.
    TClimateEntryPoints t = real;
    t.getParamInfo = [](const char *f, int *c, int *n) {
        recorder().Calls.push_back("getParamInfo");
        recorder().Real.getParamInfo(f, c, n);
    };
    t.getInfoToParam = [](const char *f, int p, int *c, double *v) {
        recorder().Calls.push_back("getInfoToParam");
        return recorder().Real.getInfoToParam(f, p, c, v);
    };
    t.setClimateFile = [](int *id, const char *f, int n, const double *p) {
        recorder().Calls.push_back("setClimateFile");
        // Copied during the call, because the array belongs to the caller and need not outlive it.
        recorder().FileParams.assign(p, p + n);
        return recorder().Real.setClimateFile(id, f, n, p);
    };
    t.setClimateDerivated = [](int *id, int parent, int type, int n, const double *p) {
        recorder().Calls.push_back("setClimateDerivated");
        return recorder().Real.setClimateDerivated(id, parent, type, n, p);
    };
    t.startCalcS = [](int id, int y, int m, int d, double h) {
        recorder().Calls.push_back("startCalcS");
        return recorder().Real.startCalcS(id, y, m, d, h);
    };
    t.finalizeClimateS = [](int id) {
        recorder().Finalized.push_back(id);
        return recorder().Real.finalizeClimateS(id);
    };
    ClimateEntryPoints() = t;
}

TDateTime start2001()
{
    TDateTime d = 0;
    TryEncodeDateTime({2001, 1, 1, 0, 0, 0, 0}, d);
    return d;
}

struct Row {
    double Pressure, Temperature, RelHumidity;
};

// The rows of climatecsv for a file (with its further arguments).
std::vector<Row> climatecsv(const std::vector<std::string> &args)
{
    // Runs the tool as a separate process, so its numbers come from the library without passing
    // through the binding.
    ravotest::ProcessResult r = ravotest::runProcess(CLIMATECSV_PATH, args);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed run
    // the rows are missing and expectSameRows reports the differing size.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<Row> rows;
    std::istringstream in(r.out);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cs(line);
        for (std::string cell; std::getline(cs, cell, ',');)
            cells.push_back(cell);
        // Columns 2, 3 and 4, counted from 0, are pressure, temperature and humidity. Shorter
        // lines are skipped; a cell that is no number makes std::stod throw.
        if (cells.size() >= 5)
            rows.push_back({std::stod(cells[2]), std::stod(cells[3]), std::stod(cells[4])});
    }
    return rows;
}

std::vector<Row> stepped(IClimateData &c, int steps)
{
    // The values before the first step form row 0, so 3 steps give 4 rows, as many as the tool
    // prints for "-n 3".
    std::vector<Row> rows{{c.GetPressure(), c.GetTemperature(), c.GetRelativeHumidity()}};
    for (int i = 0; i < steps; ++i) {
        c.Step(1);
        rows.push_back({c.GetPressure(), c.GetTemperature(), c.GetRelativeHumidity()});
    }
    return rows;
}

void expectSameRows(const std::vector<Row> &ours, const std::vector<Row> &tool)
{
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(ours.size(), tool.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // Compared exactly, without a tolerance: both sides come from the same library, and the
        // printed digits have to read back as the same double. The first difference ends the
        // comparison, so a long run does not report thousands of rows.
        ASSERT_EQ(ours[i].Temperature, tool[i].Temperature) << "step " << i;
        ASSERT_EQ(ours[i].RelHumidity, tool[i].RelHumidity) << "step " << i;
        ASSERT_EQ(ours[i].Pressure, tool[i].Pressure) << "step " << i;
    }
}

// Everything but the file, the shift and the humidity is neutral, so results can be compared with
// a plain run of the tool.
IPtr<IClimateData> outer(const QString &file, double shift, const QString &rh = QStringLiteral("0"))
{
    IPtr<IClimateData> c;
    CreateOuterClimateData(file, 0, 0, start2001(), 0, 0, 0, 0, {}, 0, 0, 0, 0, shift, 0, 0, 0, rh, 0, 0, c);
    return c;
}

class ClimateLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // missing library.
        ASSERT_TRUE(ClimateLibraryStatus().Loaded) << ClimateLibraryStatus().Reason.toStdString();
        installRecorder();
    }
};

TEST_F(ClimateLibrary, IsLoadedFromTheProgramsFolder)
{
    // /proc/self/exe is a link to the running program; canonical() resolves it to the real folder
    // before the comparison.
    EXPECT_EQ(fs::path(ClimateLibraryStatus().Path.toStdString()).parent_path(),
              fs::canonical("/proc/self/exe").parent_path());
    // The sum comes to about 1.6632e-4.
    EXPECT_DOUBLE_EQ(ClimateLib::getMGR(0, 6, 1, 0),
                     1.25997880555555e-04 + 2 * 1.25997880555555e-05 + 1.51197456666667e-05);
}

TEST_F(ClimateLibrary, HourlyFileWithAShiftStepsAsTheCsvTool)
{
    const std::string file = kTestdata + "/climate/hourly3.rac";
    IPtr<IClimateData> c = outer(QString::fromStdString(file), 2);
    ASSERT_TRUE(c);
    const std::vector<Row> rows = stepped(*c, 3);
    std::vector<double> temperatures;
    for (const Row &r : rows)
        temperatures.push_back(r.Temperature);
    // Without the shift of 2 these are 1, 2, 3 and 1 again, so the last step also covers the
    // return to the first value.
    EXPECT_EQ(temperatures, (std::vector<double>{3, 4, 5, 3}));
    // The shift is the sixth number after "-p", the same position 5 at which the binding hands it
    // over.
    expectSameRows(rows, climatecsv({"-p", "0,0,0,0,0,2", "-n", "3", file}));
    EXPECT_EQ(c->GetObject()->StepCount, 3);
    EXPECT_EQ(c->GetDateText(), QStringLiteral("2001-01-01 03:00:00"));
}

TEST_F(ClimateLibrary, ShiftWithADecimalCommaThroughTheConnector)
{
    InitClimateDataConnector({});
    IPtr<TFakeClimate> d = MakeFakeClimate();
    d->FileName = QString::fromStdString(kTestdata + "/climate/hourly3.rac");
    // Read as 1.5: the first value 1 becomes 2.5, and the next one, 2, becomes 3.5.
    d->TempShift = QStringLiteral("1,5");
    d->Surface.StartDate = start2001();
    IPtr<IClimateData> c;
    ConvertClimateHook()(d.get(), c);
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->GetTemperature(), 2.5);
    c->Step(1);
    EXPECT_DOUBLE_EQ(c->GetTemperature(), 3.5);
}

TEST_F(ClimateLibrary, ShortLineIsReportedWithItsDataLine)
{
    const QString file = QString::fromStdString(kTestdata + "/climate/shortline.rac");
    EXPECT_EQ(MessageOf([&] { outer(file, 0); }),
              QStringLiteral("Number of columns do not match\n%1,\ndata line 3.").arg(file));
    EXPECT_EQ(recorder().Finalized.size(), 1u);  // the climate is released again
}

TEST_F(ClimateLibrary, UnknownExtensionNeverReachesTheLibrary)
{
    const std::string dir = ravotest::makeTempDir("binding-ext");
    // The content is that of a file which loads under its own name, so the extension is the one
    // reason for the refusal.
    fs::copy_file(kTestdata + "/climate/hourly3.rac", dir + "/hourly3.txt");
    EXPECT_EQ(MessageOf([&] { outer(QString::fromStdString(dir + "/hourly3.txt"), 0); }),
              QStringLiteral("The type of the selected climate file is not supported"));
    EXPECT_TRUE(recorder().Calls.empty());
}

TEST_F(ClimateLibrary, WetHumidityReachesTheLibraryAsAFraction)
{
    const QString file = QString::fromStdString(kTestdata + "/climate/weather.wet");
    IPtr<IClimateData> c = outer(file, 0, QStringLiteral("65,5"));
    ASSERT_TRUE(c);
    // Checked first, because position 12 is read next. The text "65,5" is a percentage and arrives
    // as 65.5 / 100 = 0.655.
    ASSERT_EQ(recorder().FileParams.size(), 15u);
    EXPECT_DOUBLE_EQ(recorder().FileParams[12], 0.655);
    EXPECT_EQ(c->GetFileType(), 1);
    // The accepted file above has already recorded a setClimateFile call; without clearing, the
    // count below would be 1.
    recorder().Calls.clear();
    EXPECT_EQ(MessageOf([&] { outer(file, 0, QStringLiteral("101")); }),
              QStringLiteral("Unable to read Relative Humidity \"101\""));
    EXPECT_EQ(std::count(recorder().Calls.begin(), recorder().Calls.end(), "setClimateFile"), 0);
}

TEST_F(ClimateLibrary, HumidityClassOverTheEpwYearStepsAsTheCsvTool)
{
    const std::string file = kTestdata + "/weather/tmy_45.000_8.000_2005_2023.epw";
    InitClimateDataConnector({});
    IPtr<TFakeClimate> d = MakeFakeClimate();
    d->IndoorDefinition = true;
    d->DerivedIndoor = true;
    d->IndoorKind = ikTC89;
    d->TC89Choice = 2;
    d->FileName = QString::fromStdString(file);
    d->Surface.StartDate = start2001();
    IPtr<IClimateData> c;
    ConvertClimateHook()(d.get(), c);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->IsIndoor(), 1);
    // 365 days of 24 hours. With the starting row 8761 rows are compared.
    const int hours = 8760;
    // The text after "-i" is the model type 1 followed by the parameters of TC89 choice 2: 4, then
    // a count of 4 with its pairs for humidity, then a count of 4 with its pairs for temperature.
    expectSameRows(stepped(*c, hours),
                   climatecsv({"-n", std::to_string(hours), "-i",
                               "1,4,4,-20,0.25,-10,0.25,20,0.55,30,0.55,4,-20,20,10,20,20,25,30,25", file}));

    // The indoor climate goes before the outdoor climate it is made from.
    const int indoor = Supports<IClimateDataExt>(c)->GetClimateId();
    // Both ids are read while the objects exist. The pointers from Supports are temporaries that
    // end with their statement, so c holds the last reference when it is reset.
    const int parent = Supports<IClimateDataExt>(c->GetObject()->Parent)->GetClimateId();
    recorder().Finalized.clear();
    c.reset();
    EXPECT_EQ(recorder().Finalized, (std::vector<int>{indoor, parent}));
}

// The probe -------------------------------------------------------------------

std::string copyProbe(const std::string &dir)
{
    // Each folder gets its own copy, because the library is looked for beside the program that
    // runs.
    const std::string probe = dir + "/climatebinding_probe";
    fs::copy_file(PROBE_PATH, probe);
    fs::permissions(probe, fs::perms::owner_all);
    return probe;
}

TEST(ClimateBindingProbe, IsNotLinkedToTheLibrary)
{
    ravotest::ProcessResult r = ravotest::runProcess("/usr/bin/ldd", {PROBE_PATH});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Finding libc first shows that ldd really listed the dependencies; otherwise the missing name
    // below would prove nothing.
    EXPECT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libravoclimate"), std::string::npos) << r.out;
}

TEST(ClimateBindingProbe, TheSameProgramWithAndWithoutTheLibrary)
{
    const std::string hourly = kTestdata + "/climate/hourly3.rac";
    const std::string with = ravotest::makeTempDir("probe-with");
    const std::string without = ravotest::makeTempDir("probe-without");
    fs::copy_file(RAVOCLIMATE_PATH, with + "/libravoclimate.so");

    ravotest::ProcessResult ok = ravotest::runProcess(copyProbe(with), {hourly, "2", "3"}, with);
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
    EXPECT_NE(ok.out.find("library: loaded " + with + "/libravoclimate.so"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("temperatures: 3 4 5 3\n"), std::string::npos) << ok.out;

    // The copy stays in this folder, and the two runs further down start it from there by its
    // path.
    ravotest::ProcessResult missing = ravotest::runProcess(copyProbe(without), {hourly, "2", "3"}, without);
    EXPECT_EQ(missing.exitCode, 1) << missing.out << missing.err;
    EXPECT_NE(missing.out.find("getMGR: 0\n"), std::string::npos) << missing.out;  // wrappers answer 0
    EXPECT_NE(missing.out.find("error: The climate library libravoclimate.so could not be loaded"), std::string::npos)
        << missing.out;
    EXPECT_NE(missing.out.find(without + "/libravoclimate.so does not exist"), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("cannot open shared object file"), std::string::npos) << missing.out;

    // Found by name through the search path...
    ravotest::ProcessResult byName = ravotest::runProcess(without + "/climatebinding_probe", {hourly, "2", "3"},
                                                          without, {"LD_LIBRARY_PATH=" + with});
    EXPECT_EQ(byName.exitCode, 0) << byName.out;
    EXPECT_NE(byName.out.find("library: loaded " + with + "/libravoclimate.so"), std::string::npos) << byName.out;

    // ...but never from the current folder, whatever the search path says.
    ravotest::ProcessResult here = ravotest::runProcess(without + "/climatebinding_probe", {hourly, "2", "3"}, with,
                                                        {"LD_LIBRARY_PATH=."});
    // The current folder does hold the library and the search path names it as ".", so the failure
    // comes from the rule against that folder and not from an absent file.
    EXPECT_EQ(here.exitCode, 1) << here.out;
    EXPECT_NE(here.out.find("lies in the current folder, which is not searched"), std::string::npos) << here.out;
}

} // namespace
