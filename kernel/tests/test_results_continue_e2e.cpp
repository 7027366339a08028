// Continuing a result file with the result writer run as a program: a run
// continued from a record equals the run written without a break, dataset by
// dataset (read by h5py) and byte by byte in its description; a continuation
// that is refused leaves both files as they were.
#include "runprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using ravotest::readFile;
using ravotest::runProcess;
namespace fs = std::filesystem;

namespace {

// The build has to define these macros with the paths of the programs and scripts. Each check
// starts one of them as a separate process, so the tests judge the writer only by exit codes,
// console text and the files left on disk.
const std::string kDriver = DRIVER_PATH;
const std::string kXmllint = XMLLINT_PATH;
const std::string kPython = SYSTEM_PYTHON;
const std::string kCheckScript = CHECK_SCRIPT;
const std::string kCompareScript = COMPARE_SCRIPT;
const std::string kCraftScript = CRAFT_SCRIPT;
constexpr int kExitResultFile = 4;

// A number of a message: a 4-byte integer in 12 columns, an 8-byte one in 22.
std::string i4(long long v)
{
    const std::string t = std::to_string(v);
    // The text must fit the column: the subtraction is unsigned, so a longer text would wrap to a
    // huge count and the string constructor would throw. A 4-byte value has at most 11 characters
    // (-2147483648), and i4(6) is 11 blanks followed by the 6.
    return std::string(12 - t.size(), ' ') + t;
}
std::string i8(long long v)
{
    const std::string t = std::to_string(v);
    // The longest 8-byte value has 20 characters, so at least two blanks lead; i8(3) is 21 blanks
    // followed by the 3.
    return std::string(22 - t.size(), ' ') + t;
}

// The lines expected on standard error appear in this order.
void expectInOrder(const std::string &err, const std::vector<std::string> &lines)
{
    std::size_t at = 0;
    for (const std::string &line : lines) {
        // The added newline ties the match to the end of a line but not to its start, so an
        // expected text may be the tail of a message, as with the one that begins at
        // /text/ravo.kvd.
        const std::size_t p = err.find(line + "\n", at);
        // A failure returns from this helper only; the calling test goes on with its next check.
        ASSERT_NE(p, std::string::npos) << "missing or out of order: \"" << line << "\" in\n" << err;
        // The search resumes at the newline just matched, so the same text expected twice has to
        // be printed twice.
        at = p + line.size();
    }
}

std::vector<std::string> filesIn(const std::string &dir)
{
    std::vector<std::string> r;
    for (const auto &e : fs::directory_iterator(dir))
        r.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting allows the comparison with a literal list.
    std::sort(r.begin(), r.end());
    return r;
}

// Gives each test a temporary directory of its own, which is removed even after a failed
// assertion. Every run gets a subdirectory there and the same file stem, so that a run is told
// apart by its directory alone.
class ContinuedResultFile : public ::testing::Test {
protected:
    void SetUp() override { dir_ = ravotest::makeTempDir("continue-e2e"); }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the driver on DIR/name/ravo with the given options.
    ravotest::ProcessResult drive(const std::string &name, std::vector<std::string> args)
    {
        // An existing directory is kept with its files. A continuing call depends on this: it uses
        // the name of the earlier run and finds that run's result file in place.
        fs::create_directories(dir_ + "/" + name);
        args.insert(args.begin(), {"--out", dir_ + "/" + name + "/ravo"});
        return runProcess(kDriver, args);
    }
    std::string dir_;
};

} // namespace

TEST_F(ContinuedResultFile, EqualsTheRunWrittenWithoutABreak)
{
    const struct {
        const char *what;
        std::string nout;
        std::string first;    // states of the earlier run
        // Records count from 0: five states with every second one stored give records 0, 1 and 2,
        // so 2 is the last.
        std::string from;     // record to continue from
        std::string warning;  // expected warning, if any
        std::vector<std::string> tolerance;
    } cases[] = {
        {"every state an output step, from the last record", "1", "4", "3", "", {}},
        {"every second state, from the last record", "2", "5", "2", "", {}},
        {"from beyond the stored records", "1", "4", "7",
         " Warning: results only have " + i8(3) + " timestep(s), continuing with the last one", {}},
        // Cut back: the temperature range comes back from the boundary
        // temperatures stored in kelvin, to 4-byte precision.
        {"every second state, from an earlier record", "2", "9", "2", "", {"--tolerance", "/results/teta@min=1e-5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share these two directory names, so each case has to clear what the one before
        // it left.
        fs::remove_all(dir_ + "/whole");
        fs::remove_all(dir_ + "/continued");
        ASSERT_EQ(drive("whole", {"--steps", "9", "--nout", c.nout}).exitCode, 0);
        ASSERT_EQ(drive("continued", {"--steps", c.first, "--nout", c.nout}).exitCode, 0);
        // The step count is the length of the whole run, not of the added part, hence the same 9
        // as in the unbroken run.
        const auto r = drive("continued", {"--steps", "9", "--nout", c.nout, "--continue", c.from});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        if (!c.warning.empty())
            expectInOrder(r.err, {c.warning});
        else
            EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;

        const std::string whole = dir_ + "/whole/ravo", continued = dir_ + "/continued/ravo";
        std::vector<std::string> args{kCompareScript, whole + ".kvd", continued + ".kvd"};
        // Without a tolerance the script is called with the two files alone; the cut-back case
        // adds the option and its value for the one attribute that may differ slightly.
        args.insert(args.end(), c.tolerance.begin(), c.tolerance.end());
        const auto cmp = runProcess(kPython, args);
        EXPECT_EQ(cmp.out, "ok\n") << cmp.err;
        // The two runs lie in different directories, so equal bytes also mean that the description
        // does not mention the directory it was written to.
        EXPECT_EQ(readFile(continued + ".xmf"), readFile(whole + ".xmf"));
        // Any helper file left behind by the continuation would show up in this list.
        EXPECT_EQ(filesIn(dir_ + "/continued"), (std::vector<std::string>{"ravo.kvd", "ravo.xmf"}));
        if (c.tolerance.empty()) {
            const auto chk = runProcess(kPython, {kCheckScript, continued + ".kvd", continued + ".xmf"});
            EXPECT_EQ(chk.out, "ok\n") << chk.err;
        }
    }
    // The comparison sees a difference where there is one.
    const auto other = runProcess(kPython, {kCompareScript, dir_ + "/whole/ravo.kvd", dir_ + "/continued/ravo.kvd"});
    // This relies on the order of the cases. The directories still hold the last case, the only
    // one that needs a tolerance, and comparing it without one must report the temperature
    // minimum. A case added after it would take away the difference looked for here.
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_NE(other.out.find("/results/teta@min"), std::string::npos) << other.out;
}

TEST_F(ContinuedResultFile, RefusedContinuationLeavesBothFilesAsTheyWere)
{
    ASSERT_EQ(drive("source", {"--steps", "4"}).exitCode, 0);
    const std::string refused = " cannot continue the run from the result file ";
    const struct {
        const char *kind; // variant made by the crafting script; "" the file as written
        std::vector<std::string> options;
        // Expected in this order, padding included. The source has ni = 5, so asking for 6 reports
        // expected 6, got 5. For version-other-grid the order shows that a foreign version only
        // warns and that the check of the grid still follows and refuses.
        std::vector<std::string> lines;
    } cases[] = {
        {"", {"--ni", "6"}, {" x dimensions differ: expected " + i4(6) + ", got " + i4(5)}},
        {"", {"--nj", "5"}, {" y dimensions differ: expected " + i4(5) + ", got " + i4(4)}},
        {"", {"--nb", "2"}, {" The boundary count of results/bounds is wrong: expected " + i8(2) + ", got " + i8(3)}},
        {"", {"--continue", "-1"}, {" Cannot continue from step " + i4(-1) + ": the step must not be negative"}},
        {"text", {}, {"/text/ravo.kvd: file signature not found"}},
        {"no-source", {}, {" Unrecognized type of .kvd file"}},
        {"other-source", {}, {" Unrecognized type of .kvd file"}},
        {"version-other-grid", {}, {" Unsupported file format version: 2.0 may break",
                                    " x dimensions differ: expected " + i4(5) + ", got " + i4(6)}},
        {"no-results", {}, {" Error opening group results"}},
        {"dim_x-array", {}, {" Error reading the x dimension"}},
        {"empty-time", {}, {" Dataset results/time holds no record: there is no step to continue from"}},
        {"time-rank", {}, {" Dataset results/time has rank " + i4(2) + ", must be 1"}},
        {"time-integers", {}, {" Dataset results/time does not hold real numbers"}},
        {"resi-rank", {}, {" Dataset results/resi has rank " + i4(3) + ", must be 2"}},
        {"resi-fixed", {}, {" Error resetting the dimension of results/resi"}},
        {"bounds-rank", {}, {" Dataset results/bounds has rank " + i4(2) + ", must be 3"}},
        {"bounds-rows", {}, {" The second dimension of results/bounds is wrong: expected " + i8(5) + ", got " + i8(4)}},
        {"wc-x", {}, {" The x dimension of results/wc is wrong: expected " + i8(3) + ", got " + i8(4)}},
        {"no-cf_y", {}, {" Error opening dataset results/cf_y"}},
        {"rh-short", {}, {" The dataset result/rh array only has " + i8(1) + " timestep(s), " + i4(2) +
                          " are  needed, aborting"}},
        {"pvap-min-array", {}, {" The attribute min of results/pvap is not a single number"}},
    };
    // One call of the script makes all the variants from the same source file, each in a
    // subdirectory named after its kind, where drive then finds it.
    std::vector<std::string> craft{kCraftScript, dir_ + "/source/ravo.kvd", dir_};
    for (const auto &c : cases)
        if (*c.kind)
            craft.push_back(c.kind);
    const auto made = runProcess(kPython, craft);
    ASSERT_EQ(made.exitCode, 0) << made.err;

    // Numbers the cases that have no kind, so that each works on its own copy in plain1, plain2
    // and so on.
    int plain = 0;
    for (const auto &c : cases) {
        const std::string name = *c.kind ? c.kind : "plain" + std::to_string(++plain);
        SCOPED_TRACE(name);
        if (!*c.kind) {
            fs::create_directories(dir_ + "/" + name);
            for (const char *ext : {".kvd", ".xmf"})
                fs::copy_file(dir_ + "/source/ravo" + ext, dir_ + "/" + name + "/ravo" + ext);
        }
        const std::string base = dir_ + "/" + name + "/ravo";
        // Both files are read before the run, as the reference for the byte comparison after it.
        const std::string kvd = readFile(base + ".kvd"), xmf = readFile(base + ".xmf");
        std::vector<std::string> args{"--steps", "6", "--continue", "2"};
        // The options of the case come after the defaults and have to win over them: the case with
        // step -1 passes --continue twice, and its expected message names the -1.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = drive(name, args);
        EXPECT_EQ(r.exitCode, kExitResultFile) << r.err;
        expectInOrder(r.err, c.lines);
        // The text variant is not an HDF5 file at all, and only the signature message is required
        // for it. Wrapping the literal in a string compares characters instead of pointers.
        if (c.kind != std::string("text"))
            expectInOrder(r.err, {refused + base + ".kvd; the file was left as it was"});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(base + ".kvd"), kvd);
        EXPECT_EQ(readFile(base + ".xmf"), xmf);
        EXPECT_EQ(filesIn(dir_ + "/" + name), (std::vector<std::string>{"ravo.kvd", "ravo.xmf"}));
    }
}

TEST_F(ContinuedResultFile, FileOfAnotherVersionIsContinuedAfterAWarning)
{
    ASSERT_EQ(drive("source", {"--steps", "4"}).exitCode, 0);
    const auto made =
        runProcess(kPython, {kCraftScript, dir_ + "/source/ravo.kvd", dir_, "version", "no-version"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const struct {
        const char *kind, *warning;
    } cases[] = {
        {"version", " Unsupported file format version: 2.0 may break"},
        {"no-version", " Error reading the file format version, may break"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Record 3 is the last of the four in the source, so nothing is cut back and the run grows
        // from four records to six.
        const auto r = drive(c.kind, {"--steps", "6", "--continue", "3"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        expectInOrder(r.err, {c.warning});
        const std::string base = dir_ + "/" + c.kind + "/ravo";
        const auto chk = runProcess(kPython, {kCheckScript, base + ".kvd", base + ".xmf"});
        EXPECT_EQ(chk.out, "ok\n") << chk.err;
        const auto x = runProcess(kXmllint, {"--noout", "--nonet", "--noent", base + ".xmf"});
        EXPECT_EQ(x.exitCode, 0) << x.err;
        // Six records, each of 2 by 3 values on the default grid with ni = 5 and nj = 4. The count
        // shows that the description was rewritten for the continued run.
        EXPECT_NE(readFile(base + ".xmf").find("<!ENTITY DIM \"6 2 3\">"), std::string::npos);
    }
}

TEST_F(ContinuedResultFile, FileWithoutRangeAttributesIsContinuedQuietly)
{
    ASSERT_EQ(drive("source", {"--steps", "4"}).exitCode, 0);
    const auto made = runProcess(kPython, {kCraftScript, dir_ + "/source/ravo.kvd", dir_, "no-ranges"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The later steps widen the ranges; the missing attributes are passed
    // over without a report of the HDF5 library.
    const auto r = drive("no-ranges", {"--steps", "6", "--continue", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The library's own error report carries its name, so the absence of that name shows that
    // nothing was printed for the missing attributes.
    EXPECT_EQ(r.err.find("HDF5"), std::string::npos) << r.err;
    const std::string base = dir_ + "/no-ranges/ravo";
    const auto x = runProcess(kXmllint, {"--noout", "--nonet", "--noent", base + ".xmf"});
    EXPECT_EQ(x.exitCode, 0) << x.err;
    EXPECT_NE(readFile(base + ".xmf").find("<!ENTITY DIM \"6 2 3\">"), std::string::npos);
}

// A writer killed while it flushed a step can leave a superblock whose end
// of allocated space falls short of the step's records.  The continuation
// takes the file's true end, so that no new record lands on an old one.
TEST_F(ContinuedResultFile, AFileWhoseEndWasNotRecordedIsContinuedWithEveryRecord)
{
    // The unbroken run of the same length is the reference for the repaired and continued file.
    ASSERT_EQ(drive("whole", {"--steps", "6"}).exitCode, 0);
    ASSERT_EQ(drive("source", {"--steps", "4"}).exitCode, 0);
    const auto made = runProcess(kPython, {kCraftScript, dir_ + "/source/ravo.kvd", dir_, "end-not-recorded"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string base = dir_ + "/end-not-recorded/ravo";
    // The damage is real: the last record cannot be read as the file stands.
    const auto before = runProcess(kPython, {kCheckScript, base + ".kvd", base + ".xmf"});
    // Without this check the test could pass on an undamaged file and prove nothing about the
    // repair.
    ASSERT_NE(before.out, "ok\n");

    // Continuing from record 3, the last one of the source, keeps all four old records, including
    // the one that was unreadable before.
    const auto r = drive("end-not-recorded", {"--steps", "6", "--continue", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // No tolerance is given: the old records and the two new ones have to equal those of the
    // unbroken run.
    const auto cmp = runProcess(kPython, {kCompareScript, dir_ + "/whole/ravo.kvd", base + ".kvd"});
    EXPECT_EQ(cmp.out, "ok\n") << cmp.err;
    const auto chk = runProcess(kPython, {kCheckScript, base + ".kvd", base + ".xmf"});
    EXPECT_EQ(chk.out, "ok\n") << chk.err;
}
