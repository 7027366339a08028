// The reader of the older result stream: every version and framing, the
// record layout, ranges and dates, stepping, and the files it refuses.
#include "DateTime.h"
#include "Exceptions.h"
#include "MotionFileFactory.h"
#include "runprocess.h"
#include "streamfiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ravo;
using namespace ravo::viewer;
using namespace streamtest;

namespace {

// Returns the path of a new run.kvd in a temporary directory named after the tag.
std::string WriteStream(const std::string &tag, const std::string &bytes)
{
    const std::string path = ravotest::makeTempDir(tag) + "/run.kvd";
    ravotest::writeFile(path, bytes);
    return path;
}

std::unique_ptr<TMotionFile> Open(const std::string &tag, const StreamSpec &sp)
{
    return CreateMotionFile(QString::fromStdString(WriteStream(tag, Build(sp))));
}

// In versions 1 to 4 a flag of -1 at a quantity's code marks it as present in the records. Version
// 0 reads the same array differently, so those tests set the flags themselves.
StreamSpec Spec(int version, std::initializer_list<int> shown, Framing framing = Framing::Plain)
{
    StreamSpec sp;
    sp.version = version;
    sp.framing = framing;
    for (int s : shown)
        sp.flags[static_cast<std::size_t>(s)] = -1;
    return sp;
}

// The value of block b of step s for every cell of the reader's buffer.
void ExpectBlock(const float *v, int s, int b, int cells)
{
    // A failed ASSERT returns from this helper only, so the calling test goes on. The null check
    // comes first because a quantity that is not in the file has no buffer.
    ASSERT_NE(v, nullptr);
    for (int k = 0; k < cells; ++k)
        ASSERT_EQ(v[k], CellValue(s, b, k)) << "step " << s << " block " << b << " cell " << k;
}

// The expected start, 1.10.2020 at 7:00, is the date these tests also see as StartDateText.
TDateTime StartOf(const StreamSpec &)
{
    TDateTimeParts p;
    p.Year = 2020, p.Month = 10, p.Day = 1, p.Hour = 7;
    TDateTime v = 0;
    TryEncodeDateTime(p, v);
    return v;
}

} // namespace

TEST(StreamReader, Version2RecordsAndHeader)
{
    // Three quantities (codes 0, 1 and 4) on a 10 x 8 grid: 8 + 4 x 320 bytes.
    StreamSpec sp = Spec(2, {0, 1, 4});
    // Code 4 is a vector quantity and takes two blocks, value and direction, so three quantities
    // make four blocks. Each has 80 cells of 4 bytes, which gives the 320 and, with the 8-byte
    // time, 1288.
    sp.nx = 10, sp.ny = 8;
    const auto r = Open("stream-v2", sp);
    EXPECT_EQ(r->KindText(), "stream v2 plain");
    EXPECT_EQ(r->StepRecordSize(), 1288);
    EXPECT_EQ(r->FieldBlockSize(), 320);
    EXPECT_EQ(r->LastStep(), 2);
    // Slots are indexed by code here, and 8 marks a slot without a quantity.
    EXPECT_EQ(r->QuantityCodes, (std::array<std::int16_t, 8>{0, 1, 8, 8, 4, 8, 8, 8}));
    EXPECT_EQ(r->nx, 10);
    EXPECT_EQ(r->ny, 8);
    EXPECT_FLOAT_EQ(r->XFaces[9], 0.9f);
    EXPECT_FLOAT_EQ(r->YFaces[7], 1.4f);
    EXPECT_EQ(r->ClassMap[5], ClassValue(5));
    EXPECT_EQ(r->StartDateText, "1.10.2020_7.00");
    EXPECT_DOUBLE_EQ(r->StartDate(), StartOf(sp));
    // The three records span only two hours, so this end date cannot come from the steps; version
    // 2 carries it separately. Compare version 3, where it follows from the last step.
    EXPECT_DOUBLE_EQ(r->EndDate(), StartOf(sp) + 368.0);
    EXPECT_EQ(r->HeaderFlags[0], 0xff);
    EXPECT_EQ(r->HeaderFlags[8], 6);
    EXPECT_TRUE(r->ViewTitles.empty());
    // Ranges are present for all eight codes, including those without blocks in the records.
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(r->MinMax[static_cast<std::size_t>(c)].Min, RangeValue(c, false)) << c;
        EXPECT_EQ(r->MinMax[static_cast<std::size_t>(c)].Max, RangeValue(c, true)) << c;
    }

    ASSERT_EQ(r->MaterialCount(), 1);
    const TMaterial m = r->GetMaterial(0);
    EXPECT_EQ(m.Name, "Material 1");
    EXPECT_EQ(m.Scalars[msHeatCapacity], 2.0f);
    EXPECT_EQ(m.Scalars[msFreeSaturation], 7.0f);
    // Count order: lamw x, y, diff x, y, ltcs x, y, ltcr x, y, storage.
    const TMaterialTable order[9] = {mtLambdaX, mtLambdaY, mtDiffusionX, mtDiffusionY, mtLtcsX,
                                     mtLtcsY,   mtLtcrX,   mtLtcrY,      mtStorage};
    // t is the table's position in the file, while order maps it to the reader's table index.
    // Point 1 is checked rather than point 0, so a wrong number of values per point would shift
    // the result.
    for (int t = 0; t < 9; ++t) {
        const TMaterialFunction &f = m.Tables[order[t]];
        ASSERT_EQ(f.Count, 2) << t;
        ASSERT_EQ(f.ValuesPerPoint, t == 8 ? 3 : 2);
        EXPECT_EQ(f.X(1), TableValue(t, 1, 0));
        EXPECT_EQ(f.Y(1), TableValue(t, 1, 1));
    }
    // Materials count from 0, so with one material index 1 is already out of range.
    EXPECT_THROW(r->GetMaterial(1), EFilerError);

    // A newly opened reader stands before the first record, so the first call loads step 0 and the
    // second step 1.
    ASSERT_TRUE(r->NextStep());
    EXPECT_EQ(r->CurrentTime(), 0.0);
    ASSERT_TRUE(r->NextStep());
    EXPECT_EQ(r->CurrentTime(), 3600.0);
    // Blocks are numbered by their place in the record, buffers by quantity code. Codes 0 and 1
    // take blocks 0 and 1, code 4 takes 2 for its values and 3 for its directions.
    ExpectBlock(r->FieldBuffers[0].Value, 1, 0, 80);
    ExpectBlock(r->FieldBuffers[1].Value, 1, 1, 80);
    ExpectBlock(r->FieldBuffers[4].Value, 1, 2, 80);
    ExpectBlock(r->FieldBuffers[4].Direction, 1, 3, 80);
    // A scalar quantity has no direction buffer, and a quantity that was not written has no value
    // buffer either.
    EXPECT_EQ(r->FieldBuffers[1].Direction, nullptr);
    EXPECT_EQ(r->FieldBuffers[2].Value, nullptr);
}

TEST(StreamReader, Version3TakesEndDateAndRangesFromItsHeader)
{
    StreamSpec sp = Spec(3, {2, 6}, Framing::Prefixed);
    sp.steps = 5;
    sp.dt = 1800.0;
    // A full record here is 8 + 3 x 48 = 152 bytes, because code 2 has one block and code 6 has
    // two. The 100 extra bytes fall short of that, leaving five records.
    sp.cut = std::string(100, 'x'); // a record cut short is not counted
    const auto r = Open("stream-v3", sp);
    EXPECT_EQ(r->KindText(), "stream v3 prefixed");
    EXPECT_EQ(r->LastStep(), 4);
    EXPECT_DOUBLE_EQ(r->Duration, 4 * 1800.0 / 86400.0);
    EXPECT_DOUBLE_EQ(r->EndDate(), StartOf(sp) + 4 * 1800.0 / 86400.0);
    EXPECT_EQ(r->MinMax[6].Max, RangeValue(6, true));
    r->GotoStep(4);
    ExpectBlock(r->FieldBuffers[6].Direction, 4, 2, 12);
}

TEST(StreamReader, Version1TablesAndEndDate)
{
    StreamSpec sp = Spec(1, {0});
    // Version 1 stores four tables per material instead of nine. The other tables must come out
    // with a count of 0, as mtLambdaY does below.
    sp.counts = {2, 1, 3, 0}; // lamw x, diff x, ltcs x, storage
    sp.materials = 2;
    const auto r = Open("stream-v1", sp);
    EXPECT_DOUBLE_EQ(r->EndDate(), StartOf(sp) + 368.0);
    ASSERT_EQ(r->MaterialCount(), 2);
    const TMaterial m = r->GetMaterial(1);
    EXPECT_EQ(m.Name, "Material 2");
    EXPECT_EQ(m.Tables[mtLambdaX].Count, 2);
    EXPECT_EQ(m.Tables[mtLambdaX].ValuesPerPoint, 3);
    // Values lie point after point: with three per point, index 5 is the last value of point 1. In
    // the table with five per point below, index 14 is the last value of point 2.
    EXPECT_EQ(m.Tables[mtLambdaX].Values[5], TableValue(0, 1, 2));
    EXPECT_EQ(m.Tables[mtDiffusionX].Count, 1);
    EXPECT_EQ(m.Tables[mtLtcsX].Count, 3);
    EXPECT_EQ(m.Tables[mtLtcsX].ValuesPerPoint, 5);
    EXPECT_EQ(m.Tables[mtLtcsX].Values[14], TableValue(2, 2, 4));
    EXPECT_EQ(m.Tables[mtStorage].Count, 0);
    EXPECT_EQ(m.Tables[mtLambdaY].Count, 0);
    EXPECT_EQ(m.Scalars[msBulkDensity], 100.0f);
}

TEST(StreamReader, Version4LayoutOfTheKernelsWriter)
{
    // The writer's 4 magic bytes, 12 range pairs and 72-byte names without a
    // length byte, in UTF-8 or, from older programs, CP1252.
    StreamSpec sp = Spec(4, {0, 6}, Framing::Prefixed);
    sp.materials = 2;
    // The second name is 13 characters plus 60 x, one byte more than the 72-byte field. It is cut
    // there, which is why 59 x are expected below. The single byte e4 is not valid UTF-8 in this
    // place, so the name has to be read as CP1252.
    sp.names = {"W\xc3\xa4rmed\xc3\xa4mmung", "W\xe4rmed\xe4mmung " + std::string(60, 'x')};
    // The closing block behind the records must not count as a step, so the last step stays 2.
    sp.closingBlock = true;
    const auto r = Open("stream-v4", sp);
    EXPECT_EQ(r->KindText(), "stream v4 prefixed");
    EXPECT_EQ(r->GetMaterial(0).Name, QString::fromUtf8("W\xc3\xa4rmed\xc3\xa4mmung"));
    EXPECT_EQ(r->GetMaterial(1).Name, QString::fromUtf8("W\xc3\xa4rmed\xc3\xa4mmung ") + QString(59, 'x'));
    EXPECT_EQ(r->GetMaterial(1).Tables[mtStorage].ValuesPerPoint, 3);
    EXPECT_EQ(r->MinMax[6].Min, RangeValue(6, false));
    EXPECT_EQ(r->LastStep(), 2);
    r->GotoStep(2);
    ExpectBlock(r->FieldBuffers[6].Direction, 2, 2, 12);
}

TEST(StreamReader, WithoutTrailerTheDefaultRangesApplyAndEveryRecordCounts)
{
    StreamSpec sp = Spec(2, {0, 1, 2, 3, 4, 5, 6, 7});
    // Without the trailer the file has no ranges of its own, and the reader falls back on fixed
    // ones in code order.
    sp.trailer = false;
    const auto r = Open("stream-notrailer", sp);
    EXPECT_EQ(r->LastStep(), 2);
    const std::array<std::pair<float, float>, 8> defaults = {
        {{0, 1000}, {0, 1}, {-25, 25}, {0, 2000}, {0, 100}, {0, 100}, {0, 100}, {0, 10}}};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(r->MinMax[static_cast<std::size_t>(c)].Min, defaults[static_cast<std::size_t>(c)].first) << c;
        EXPECT_EQ(r->MinMax[static_cast<std::size_t>(c)].Max, defaults[static_cast<std::size_t>(c)].second) << c;
    }
}

TEST(StreamReader, Stepping)
{
    const auto r = Open("stream-steps", Spec(2, {0}));
    // Records are 3600 s apart from time 0, so the hour equals the step number and shows that the
    // loaded record matches CurrentStep.
    const auto time = [&] { return static_cast<int>(r->CurrentTime() / 3600.0); };
    EXPECT_EQ(r->CurrentStep(), -1);
    EXPECT_TRUE(r->NextStep());
    EXPECT_TRUE(r->NextStep());
    // False means that the step just loaded is the last, not that loading failed: step 2 is now
    // current. A loop that stops on false must still handle this record.
    EXPECT_FALSE(r->NextStep()); // the last record
    EXPECT_EQ(r->CurrentStep(), 2);
    EXPECT_TRUE(r->NextStep()); // the first again
    EXPECT_EQ(r->CurrentStep(), 0);
    EXPECT_EQ(time(), 0);
    // Stepping wraps in both directions: forward from the last step to the first, and back from
    // the first to the last.
    EXPECT_TRUE(r->PreviousStep()); // before the first: the last
    EXPECT_EQ(r->CurrentStep(), 2);
    r->GotoStep(1);
    EXPECT_EQ(r->CurrentStep(), 1);
    ExpectBlock(r->FieldBuffers[0].Value, 1, 0, 12);
    // Numbers outside 0 to LastStep are ignored without an exception, and the current step and its
    // buffers stay as they were.
    r->GotoStep(r->LastStep() + 1); // nothing happens
    r->GotoStep(-1);
    EXPECT_EQ(r->CurrentStep(), 1);
    r->GotoStep(r->LastStep());
    EXPECT_EQ(time(), 2);
    // After Rewind(true) the next call loads the last step. Without it, NextStep would wrap from
    // step 2 to step 0 and return true.
    r->Rewind(true);
    EXPECT_FALSE(r->NextStep());
    EXPECT_EQ(r->CurrentStep(), 2);

    // Around a tool's own stepping the reader returns to its step, buffer
    // included.
    r->GotoStep(1);
    // The two steps in between go from 1 to 2 and wrap to 0. RestorePosition must reload the
    // record of step 1 and not merely reset the number, because the buffers then hold step 0.
    r->SavePosition();
    r->NextStep();
    r->NextStep();
    r->RestorePosition();
    EXPECT_EQ(r->CurrentStep(), 1);
    EXPECT_EQ(time(), 1);
    ExpectBlock(r->FieldBuffers[0].Value, 1, 0, 12);
    // Stepping carries on from the restored position, so this call reaches step 2, the last.
    EXPECT_FALSE(r->NextStep());
    EXPECT_EQ(r->CurrentStep(), 2);
}

TEST(StreamReader, RecordFramedStreams)
{
    StreamSpec sp = Spec(1, {1, 5}, Framing::Framed);
    const auto r = Open("stream-framed1", sp);
    EXPECT_EQ(r->KindText(), "stream v1 framed");
    // Framing adds 8 bytes to each piece of a record: the 8-byte time takes 16 and each 48-byte
    // block 56. Code 1 has one block and code 5 two, giving 184 bytes in all.
    EXPECT_EQ(r->StepRecordSize(), 16 + 3 * (48 + 8));
    EXPECT_EQ(r->LastStep(), 2);
    EXPECT_EQ(r->StartDateText, "1.10.2020_7.00");
    EXPECT_EQ(r->MinMax[5].Max, RangeValue(5, true));
    EXPECT_EQ(r->GetMaterial(0).Tables[mtLtcsX].Count, 2);
    r->GotoStep(2);
    EXPECT_EQ(r->CurrentTime(), 7200.0);
    ExpectBlock(r->FieldBuffers[1].Value, 2, 0, 12);
    ExpectBlock(r->FieldBuffers[5].Direction, 2, 2, 12);

    // Version 0: codes as stored, view titles, no materials.
    StreamSpec v0 = Spec(0, {}, Framing::Framed);
    // In version 0 each slot holds a quantity code itself, and a negative entry of whatever size
    // means an empty slot, reported as 8.
    v0.flags = {0, 2, -1, 6, -5, -1, -1, -1};
    const auto r0 = Open("stream-framed0", v0);
    EXPECT_EQ(r0->QuantityCodes, (std::array<std::int16_t, 8>{0, 2, 8, 6, 8, 8, 8, 8}));
    EXPECT_EQ(r0->ViewTitles.size(), 8u);
    EXPECT_EQ(r0->ViewTitles[3].trimmed(), "view 3");
    EXPECT_EQ(r0->LastStep(), 2);
    r0->NextStep();
    // Buffers go by code even when the slot differs: code 6 sits in slot 3 but fills buffer 6.
    // Codes 0 and 2 use blocks 0 and 1, so its direction is block 3.
    ExpectBlock(r0->FieldBuffers[6].Direction, 0, 3, 12);
}

TEST(StreamReader, Version0ShowsEveryInteriorCellAsMaterialOne)
{
    StreamSpec sp = Spec(0, {});
    sp.flags = {1, -1, -1, -1, -1, -1, -1, -1};
    sp.nx = 5, sp.ny = 4;
    const auto r = Open("stream-v0", sp);
    EXPECT_EQ(r->QuantityCodes[0], 1);
    EXPECT_EQ(r->MaterialCount(), 0);
    // Cells are numbered with j running fastest, so cell (i, j) is at i * ny + j. The outer ring
    // is 0 and the 3 x 2 cells inside are 1.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(r->ClassMap[static_cast<std::size_t>(i * 4 + j)], i > 0 && i < 4 && j > 0 && j < 3 ? 1 : 0);
    EXPECT_EQ(r->ViewTitles[0].trimmed(), "view 0");
}

TEST(StreamReader, RefusesWhatAFileDoesNotHold)
{
    struct Case {
        const char *what;
        std::function<std::string()> bytes;
        const char *fault;
    };
    // Turns a change to a valid version 2 spec into a function that builds the file's bytes. The
    // change is captured by value because the parameter is gone by the time the returned function
    // runs.
    const auto spec = [](std::function<void(StreamSpec &)> change) {
        return [change] {
            StreamSpec sp = Spec(2, {0, 4});
            change(sp);
            return Build(sp);
        };
    };
    const Case cases[] = {
        {"text", [] { return std::string("not a result file\n"); }, "neither an HDF5 result file nor a result stream"},
        {"empty", [] { return std::string(); }, "neither an HDF5 result file nor a result stream"},
        {"negative material count", spec([](StreamSpec &s) { s.materialCount = -1000; }), "negative material count"},
        {"material count beyond the file", spec([](StreamSpec &s) { s.materialCount = 1000000; }), "do not fit"},
        {"negative point count", spec([](StreamSpec &s) { s.storedCounts = {2, -3}; }), "negative point count (-3)"},
        {"point count beyond the file", spec([](StreamSpec &s) { s.storedCounts = {30000}; }), "ends inside its header"},
        {"negative grid", spec([](StreamSpec &s) { s.storedNx = -5; }), "a grid of -5 x 3 cells"},
        {"huge grid", spec([](StreamSpec &s) { s.storedNx = 100000, s.storedNy = 100000; }), "larger than a viewer can hold"},
        {"header cut", [] { return Build(Spec(2, {0})).substr(0, 120); }, "ends inside its header"},
        {"no complete step", spec([](StreamSpec &s) { s.steps = 0; }), "holds no complete step"},
        {"unknown version", spec([](StreamSpec &s) { s.version = 7; }), "unknown version 7"},
        {"framed version 2",
         [] {
             // The file is built as a valid version 1 and only the version byte is overwritten.
             // The 4 skips the framing in front of the header record.
             StreamSpec sp = Spec(1, {0}, Framing::Framed);
             std::string b = Build(sp);
             b[4 + 10] = 2; // the version in the header record
             return b;
         },
         "record-framed result streams of version 2 are not supported"},
        {"unknown quantity code",
         [] {
             // Version 0 is used because it stores the codes themselves. The code is in slot 0 of
             // the array, while the message counts slots from 1.
             StreamSpec sp = Spec(0, {});
             sp.flags = {12, -1, -1, -1, -1, -1, -1, -1};
             return Build(sp);
         },
         "unknown quantity code 12 in slot 1"},
        {"first step beyond the file",
         [] {
             std::string b = Build(Spec(3, {0}));
             // Overwriting two bytes of the stored offset puts the first step behind the end of
             // this small file.
             b[32] = '\x7f', b[33] = '\x7f'; // header block offset 32
             return b;
         },
         "first step offset"},
        {"date", spec([](StreamSpec &s) { s.date = "xx.yy"; }), "the start date \"xx.yy\" is no date"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteStream("stream-refused", c.bytes());
        // A try block is used instead of EXPECT_THROW because the message is checked too.
        // ADD_FAILURE is reached only if the file opened; an exception of an unrelated type leaves
        // the test and gtest reports it as a failure.
        try {
            CreateMotionFile(QString::fromStdString(path));
            ADD_FAILURE() << "opened";
        } catch (const EFilerError &e) {
            const QString m = e.Message();
            // Every refusal starts with the same line and the path, followed by the particular
            // fault, which is only searched for as part of the text.
            EXPECT_TRUE(m.startsWith("Unsupported Filetype or Fileversion\n" + QString::fromStdString(path) + ": "))
                << m.toStdString();
            EXPECT_TRUE(m.contains(c.fault)) << m.toStdString();
        }
    }
    // A file that cannot be opened raises EFileError with its own message, not the EFilerError
    // used above for unsuitable contents.
    try {
        CreateMotionFile("/nonexistent/run.kvd");
        ADD_FAILURE() << "opened";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.Message().startsWith("Can not open File \"/nonexistent/run.kvd\"\n")) << e.what();
    }
}
