// The result files of real kernel runs, read by h5dump, xmllint and h5py as
// the viewer and outside tools read them.
#include "childprocess.h"
#include "kernelfixtures.h"
#include "paramwriter.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

using ravotest::ParamModel;
using ravotest::readFile;
using ravotest::runProcess;

namespace {

const std::string kV2dcore = V2DCORE_PATH;
const std::string kH5dump = H5DUMP_PATH;
const std::string kXmllint = XMLLINT_PATH;
const std::string kCheckScript = CHECK_SCRIPT;
const std::string kTestdata = RAVO_TESTDATA_DIR;

ravotest::ProcessResult kernel(const std::string &dir)
{
    return runProcess(kV2dcore, {"input.dat"}, dir, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
}

std::string heatDir(int steps)
{
    const std::string dir = ravotest::makeTempDir("kernel-results");
    kfix::writeHeatOnly(dir);
    ParamModel m = kfix::heatOnlyModel();
    m.nsteps = steps;
    ravotest::writeParamFile(dir + "/input.dat", m);
    return dir;
}

} // namespace

// The layout of the heat-only fixture's file: groups, datasets, types, chunks
// and filter pipelines.  After a deliberate change of the layout, write the
// golden again with  h5dump -H -A -p FILE  and the normalisation of
// childprocess.h.
TEST(KernelResultFile, LayoutOfTheHeatOnlyRun)
{
    const std::string dir = heatDir(2);
    const std::string name = dir + "/" + kfix::heatOnlyModel().outname;
    auto r = kernel(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto d = runProcess(kH5dump, {"-H", "-A", "-p", name + ".kvd"});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    const std::string golden = readFile(kTestdata + "/kernel/heatonly_layout.h5dump");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ravotest::normaliseDump(d.out), golden);
}

// After every step of a twelve-step run the description is well formed and
// its times are the stored hours; ranges, scales and tables hold as well.
TEST(KernelResultFile, DescriptionAfterEveryStep)
{
    for (int steps = 1; steps <= 12; ++steps) {
        SCOPED_TRACE(steps);
        const std::string dir = heatDir(steps);
        const std::string name = dir + "/" + kfix::heatOnlyModel().outname;
        auto r = kernel(dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto x = runProcess(kXmllint, {"--noout", "--nonet", "--noent", name + ".xmf"});
        EXPECT_EQ(x.exitCode, 0) << x.err;
        auto c = runProcess("/usr/bin/python3", {kCheckScript, name + ".kvd", name + ".xmf"});
        EXPECT_EQ(c.out, "ok\n") << c.err;
    }

    // A model with moisture, materials of two kinds and every boundary kind.
    const std::string dir = ravotest::makeTempDir("kernel-results");
    kfix::writeAllBranches(dir);
    auto r = kernel(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string name = dir + "/" + kfix::allBranchesModel().outname;
    auto c = runProcess("/usr/bin/python3", {kCheckScript, name + ".kvd", name + ".xmf"});
    EXPECT_EQ(c.out, "ok\n") << c.err;
}

// A kernel killed in the middle of a run leaves a result file that h5dump
// reads with every completed step, and a well-formed description.
TEST(KernelResultFile, KilledKernelLeavesReadableFiles)
{
    const std::string dir = heatDir(20000);
    const std::string name = dir + "/" + kfix::heatOnlyModel().outname;
    ravotest::Child child(kV2dcore, {"input.dat"}, true, dir);
    const std::string seen = child.readUntil(" time step no.     40 /");
    ASSERT_NE(seen.find(" time step no.     40 /"), std::string::npos) << seen;
    const int status = child.killNow();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto d = runProcess(kH5dump, {"-d", "/results/time", name + ".kvd"}, {}, {"HDF5_USE_FILE_LOCKING=FALSE"});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    // Steps 1 to 39 were complete before step 40 began: 40 records or more.
    const auto at = d.out.find("DATASPACE  SIMPLE { ( ");
    ASSERT_NE(at, std::string::npos) << d.out;
    const int records = std::stoi(d.out.substr(at + 22));
    EXPECT_GE(records, 40);
    EXPECT_LT(records, 20001);

    auto x = runProcess(kXmllint, {"--noout", "--nonet", "--noent", name + ".xmf"});
    EXPECT_EQ(x.exitCode, 0) << x.err;
    // The kill may land between a step's records and its description.
    auto c = runProcess("/usr/bin/python3", {kCheckScript, "--killed", name + ".kvd", name + ".xmf"}, {},
                        {"HDF5_USE_FILE_LOCKING=FALSE"});
    EXPECT_EQ(c.out, "ok\n") << c.err;
}

// A result file whose creation fails half way (a full disk, here a limit on
// the size of the files the kernel may write) is removed with its
// description: nothing half made stays behind.
TEST(KernelResultFile, FailedCreationLeavesNoFiles)
{
    const std::string name = kfix::heatOnlyModel().outname;
    for (const char *blocks : {"0", "8", "40"}) {
        SCOPED_TRACE(std::string("file size limit of ") + blocks + " blocks of 512 bytes");
        const std::string dir = heatDir(2);
        // A write beyond the limit fails with EFBIG once the signal is ignored.
        auto r = runProcess("/bin/sh",
                            {"-c", std::string("trap '' XFSZ; ulimit -f ") + blocks + "; exec \"$0\" \"$@\"",
                             kV2dcore, "input.dat"},
                            dir, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
        EXPECT_EQ(r.exitCode, 4) << r.err;
        EXPECT_NE(r.err.find(name + ".kvd"), std::string::npos) << r.err;
        EXPECT_TRUE(readFile(dir + "/" + name + ".kvd").empty());
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + name + ".kvd"));
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + name + ".xmf"));
    }
}
