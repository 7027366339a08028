// The result writer run as a program; its files read by h5dump, xmllint and
// h5py as the viewer and outside tools read them.
#include "childprocess.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using ravotest::Child;
using ravotest::normaliseDump;
using ravotest::readFile;
using ravotest::runProcess;
namespace fs = std::filesystem;

namespace {

const std::string kDriver = DRIVER_PATH;
const std::string kH5dump = H5DUMP_PATH;
const std::string kXmllint = XMLLINT_PATH;
const std::string kPython = SYSTEM_PYTHON;
const std::string kCheckScript = CHECK_SCRIPT;
const std::string kTestdata = TESTDATA_DIR;
constexpr int kExitResultFile = 4;

int countOf(const std::string &text, const std::string &what)
{
    int n = 0;
    // Advancing by one character also counts overlapping matches. An empty search text would match
    // at every position, so callers pass a real one.
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

class ResultFileRun : public ::testing::Test {
protected:
    void SetUp() override { dir_ = ravotest::makeTempDir("results-e2e"); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

} // namespace

TEST_F(ResultFileRun, LayoutMatchesTheGoldenDump)
{
    // The path has no extension; the driver adds .kvd for the data and .xmf for the description.
    const std::string base = dir_ + "/ravo";
    auto w = runProcess(kDriver, {"--out", base, "--steps", "2"});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    // These options print the structure, the attributes and the storage properties but no dataset
    // values, so the golden file pins the layout and not the computed fields.
    auto d = runProcess(kH5dump, {"-H", "-A", "-p", base + ".kvd"});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    const std::string golden = readFile(kTestdata + "/kernel/results_layout.h5dump");
    // An empty golden file is reported here by itself instead of as a mismatch against a whole
    // dump.
    ASSERT_FALSE(golden.empty());
    // Only the fresh dump is normalised, so the golden file has to be stored in its normalised
    // form.
    EXPECT_EQ(normaliseDump(d.out), golden);
}

TEST_F(ResultFileRun, TwelveStepsReadByH5pyAndXmllintAfterEveryStep)
{
    const std::string base = dir_ + "/ravo";
    const std::string snaps = dir_ + "/snapshots";
    fs::create_directory(snaps);
    auto w = runProcess(kDriver, {"--out", base, "--steps", "12", "--snapshot-dir", snaps});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    // Each snapshot has to be well-formed on its own, because a viewer may read the description
    // after any step and not just at the end of the run.
    for (int k = 1; k <= 12; ++k) {
        auto x = runProcess(kXmllint, {"--noout", "--nonet", "--noent", snaps + "/step-" + std::to_string(k) + ".xmf"});
        EXPECT_EQ(x.exitCode, 0) << "after step " << k << ": " << x.err;
    }
    auto c = runProcess(kPython, {kCheckScript, base + ".kvd", base + ".xmf", snaps});
    EXPECT_EQ(c.exitCode, 0) << c.out << c.err;
    EXPECT_EQ(c.out, "ok\n");
}

TEST_F(ResultFileRun, KilledWriterLeavesEveryCompletedStep)
{
    const std::string base = dir_ + "/ravo";
    Child child(kDriver, {"--out", base, "--steps", "12", "--pause-after", "5"});
    // Waiting for this message makes sure that step 5 is complete and the writer is idle, so the
    // kill falls between two steps and the expected count is exactly 5.
    ASSERT_NE(child.readUntil("paused after step 5").find("paused"), std::string::npos);
    const int status = child.killNow();
    // SIGKILL cannot be caught, so no closing code of the writer ran; what the tools read below
    // had already reached the file while it was running.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto d = runProcess(kH5dump, {"-d", "/results/time", "-d", "/results/rh", base + ".kvd"}, {},
                        {"HDF5_USE_FILE_LOCKING=FALSE"});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    EXPECT_NE(d.out.find("DATASPACE  SIMPLE { ( 5 ) / ( H5S_UNLIMITED ) }"), std::string::npos) << d.out;
    // Five records 1.5 apart starting at 0, so the last one is at 4 * 1.5 = 6.
    EXPECT_NE(d.out.find("(0): 0, 1.5, 3, 4.5, 6"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("DATASPACE  SIMPLE { ( 5, 2, 3 ) / ( H5S_UNLIMITED, 2, 3 ) }"), std::string::npos) << d.out;

    auto x = runProcess(kXmllint, {"--noout", "--nonet", "--noent", base + ".xmf"});
    EXPECT_EQ(x.exitCode, 0) << x.err;
    const std::string xmf = readFile(base + ".xmf");
    // The description has to agree with the data file: one mesh for each of the five stored steps,
    // and the same 5 in its dimensions.
    EXPECT_EQ(countOf(xmf, "<Grid Name=\"2DMesh\""), 5);
    EXPECT_NE(xmf.find("<!ENTITY DIM \"5 2 3\">"), std::string::npos);
}

TEST_F(ResultFileRun, FileHeldOpenByAnotherProgramIsNotReplaced)
{
    const std::string base = dir_ + "/ravo";
    ASSERT_EQ(runProcess(kDriver, {"--out", base, "--steps", "2"}).exitCode, 0);
    const std::string before = readFile(base + ".kvd");

    // A reader that holds the file open, as the result viewer does.
    Child viewer(kPython, {"-c", "import h5py, sys, time\n"
                                 "f = h5py.File(sys.argv[1], 'r')\n"
                                 "print('open', flush=True)\n"
                                 "time.sleep(60)\n",
                           base + ".kvd"});
    // The script prints only after the file is open and flushes at once, so the writer below
    // cannot start before the reader holds the file.
    ASSERT_NE(viewer.readUntil("open").find("open"), std::string::npos);
    auto w = runProcess(kDriver, {"--out", base, "--steps", "3"});
    EXPECT_EQ(w.exitCode, kExitResultFile);
    EXPECT_NE(w.err.find("cannot create the result file " + base + ".kvd"), std::string::npos) << w.err;
    EXPECT_NE(w.err.find("another program has it open"), std::string::npos) << w.err;
    viewer.killNow();
    // The refused run asked for three steps and the file holds two, so a replaced file could not
    // have the same bytes.
    EXPECT_EQ(readFile(base + ".kvd"), before);

    // Once the viewer is gone the file is replaced.
    EXPECT_EQ(runProcess(kDriver, {"--out", base, "--steps", "3"}).exitCode, 0);
}

TEST_F(ResultFileRun, FilesThatCannotBeWrittenStopTheRunWithTheirName)
{
    const std::string missing = dir_ + "/no/such/folder/ravo";
    auto a = runProcess(kDriver, {"--out", missing});
    EXPECT_EQ(a.exitCode, kExitResultFile);
    EXPECT_NE(a.err.find("cannot create the result file " + missing + ".kvd: unable to open file"), std::string::npos)
        << a.err;

    // A full disk (here: a cap on the file size) while the steps are written.
    const std::string base = dir_ + "/ravo";
    // The cap leaves 20 bytes a step (2000000 / 100000), so the run meets it long before its last
    // step. The file has been created by then, which is why the message says write and not create.
    auto b = runProcess(kDriver, {"--out", base, "--steps", "100000", "--ni", "40", "--nj", "40", "--fsize-limit",
                                  "2000000"});
    EXPECT_EQ(b.exitCode, kExitResultFile);
    EXPECT_NE(b.err.find("cannot write the result file " + base + ".kvd: "), std::string::npos) << b.err;

    // A grid that cannot be stored: nothing is written.
    auto c = runProcess(kDriver, {"--out", dir_ + "/small", "--ni", "2"});
    EXPECT_EQ(c.exitCode, kExitResultFile);
    EXPECT_NE(c.err.find("the grid needs at least 3 cells in each direction (ni = 2, nj = 4)"), std::string::npos)
        << c.err;
    // The grid is refused before either file is created, so not even an empty one may be left.
    EXPECT_FALSE(fs::exists(dir_ + "/small.kvd"));
    EXPECT_FALSE(fs::exists(dir_ + "/small.xmf"));
}

TEST_F(ResultFileRun, NameWithMarkupCharactersKeepsTheDescriptionWellFormed)
{
    // In XML text the & and < are markup; inside a quoted entity value the quotes and the % have a
    // meaning too.
    const std::string name = "a&b<c\"d%e'f";
    const std::string base = dir_ + "/" + name;
    auto w = runProcess(kDriver, {"--out", base, "--steps", "2"});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    // Here the output is wanted, unlike in the other xmllint calls: it shows the names after the
    // entities are expanded.
    auto x = runProcess(kXmllint, {"--nonet", "--noent", base + ".xmf"});
    ASSERT_EQ(x.exitCode, 0) << x.err;
    // After expansion the data items name the file as it is.
    EXPECT_NE(x.out.find(">a&amp;b&lt;c\"d%e'f.kvd:/results/rh<"), std::string::npos) << x.out;
    // On output xmllint escapes & and < again and leaves the quotes and the % as they are. The >
    // in front shows that the item starts with the bare file name, without its directory.
    EXPECT_NE(x.out.find(">a&amp;b&lt;c\"d%e'f.kvd:/assembly/x<"), std::string::npos) << x.out;
}
