// The HDF5 reader and kvddump on files of real kernel runs and of the
// kernel's result writer, checked against h5py; damaged and foreign variants
// of a real result; the kernel's refusal to overwrite a result that is open.
#include "Exceptions.h"
#include "MotionFileFactory.h"
#include "TMotionFile_HDF5.h"
#include "viewerfixtures.h"

#include <gtest/gtest.h>

using namespace ravo;
using namespace ravo::viewer;
using namespace viewertest;

namespace {

// kvddump's output of an HDF5 result against h5py's reading of the file.
void ExpectDumpAgrees(const std::string &kvd, const ravotest::ProcessResult &d)
{
    // A fatal assertion leaves only this helper: a failed dump is not written out or checked, but
    // the calling test carries on after the call.
    ASSERT_EQ(d.exitCode, 0) << d.err;
    const std::string dump = kvd + ".dump.txt";
    ravotest::writeFile(dump, d.out);
    // The script gets both paths, the result to read itself and the dump to compare. The verdict
    // is its exact output; its error text is shown only on a mismatch.
    auto c = ravotest::runProcess(kPython, {kCheckScript, kvd, dump});
    EXPECT_EQ(c.out, "ok\n") << c.err;
}

} // namespace

TEST(KvdDump, AgreesWithH5pyOnAKernelRun)
{
    const std::string kvd = WallcornerResult();
    auto d = Kvddump(kvd);
    ExpectDumpAgrees(kvd, d);
    // rfind with start position 0 can match only at the very beginning, so 0 means the dump starts
    // with this line and any other dump gives npos.
    EXPECT_EQ(d.out.rfind("kind hdf5\n", 0), 0u);
}

TEST(HDF5Reader, NextStepEndsExactlyOnTheLastStep)
{
    const auto r = CreateMotionFile(QString::fromStdString(WallcornerResult()));
    const std::int64_t last = r->LastStep();
    ASSERT_EQ(last, 48); // 2 days in hourly output steps and the initial state
    // No step is current after opening; -1 lets the first NextStep land on step 0.
    EXPECT_EQ(r->CurrentStep(), -1);
    for (std::int64_t s = 0; s <= last; ++s) {
        // The result tells whether steps remain, not whether the reader moved: the call that
        // arrives at step 48 returns false, yet CurrentStep is 48 afterwards.
        EXPECT_EQ(r->NextStep(), s != last) << s;
        EXPECT_EQ(r->CurrentStep(), s);
        EXPECT_EQ(r->CurrentTime(), 3600.0 * static_cast<double>(s));
    }
    // One more call at the end wraps round to step 0 and returns true again; PreviousStep wraps
    // the other way, from 0 to 48.
    EXPECT_TRUE(r->NextStep());
    EXPECT_EQ(r->CurrentStep(), 0);
    EXPECT_EQ(r->CurrentTime(), 0.0);
    EXPECT_TRUE(r->PreviousStep());
    EXPECT_EQ(r->CurrentStep(), last);
    r->GotoStep(7);
    // A step out of range is ignored, not clamped: asking for 49 leaves the reader on 7.
    r->GotoStep(last + 1);
    EXPECT_EQ(r->CurrentStep(), 7);
    // After Rewind(true) a single NextStep reaches the last step, and returns false there as in
    // the loop above.
    r->Rewind(true);
    EXPECT_FALSE(r->NextStep());
    EXPECT_EQ(r->CurrentStep(), last);
    // The dates count in days: 48 steps of 3600 s make 2.0.
    EXPECT_DOUBLE_EQ(r->EndDate() - r->StartDate(), 2.0);
}

TEST(HDF5Reader, OutputSelectionAndMaterialTablesOfTheWriter)
{
    // Heat flux not selected: the writer stores it for the first step only.
    const std::string kvd = DriverResult("noheatflux", {"--outsel", "191", "--steps", "4"});
    const auto r = CreateMotionFile(QString::fromStdString(kvd));
    // 191 is 255 - 64, so one of eight bits is off. The array keeps its eight entries; the last
    // two hold 8 here where the sequence 0 to 5 stops.
    EXPECT_EQ(r->QuantityCodes, (std::array<std::int16_t, 8>{0, 1, 2, 3, 4, 5, 8, 8}));
    EXPECT_EQ(r->FieldBuffers[qcHeatFlux].Value, nullptr);
    // Steps count from 0, so four written steps end at 3.
    EXPECT_EQ(r->LastStep(), 3);

    // The x and y tables keep their own lengths.
    ASSERT_EQ(r->MaterialCount(), 2);
    const TMaterial brick = r->GetMaterial(0), wool = r->GetMaterial(1);
    EXPECT_EQ(brick.Name, "Brick");
    EXPECT_EQ(wool.Name, QString::fromUtf8("Mineral wool \xc3\xa4"));
    EXPECT_EQ(brick.Tables[mtLambdaX].Count, 2);
    EXPECT_EQ(brick.Tables[mtLambdaY].Count, 3);
    // The value is compared exactly, so the literal must be a float: 1.2 as a double is a
    // different number from 1.2f.
    EXPECT_EQ(brick.Tables[mtLambdaY].Y(2), 1.2f);
    EXPECT_EQ(brick.Tables[mtLtcsX].Count, 4);
    // A table without points reports 0 even though its x counterpart has 4; the reader does not
    // fill in the other direction.
    EXPECT_EQ(brick.Tables[mtLtcsY].Count, 0);
    EXPECT_EQ(brick.Tables[mtStorage].Count, 3);
    EXPECT_EQ(brick.Scalars[msFreeSaturation], 2.5f);
    EXPECT_EQ(wool.Tables[mtLambdaX].Count, 1);
    EXPECT_EQ(wool.Tables[mtLambdaY].Count, 0);
    EXPECT_EQ(wool.Tables[mtDiffusionY].Count, 2);
    EXPECT_EQ(wool.Tables[mtDiffusionY].X(1), 1.0f);
    EXPECT_EQ(wool.Scalars[msPorosity], 0.95f);
    ExpectDumpAgrees(kvd, Kvddump(kvd));
}

TEST(HDF5Reader, DamagedAndForeignVariantsOfARealResult)
{
    // The kind serves twice, as the argument that tells the script which variant to make and as
    // the stem of the file it writes.
    struct Case {
        const char *kind;
        const char *fault; // the refusal names this; null: the file opens with its complete steps
        int last = -1;     // last step when it opens
    };
    // The expected numbers follow from the grid: the real one has 25 x 25 cells, so an x axis of
    // 31 cells needs 31 * 25 = 775 values and one of 11 needs 275. Where a dataset is cut short,
    // the last step drops from 48, for instance to 29, which leaves the 30 steps 0 to 29.
    const Case cases[] = {
        {"x-longer", "\"assembly/cls\" has the extents [25][25], the grid of 31 x 25 cells needs 775 values"},
        {"x-shorter", "the grid of 11 x 25 cells needs 275 values"},
        {"x-huge", "larger than a viewer can hold"},
        {"cls-small", "\"assembly/cls\" has the extents [24][25]"},
        {"cls-text", "\"assembly/cls\" holds no integers"},
        {"field-extent", "\"results/wc\" has the extents [49][23][22], the grid needs [steps][23][23]"},
        {"bounds-rows", "\"results/bounds\" has the extents [49][4][3]"},
        {"boundary-beyond", "boundary 4 of \"assembly/bv_x\" lies beyond the 3 boundaries of \"results/bounds\""},
        {"no-cf_y", "the dataset \"results/cf_y\" is missing"},
        {"no-results", "the group \"results\" is missing"},
        {"time-text", "\"results/time\" holds no numbers"},
        {"startdate-bad", "the start date \"yesterday\" of \"results/time\" is no date"},
        {"materials-count", "\"materials/name\" has the extents [2], the 5 materials need [5]"},
        {"materials-huge", "the material count 1000000000 of \"materials\" is out of range"},
        {"table-count", "\"materials/lamw\": material 2 has 9 points in a table of 3"},
        {"text", "neither an HDF5 result file nor a result stream"},
        {"empty", "neither an HDF5 result file nor a result stream"},
        {"half", nullptr},
        {"rh-short", nullptr, 29},
        {"cf_y-short", nullptr, 11},
        {"bounds-short", nullptr, 19},
        {"time-huge", nullptr, 48},
        {"wc-one-step", nullptr, 48},
        {"startdate-vlen", nullptr, 48},
        {"materials-none", nullptr, 48},
    };
    // One run of the script makes all variants from the same real result. The assertion after it
    // is fatal because each case below needs its file.
    const std::string dir = ravotest::makeTempDir("crafted");
    std::vector<std::string> args = {kCraftScript, WallcornerResult(), dir};
    for (const Case &c : cases)
        args.push_back(c.kind);
    auto made = ravotest::runProcess(kPython, args);
    ASSERT_EQ(made.exitCode, 0) << made.err;

    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string kvd = dir + "/" + c.kind + ".kvd";
        auto d = Kvddump(kvd);
        // This case must be taken out before the test of c.fault: its fault is null, so it would
        // otherwise count as a file that opens, with last step -1.
        if (std::string(c.kind) == "half") {
            // The library refuses a file cut short; the message says why.
            EXPECT_EQ(d.exitCode, 1);
            EXPECT_EQ(d.err.rfind("Can not open File \"" + kvd + "\"\n", 0), 0u) << d.err;
            EXPECT_NE(d.err.find("truncated file"), std::string::npos) << d.err;
            continue;
        }
        if (c.fault) {
            EXPECT_EQ(d.exitCode, 1) << d.out.substr(0, 200);
            // The message has to begin with the general refusal and the file's path; the specific
            // reason is then searched for anywhere in the text.
            EXPECT_EQ(d.err.rfind("Unsupported Filetype or Fileversion\n" + kvd + ": ", 0), 0u) << d.err;
            EXPECT_NE(d.err.find(c.fault), std::string::npos) << d.err;
            continue;
        }
        // The line breaks on both sides make the whole number match: an expected 4 would not be
        // found in "laststep 48".
        EXPECT_NE(d.out.find("\nlaststep " + std::to_string(c.last) + "\n"), std::string::npos);
        ExpectDumpAgrees(kvd, d);
    }
}

TEST(HDF5Reader, TheKernelDoesNotOverwriteAResultThatIsOpen)
{
    const std::string dir = ravotest::makeTempDir("locked");
    const std::string base = dir + "/ravo";
    auto first = ravotest::runProcess(kDriver, {"--out", base, "--steps", "2"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The bytes are kept so that any change by the refused run shows, not just a changed size.
    const std::string before = ravotest::readFile(base + ".kvd");
    {
        // The block sets the lifetime of the reader, which holds the file open until the closing
        // brace. The run after the block depends on that release.
        const auto r = CreateMotionFile(QString::fromStdString(base + ".kvd"));
        // Three steps instead of two, so an overwrite that went through would leave a different
        // file.
        auto again = ravotest::runProcess(kDriver, {"--out", base, "--steps", "3"});
        EXPECT_NE(again.exitCode, 0);
        // Both output streams are searched together, so the test does not depend on which one
        // carries the message.
        EXPECT_NE((again.out + again.err).find("another program has it open"), std::string::npos)
            << again.out << again.err;
        EXPECT_EQ(ravotest::readFile(base + ".kvd"), before);
        // The open result still reads.
        r->GotoStep(1);
        // The driver's steps are 1.5 h apart: step 1 lies at 5400 s.
        EXPECT_EQ(r->CurrentTime(), 5400.0);
    }
    // The same command as the refused one; only the closed reader makes the difference.
    auto after = ravotest::runProcess(kDriver, {"--out", base, "--steps", "3"});
    EXPECT_EQ(after.exitCode, 0) << after.err;
}
