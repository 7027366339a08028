// The built kernel reads its parameter file: the fixtures go through, and
// every fault of a file stops the run with a message naming the file.
#include "kernelfixtures.h"
#include "paramwriter.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

using ravotest::ParamModel;
using ravotest::runProcess;

namespace {

const std::string kV2dcore = V2DCORE_PATH;
const std::string kTestdata = RAVO_TESTDATA_DIR;

// A copy of a fixture folder in a fresh temporary folder.
std::string copyFixture(const std::string &name)
{
    std::string dir = ravotest::makeTempDir("v2dinput");
    // Copying a folder onto an existing one puts its contents straight into dir, so the parameter
    // file becomes dir/input.dat, without a level called name. The tests damage this copy, and the
    // fixture itself stays as it is for the next case.
    std::filesystem::copy(kTestdata + "/kernel/" + name, dir, std::filesystem::copy_options::recursive);
    return dir;
}

// Replaces the first line of text that starts with prefix by line.
std::string replaceLine(std::string text, const std::string &prefix, const std::string &line)
{
    // The newline in the search text ties prefix to the start of a line; it also means that the
    // very first line of a text is never found.
    std::size_t p = text.find("\n" + prefix);
    // A prefix that no longer matches has to end the test here. Otherwise the undamaged text would
    // go to the kernel and the case would fail for a misleading reason.
    if (p == std::string::npos)
        throw std::runtime_error("no line starts with " + prefix);
    // p is the newline before the line, so p + 1 is its first character and e the carriage return
    // after its last. Only what lies between is replaced: the line end stays, and with it the line
    // numbers that the messages quote. The text must therefore use CRLF line ends.
    std::size_t e = text.find("\r\n", p + 1);
    return text.replace(p + 1, e - p - 1, line);
}

} // namespace

TEST(V2dcoreInput, FixturesAreRead)
{
    for (const char *name : {"heatonly", "allbranches"}) {
        const std::string dir = copyFixture(name);
        auto r = runProcess(kV2dcore, {dir + "/input.dat"});
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
        // The title comes from the model in kfix and not from the copied file, so a fixture and
        // its model have to carry the same title.
        const std::string title = std::string(name) == "heatonly" ? kfix::heatOnlyModel().title
                                                                  : kfix::allBranchesModel().title;
        const std::string head = " workingdirectory: " + dir + "/\n inputfile: " + dir + "/input.dat\n " + title + "\n";
        // The three lines must open the error stream in this order; whatever follows them is only
        // searched for the word "error".
        EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
        EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
    }
}

TEST(V2dcoreInput, FaultsStopWithTheFileNamed)
{
    // One fault and the message it must cause. The steps run in the order of the fields: change
    // alters the model, edit the text written from it, and missing names a file to delete at the
    // end. A null function or an empty name skips its step. Cases that leave out climate get a
    // file with one default record.
    struct Case {
        const char *name;
        std::function<void(ParamModel &)> change;        // on the description
        std::function<std::string(std::string)> edit;    // on the written text
        std::string missing;                             // a file removed after writing
        std::string fileNamed;                           // the file the message names
        std::string fragment;                            // and what it says
        std::vector<ravotest::ClimateRecord> climate = {ravotest::ClimateRecord{}}; // west.bcli
    };
    // Both helpers only convert a lambda to the function type of its field. In the table they show
    // at a glance whether a case alters the model or the written text.
    auto model = [](auto f) { return std::function<void(ParamModel &)>(f); };
    auto text = [](auto f) { return std::function<std::string(std::string)>(f); };
    // The fragments are parts of messages, cut off before details such as a line number where
    // these do not matter. The unaltered model has two boundaries and one material, so boundary 3
    // and material 2 are the first numbers that do not exist. In the last case a record takes 28
    // bytes, which puts record 2 at bytes 28 to 55; record 1 is sound, so the check has to go past
    // the first record.
    const Case cases[] = {
        {"truncated copy", nullptr, text([](std::string t) { return t.substr(0, t.size() / 2); }), "", "input.dat",
         "the file ends after line"},
        {"letter in an integer field", nullptr,
         text([](std::string t) { return replaceLine(t, "24 100 ", "24 1O0 2 2 2 2 1 10 0 0 F"); }), "",
         "input.dat", "line 4: maxit: \"1O0\" is not an integer"},
        {"decimal point in an integer field", nullptr,
         text([](std::string t) { return replaceLine(t, "24 100 ", "24.0 100 2 2 2 2 1 10 0 0 F"); }), "",
         "input.dat", "nsteps: \"24.0\" has a decimal point"},
        {"40000 in a 2-byte field", nullptr,
         text([](std::string t) { return replaceLine(t, "2  1 #number", "40000  1 #number of surface conditions"); }),
         "", "input.dat", "nb: \"40000\" does not fit a 2-byte integer"},
        {"missing climate file", nullptr, nullptr, "west.bcli", "west.bcli",
         "the climate file of boundary 1 cannot be opened"},
        {"missing step-length series", model([](ParamModel &m) { m.dtname = "dt.dat"; }), nullptr, "", "dt.dat",
         "the step-length series cannot be opened"},
        {"missing repeat-count series", model([](ParamModel &m) { m.cntname = "mdt.dat"; }), nullptr, "",
         "mdt.dat", "the repeat-count series cannot be opened"},
        {"grid too small", model([](ParamModel &m) {
             // The single y position makes the kernel count nj as 2, one below the least it
             // accepts.
             m.setGrid({0.0, 0.1, 0.2, 0.3}, {0.0});
         }),
         nullptr, "", "input.dat", "nj: 2: the grid needs at least 3 positions along y"},
        {"monitor outside the grid", model([](ParamModel &m) { m.monitors = {{3, 2}, {6, 2}}; }), nullptr, "",
         "input.dat", "monitor position 2, line"},
        {"material number beyond nmat", model([](ParamModel &m) { m.cell(m.ks, 3, 2) = 2; }), nullptr, "",
         "input.dat", "material 2 of cell (3, 2) does not exist (1 materials)"},
        {"boundary number beyond nb", model([](ParamModel &m) { m.cell(m.bvx, 5, 2) = 3; }), nullptr, "",
         "input.dat", "bvx of cell (5, 2) is 3, but there are only 2 boundaries"},
        {"source boundary beyond nb", model([](ParamModel &m) {
             // The other members of the source keep their defaults, so the boundary number is the
             // fault that the message has to name. The message counts sources from 1.
             ravotest::ParamSource q;
             q.boundary = 3;
             q.value = 0.5;
             m.sources = {q};
         }),
         nullptr, "", "input.dat", "source 1, boundary, line"},
        {"negative count", model([](ParamModel &m) { m.materials.clear(); }),
         text([](std::string t) { return replaceLine(t, "0 # Number of materials", "-1 # Number of materials"); }),
         "", "input.dat", "nmat: -1: a count cannot be negative"},
        {"no conductivity point", model([](ParamModel &m) { m.materials[0].lambdax.clear(); }), nullptr, "",
         "input.dat", "material 1 (Brick), nlmbx"},
        {"coordinates not increasing", model([](ParamModel &m) {
             // The third position, 0.1, falls behind the second, 0.2. The message counts from 1
             // and so names x(3).
             m.x = {0.0, 0.2, 0.1, 0.3};
         }),
         nullptr, "", "input.dat", "x(3) = "},
        {"output name leaves the folder", model([](ParamModel &m) { m.outname = "../results"; }), nullptr, "",
         "input.dat", "output base name, line 2: \"../results\" is not a plain file name"},
        {"climate file name leaves the folder",
         model([](ParamModel &m) { m.boundaries[0].climname = "../west.bcli"; }), nullptr, "", "input.dat",
         "boundary 1, climate file name"},
        {"empty climate file name", model([](ParamModel &m) { m.boundaries[0].climname.clear(); }), nullptr, "",
         "input.dat", "the file name is empty"},
        {"series file name leaves the folder", model([](ParamModel &m) { m.series = {"../s.txt"}; }), nullptr, "",
         "input.dat", "\"../s.txt\" is not a plain file name"},
        {"unknown boundary kind", model([](ParamModel &m) { m.boundaries[1].bctype = 7; }), nullptr, "",
         "input.dat", "bctype: 7 is no boundary kind"},
        // Sizes that the file cannot back are refused before any memory is
        // taken for them.
        {"grid of 4000 x 4000 in the three-cell file", nullptr,
         text([](std::string t) { return replaceLine(t, "5 3 0", "4000 4000 0"); }), "", "input.dat",
         "x coordinates, line"},
        {"adaptive control of 2147483647 stages", nullptr,
         text([](std::string t) { return replaceLine(t, "24 100 ", "24 100 2 2 2 2 1 10 2 2147483647 F"); }), "",
         "input.dat", "time-step control stages: 2147483647: the time-step control has at most 100 stages"},
        {"2147483647 sources", nullptr,
         text([](std::string t) { return replaceLine(t, "0 # number of sources", "2147483647 # number of sources"); }),
         "", "input.dat", "source 1, kind"},
        {"climate record with a temperature that is not a number", nullptr, nullptr, "", "west.bcli",
         "record 2 (bytes 28 to 55): the air temperature (value 2) is not a finite number",
         {ravotest::ClimateRecord{}, ravotest::ClimateRecord{.te = std::numeric_limits<float>::quiet_NaN()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = ravotest::makeTempDir("v2dfault");
        // Each case starts from a new model, so no fault carries over into the next one.
        ParamModel m = kfix::heatOnlyModel();
        if (c.change)
            c.change(m);
        std::string t = m.text();
        if (c.edit)
            t = c.edit(t);
        ravotest::writeFile(dir + "/input.dat", t);
        ravotest::writeClimateFile(dir + "/west.bcli", c.climate);
        // This has to come after the climate file is written, or the file would be back before the
        // run. The missing series files need no removal, because nothing here writes them.
        if (!c.missing.empty())
            std::filesystem::remove(dir + "/" + c.missing);
        auto r = runProcess(kV2dcore, {dir + "/input.dat"});
        // Exit code 2 stands for refused input; a run that starts and then fails to converge ends
        // with 3, as the next test expects.
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // The full path shows which file is blamed, so a climate fault reported against input.dat
        // would fail. The fragment is looked for separately, anywhere in the stream.
        EXPECT_NE(r.err.find(" fatal input error: " + dir + "/" + c.fileNamed + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
}

// Values that are finite but far outside any climate or material make the
// physics give values that are not numbers.  The material lookups stay
// inside their tables (most of them have one point) and the run ends as a
// failed iteration, never by a crash or a read past a table.
TEST(V2dcoreInput, AbsurdValuesEndTheRunAsAFailedIteration)
{
    // Here the damage is done to the files of a copied fixture, through its folder, and not to a
    // model.
    struct Case {
        const char *name;
        std::function<void(const std::string &dir)> damage;
    };
    // Replaces the first occurrence of from in the file. ASSERT_NE leaves only this lambda, which
    // has to return void for it: if the text is not found, the test is marked as failed, but the
    // case still runs with the file unchanged.
    const auto edit = [](const std::string &path, const std::string &from, const std::string &to) {
        std::string t = ravotest::readFile(path);
        const std::size_t at = t.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        ravotest::writeFile(path, t.replace(at, from.size(), to));
    };
    const Case cases[] = {
        {"climate temperature 3e38",
         [](const std::string &dir) {
             // 3e38 is below the largest float, about 3.4e38. It is therefore a finite number and
             // passes the check that refuses a NaN in the climate file.
             std::string b = ravotest::readFile(dir + "/west.bcli");
             const float big = 3e38f;
             // Byte 4 is where the second 4-byte value of the first record starts, the air
             // temperature. The file is changed in place and keeps its length.
             std::memcpy(&b[4], &big, 4);
             ravotest::writeFile(dir + "/west.bcli", b);
         }},
        {"vapour diffusion resistance 0",
         [&](const std::string &dir) {
             // The pattern spans two tables of one point each, one after the other, and sets the
             // value of both from 10 to 0. It depends on the exact number format and the CRLF line
             // ends of the fixture.
             edit(dir + "/input.dat", "1\r\n0.000E+000 1.00000E+001\r\n1\r\n0.000E+000 1.00000E+001",
                  "1\r\n0.000E+000 0.00000E+000\r\n1\r\n0.000E+000 0.00000E+000");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = copyFixture("allbranches");
        c.damage(dir);
        auto r = runProcess(kV2dcore, {dir + "/input.dat"}, dir, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
        // Code 3 shows that the input was accepted and the calculation itself gave up; a refusal
        // while reading would end with 2.
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_NE(r.err.find(" *** terminated -- "), std::string::npos) << r.err;
    }
}

// An initial field holds values of its quantity: anything else stops the run
// before its first step, with the file, the value's position and the value
// named (value 9 of the 4 x 3 stored cells is cell 3, 3, on line 4).
TEST(V2dcoreInput, InitialFieldValuesOutsideTheirRangeStopBeforeTheFirstStep)
{
    struct Case {
        const char *file;
        const char *value;
        const char *says;
    };
    // 1e308 and 4294967296 are ordinary finite numbers, so a test for NaN and infinity alone would
    // let them through. 1e4 is a fault only as a water content, whose range ends at 1000; the
    // temperature range reaches 10000.
    const Case cases[] = {
        {"teini.dat", "nan", "\"nan\" is not a temperature from -273.15 to 10000 °C"},
        {"teini.dat", "inf", "\"inf\" is not a temperature"},
        {"teini.dat", "-inf", "\"-inf\" is not a temperature"},
        {"teini.dat", "1e308", "\"1e308\" is not a temperature"},
        {"teini.dat", "4294967296", "\"4294967296\" is not a temperature"},
        {"fiini.dat", "1e4", "\"1e4\" is not a water content from 0 to 1000 kg/m³"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.value);
        const std::string dir = copyFixture("allbranches");
        // Line 4 holds the stored values (fiini.dat as a repeat count): twelve
        // values in its place, value 9 the damaged one.
        std::string values;
        // The line becomes 11 12 20 14 15 20 17 18, the damaged value, 20 21 20. The sound values
        // lie inside the ranges of both quantities, so only value 9 can be refused. With three
        // values for each first index, its cell is (9 - 1) / 3 + 1 = 3 and (9 - 1) % 3 + 1 = 3.
        for (int k = 1; k <= 12; ++k)
            values += (k == 9 ? std::string(c.value) : std::to_string(k % 3 == 0 ? 20 : 10 + k)) + " ";
        const std::string path = dir + "/" + c.file;
        std::string t = ravotest::readFile(path);
        const std::size_t line4 = t.find('\n', t.find('\n', t.find('\n') + 1) + 1) + 1;
        ravotest::writeFile(path, t.substr(0, line4) + values + "\r\n");

        auto r = runProcess(kV2dcore, {dir + "/input.dat"}, dir, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // Path, line, position, cell and reason are searched as one string, so they must stand
        // together in a single message.
        EXPECT_NE(r.err.find(" fatal input error: " + path + ": cell values, line 4: value 9 (stored cell 3, 3): " +
                             c.says),
                  std::string::npos)
            << r.err;
        // These checks prove that the run stopped early: no step was reported, and no .kvd file
        // lies directly in the folder. The fixture must not bring such a file along itself.
        EXPECT_EQ(r.out.find("time step"), std::string::npos) << r.out;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            EXPECT_NE(e.path().extension(), ".kvd") << e.path();
    }
}
