// The older binary result stream: header layout, step records, vector
// arrays, the closing block, file names, and a whole stream read back by an
// independent reader.
#include "stream.h"

#include "matstream.h"
#include "runprocess.h"
#include "streamfixture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace v2d;
using namespace streamtest;
using ravotest::makeTempDir;
using ravotest::readFile;

namespace {

// Offsets here count from 0, while nextpos, minmaxpos and steppos of the stream count from 1, so
// position 151 is offset 150. A read past the end records a failure and returns a zero value
// instead of touching memory outside the string; the test then goes on.
template <class T>
T at(const std::string &bytes, std::size_t off)
{
    EXPECT_LE(off + sizeof(T), bytes.size());
    if (off + sizeof(T) > bytes.size())
        return T{};
    return getLE<T>(reinterpret_cast<const unsigned char *>(bytes.data()) + off);
}

// Two lower-case digits per byte for the first n bytes, or fewer if the string is shorter.
std::string hex(const std::string &bytes, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string h;
    for (std::size_t i = 0; i < n && i < bytes.size(); ++i) {
        // A plain char may be signed; a byte such as 0xca would then shift to a negative index
        // into digits.
        const auto c = static_cast<unsigned char>(bytes[i]);
        h += digits[c >> 4];
        h += digits[c & 15];
    }
    return h;
}

// A 3 x 2 grid with one material whose tables are all empty.
void smallState(KernelState &s)
{
    // The grid has to exist before its ks entries can be filled below. The value 70000 is chosen
    // because it does not fit the 16-bit map of the stream, and -1 because it checks the sign.
    makeGrid(s, 3, 2);
    s.ctl.startdate = "1.1.2024_0.00";
    s.mat.allocate(1);
    s.mat(1).name = "Brick";
    s.mat(1).color[0] = 1;
    s.mat(1).color[1] = 2;
    s.mat(1).color[2] = 3;
    s.ctl.nmat = 1;
    const int ks[6] = {0, 1, 70000, -1, 1, 0};
    for (int k = 1; k <= 6; ++k)
        s.grid.ks(k) = ks[k - 1];
}

// The path has no extension, as openstream adds ".kvd" itself. Each call makes a directory, so
// keep the result if the file is to be read later.
std::string streamPath(const std::string &tag) { return makeTempDir(tag) + "/run"; }

// openstream reports the file name on the console; the capture lives until the end of this
// function and keeps that out of the test output.
void openNew(resultstream2d &rs, const std::string &name)
{
    ConsoleCapture quiet;
    openstream(rs, name, "", "replace");
}

} // namespace

TEST(ResultStream, HeaderOfASmallGrid)
{
    KernelState s;
    smallState(s);
    setFlags(s, {});
    s.fieldminmax(9) = {-7.0f, 7.0f};
    const std::string name = streamPath("stream-header");
    resultstream2d rs;
    openNew(rs, name);
    writestreamheader(rs, s);
    // Positions are one above the byte offset: 430 header bytes put the next write at 431, the
    // range table at offset 150 has position 151, and the step number at offset 40 has position
    // 41.
    EXPECT_EQ(rs.nextpos, 431);
    EXPECT_EQ(rs.minmaxpos, 151);
    EXPECT_EQ(rs.steppos, 41);
    EXPECT_EQ(streamheaderlength(s), 430);

    const std::string b = readFile(name + ".kvd");
    ASSERT_EQ(b.size(), 430u);
    EXPECT_EQ(hex(b, 16), "cafeebbe0924763264666c6f77240400");
    EXPECT_EQ(at<std::int32_t>(b, 20), 44);
    EXPECT_EQ(at<std::int32_t>(b, 24), 108);
    EXPECT_EQ(at<std::int32_t>(b, 28), 156);
    EXPECT_EQ(at<std::int32_t>(b, 32), 165);
    EXPECT_EQ(at<std::int32_t>(b, 36), 430);
    EXPECT_EQ(at<std::int32_t>(b, 40), 6);
    EXPECT_EQ(at<std::uint8_t>(b, 108), 16);
    EXPECT_EQ(b.substr(109, 16), "1.1.2024_0.00   ");
    for (int q = 0; q < 8; ++q)
        EXPECT_EQ(at<std::int16_t>(b, 125 + 2 * q), 0) << "flag " << q + 1;
    // 144 bytes give 288 digits, so the text from digit 282 on is bytes 141 to 143, just behind
    // the eight 16-bit flags at 125 to 140.
    EXPECT_EQ(hex(b, 144).substr(282), "ff00ff");
    // Twelve pairs of minimum and maximum, 8 bytes each, fill offsets 150 to 245. Index 8 is
    // quantity 9, which was preset above. The others hold the empty range, a minimum above the
    // maximum, which the first real value replaces at both ends.
    for (int f = 0; f < 12; ++f) {
        const float lo = f == 8 ? -7.0f : 1.0e30f, hi = f == 8 ? 7.0f : -1.0e30f;
        EXPECT_EQ(at<float>(b, 150 + 8 * f), lo);
        EXPECT_EQ(at<float>(b, 154 + 8 * f), hi);
    }
    EXPECT_EQ(at<std::int32_t>(b, 246), 3);
    EXPECT_EQ(at<std::int32_t>(b, 250), 2);
    // The three x values start at 254 and the two y values at 266, so 262 is the last x and 270
    // the last y. The number of materials follows at 274.
    EXPECT_EQ(at<float>(b, 254), 0.01f);
    EXPECT_EQ(at<float>(b, 262), 0.03f);
    EXPECT_EQ(at<float>(b, 270), 0.04f);
    EXPECT_EQ(at<std::int32_t>(b, 274), 1);
    // Material map at 278..289; 70000 keeps its low 16 bits.
    const std::int16_t map[6] = {0, 1, 4464, -1, 1, 0};
    // For the third cell 70000 - 65536 = 4464.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(at<std::int16_t>(b, 278 + 2 * k), map[k]);
    // The material entry at 290..429.
    EXPECT_EQ(b.substr(290, 72), "Brick" + std::string(67, ' '));
    EXPECT_EQ(at<std::int16_t>(b, 362), 1);
    EXPECT_EQ(at<std::int16_t>(b, 366), 3);
    // Nine table lengths follow the three colour values, all 0 because no table of this material
    // was filled.
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(at<std::int16_t>(b, 368 + 2 * c), 0);

    // A record without any flag is the model time alone.
    EXPECT_EQ(streamrecordlength(s), 8);
    // Writing a record appends at the end and also updates the header in place: the step number at
    // offset 40 becomes 12, while the preset range of quantity 9 must survive.
    s.ctl.time = 7200.5;
    s.run.kstep = 12;
    writestreamrecord(rs, s);
    const std::string r = readFile(name + ".kvd");
    ASSERT_EQ(r.size(), 438u);
    EXPECT_EQ(at<double>(r, 430), 7200.5);
    EXPECT_EQ(at<std::int32_t>(r, 40), 12);
    EXPECT_EQ(at<float>(r, 150 + 64), -7.0f);
}

TEST(ResultStream, ScalarRecordsAndTheirRanges)
{
    KernelState s;
    smallState(s);
    setFlags(s, {kOutWaterContent, kOutTemperature});
    const std::string name = streamPath("stream-scalar");
    resultstream2d rs;
    openNew(rs, name);
    writestreamheader(rs, s);
    // 8 bytes of time and two arrays of six 4-byte floats: 8 + 2 * 24 = 56.
    ASSERT_EQ(streamrecordlength(s), 56);

    // A temperature of 21.5 everywhere; water content rising with the cell.
    for (int step = 1; step <= 2; ++step) {
        s.f.te.fill(21.5);
        for (int k = 1; k <= 6; ++k)
            s.f.w(k) = 10.0 * k + step;
        s.ctl.time = 100.0 * step;
        s.run.kstep = 5 * step;
        writestreamrecord(rs, s);
        EXPECT_EQ(rs.nextpos, 431 + 56 * step);
    }
    const std::string b = readFile(name + ".kvd");
    ASSERT_EQ(b.size(), 430u + 2 * 56);
    for (int rec = 0; rec < 2; ++rec) {
        const std::size_t o = 430 + 56 * rec;
        EXPECT_EQ(at<double>(b, o), 100.0 * (rec + 1));
        for (int k = 0; k < 6; ++k) {
            // Water content comes first, at 8 behind the start of the record, and its 24 bytes put
            // temperature at 32. Cell 1 of the first record holds 10 + 1 = 11.
            EXPECT_EQ(at<float>(b, o + 8 + 4 * k), static_cast<float>(10.0 * (k + 1) + rec + 1));
            EXPECT_EQ(at<float>(b, o + 32 + 4 * k), 21.5f);
        }
    }
    EXPECT_EQ(at<std::int32_t>(b, 40), 10);
    // The range runs over all records so far: the minimum 10 * 1 + 1 = 11 comes from the first
    // step, the maximum 10 * 6 + 2 = 62 from the second. Humidity was not selected and keeps the
    // empty range.
    EXPECT_EQ(s.fieldminmax(kOutWaterContent).min, 11.0f);
    EXPECT_EQ(s.fieldminmax(kOutWaterContent).max, 62.0f);
    EXPECT_EQ(s.fieldminmax(kOutTemperature).min, 21.5f);
    EXPECT_EQ(s.fieldminmax(kOutTemperature).max, 21.5f);
    EXPECT_EQ(s.fieldminmax(kOutHumidity).min, 1.0e30f);
    // The table in the file must agree with the state after the last record. Humidity has the pair
    // at 158, between water content at 150 and temperature at 166.
    EXPECT_EQ(at<float>(b, 150), 11.0f);
    EXPECT_EQ(at<float>(b, 154), 62.0f);
    EXPECT_EQ(at<float>(b, 150 + 16), 21.5f);
    EXPECT_EQ(at<float>(b, 150 + 20), 21.5f);
    EXPECT_EQ(at<float>(b, 150 + 8), 1.0e30f);
}

TEST(ResultStream, FileNamesAndOpening)
{
    const std::string dir = makeTempDir("stream-names");
    const struct {
        const char *suffix;
        // A suffix is added behind the extension and cut to three characters, so "0123" ends up as
        // ".012".
        const char *file;
    } cases[] = {{"", "/run.kvd"}, {"7", "/run.kvd.7"}, {"0123", "/run.kvd.012"}};
    for (const auto &c : cases) {
        resultstream2d rs;
        ConsoleCapture cap;
        openstream(rs, dir + "/run", c.suffix, "replace");
        EXPECT_EQ(cap.err(), "\n outputfile: " + dir + c.file + "\n\n");
        EXPECT_EQ(rs.nextpos, 1);
        // The size shows that opening writes nothing yet, and the probe below shows that the file
        // does exist.
        EXPECT_FALSE(readFile(dir + c.file).size() > 0);
        std::ifstream probe(dir + c.file);
        EXPECT_TRUE(probe.good()) << c.file;
    }

    resultstream2d rs;
    ConsoleCapture cap;
    // openstream has to throw for a status it does not know and name that status in the message.
    // ADD_FAILURE is reached only if it returns.
    try {
        openstream(rs, dir + "/run", "", "sideways");
        ADD_FAILURE() << "an unknown open status was accepted";
    } catch (const FatalError &e) {
        EXPECT_NE(std::string(e.what()).find("sideways"), std::string::npos);
    }
    // Appending needs an existing file. The error carries the exit code for result files and the
    // full name including the extension.
    try {
        appendstream(rs, dir + "/missing", "");
        ADD_FAILURE() << "a missing stream was opened with status old";
    } catch (const FatalError &e) {
        EXPECT_EQ(e.code(), kExitResultFile);
        EXPECT_NE(std::string(e.what()).find(dir + "/missing.kvd"), std::string::npos);
    }
}

TEST(ResultStream, AppendAndClosingBlock)
{
    KernelState s;
    smallState(s);
    setFlags(s, {kOutHumidity, kOutHeatFlux});
    s.fieldminmax(12) = {-1.0f, 2.0f};
    const std::string name = streamPath("stream-append");
    resultstream2d rs;
    openNew(rs, name);
    writestreamheader(rs, s);
    for (int step = 1; step <= 2; ++step) {
        fillFields(s, step);
        writestreamrecord(rs, s);
    }
    const std::int64_t L = streamrecordlength(s);
    // Humidity takes one array and the heat flux two, magnitude and direction, so a record has 8 +
    // 4 * 6 * 3 = 80 bytes and the two records end at 430 + 160 = 590.
    ASSERT_EQ(L, 8 + 4 * 6 * 3);
    const std::int64_t end = 430 + 2 * L;

    {
        ConsoleCapture cap;
        // Both reported positions are 591, one past the last byte: the file length and the
        // position kept in rs agree.
        appendstream(rs, name, "");
        EXPECT_EQ(cap.out(), " position = " + ffmt::I(end + 1, 12) + "\n desired position = " +
                                 ffmt::I(end + 1, 22) + "\n");
        writeminmax(rs, s);
        EXPECT_EQ(cap.out().substr(cap.out().size() - 11), " minmaxout\n");
    }
    const std::string b = readFile(name + ".kvd");
    // The closing block has a length byte, the 8 characters of its mark and the 96 bytes of the
    // range table, 105 in all.
    ASSERT_EQ(static_cast<std::int64_t>(b.size()), end + 105);
    EXPECT_EQ(at<std::uint8_t>(b, end), 8);
    EXPECT_EQ(b.substr(end + 1, 8), "$minmax$");
    // The block repeats the range table of the header byte for byte. Offset 88 in it is 8 * 11,
    // the minimum of quantity 12 that was preset above.
    EXPECT_EQ(b.substr(end + 9, 96), b.substr(150, 96));
    EXPECT_EQ(at<float>(b, end + 9 + 88), -1.0f);

    // appendstream only reports: a file of 1000 bytes while the next write
    // would go to 1000.
    const std::string other = makeTempDir("stream-append2") + "/big";
    ravotest::writeFile(other + ".kvd", std::string(1000, 'x'));
    resultstream2d rs2;
    rs2.nextpos = 1000;
    ConsoleCapture cap;
    appendstream(rs2, other, "");
    EXPECT_EQ(cap.out(), " position =         1001\n desired position =                   1000\n");
    // A mismatch changes neither the position nor the file, and minmaxpos stays 0 because nothing
    // is taken from the file's contents.
    EXPECT_EQ(rs2.nextpos, 1000);
    EXPECT_EQ(rs2.minmaxpos, 0);
    EXPECT_EQ(readFile(other + ".kvd").size(), 1000u);
}

// The vector arrays of one record, written by PRINTVEC into a file of their own.
struct VectorCase {
    const char *what;
    int ni, nj;
    std::vector<int> flags;
    double cfx, cfy, dfx, dfy, hfx, hfy;   // the same value on every face
    // Both lists have one entry per quantity that is really written, in the order of flags, and
    // stay empty when no vector quantity is selected. The test takes the number of arrays from the
    // length of mag.
    std::vector<float> mag, dir;           // expected interior values per written quantity
};

TEST(ResultStream, VectorArrays)
{
    // The magnitude is the length of the (x, y) flux and the direction its angle in degrees from
    // +x: (3, 4) gives 5 and about 53.13, (-2, 0) gives 180, (0, -1) gives -90. Quantity 8 is
    // written as zeros whatever the fluxes are.
    const VectorCase cases[] = {
        {"capillary flux along +x", 4, 4, {5}, 2.0, 0, 0, 0, 0, 0, {2.0f}, {0.0f}},
        {"capillary flux along -x", 4, 4, {5}, -2.0, 0, 0, 0, 0, 0, {2.0f}, {180.0f}},
        {"diffusive flux along +y", 4, 3, {6}, 0, 0, 0, 3.0, 0, 0, {3.0f}, {90.0f}},
        {"heat flux (3, 4)", 3, 3, {7}, 0, 0, 0, 0, 3.0, 4.0, {5.0f}, {53.130102f}},
        {"velocity: zeros", 3, 4, {8}, 1, 1, 1, 1, 1, 1, {0.0f}, {0.0f}},
        {"fluxes in order", 4, 4, {5, 7}, 0, -1.0, 9, 9, 0, 6.0, {1.0f, 6.0f}, {-90.0f, 90.0f}},
        {"no vector flag", 4, 4, {1, 2}, 1, 1, 1, 1, 1, 1, {}, {}},
        {"no interior cell", 2, 5, {5, 6}, 1, 1, 1, 1, 1, 1, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const VectorCase &c : cases) {
        SCOPED_TRACE(c.what);
        KernelState s;
        makeGrid(s, c.ni, c.nj);
        s.ctl.outsel.fill(false);
        for (int q : c.flags)
            s.ctl.outsel(q) = true;
        s.f.cfx.fill(c.cfx);
        s.f.cfy.fill(c.cfy);
        s.f.dfx.fill(c.dfx);
        s.f.dfy.fill(c.dfy);
        s.f.hfx.fill(c.hfx);
        s.f.hfy.fill(c.hfy);
        s.fieldminmax(9) = {-4.0f, 4.0f};

        resultstream2d rs;
        const std::string name = streamPath("stream-vec");
        openNew(rs, name);
        // Position 9 is offset 8, so the file starts with a gap of 8 bytes. If no quantity is
        // written the gap does not arise either and the file stays empty.
        rs.nextpos = 9;  // behind a record's time
        PRINTVEC(rs, s);
        const int n = c.ni * c.nj;
        const std::size_t q = c.mag.size();
        // Each quantity takes n magnitudes and then n directions, 8 * n bytes. Two quantities on a
        // 4 x 4 grid move the position from 9 to 9 + 256 = 265.
        EXPECT_EQ(rs.nextpos, 9 + static_cast<std::int64_t>(8 * n * q));
        const std::string b = readFile(name + ".kvd");
        ASSERT_EQ(b.size(), q ? 8 + 8 * n * q : 0u);

        const bool interior = c.ni > 2 && c.nj > 2;
        for (std::size_t v = 0; v < q; ++v) {
            for (int i = 1; i <= c.ni; ++i)
                for (int j = 1; j <= c.nj; ++j) {
                    // j runs fastest: cell (2, 3) of a 4 x 4 grid is entry 1 * 4 + 2 = 6.
                    const std::size_t e = static_cast<std::size_t>((i - 1) * c.nj + j - 1);
                    const float m = at<float>(b, 8 + 8 * n * v + 4 * e);
                    const float d = at<float>(b, 8 + 8 * n * v + 4 * n + 4 * e);
                    const bool border = i == 1 || j == 1 || i == c.ni || j == c.nj;
                    // Border cells are written as 0 in both arrays; only interior cells carry a
                    // vector. The magnitudes must match exactly, while the angles are allowed a
                    // small rounding error.
                    EXPECT_EQ(m, border ? 0.0f : c.mag[v]) << i << "," << j;
                    EXPECT_NEAR(d, border ? 0.0f : c.dir[v], 1e-4) << i << "," << j;
                }
            const minmax2d p = s.fieldminmax(c.flags[v]);
            // The zeros of the border do not enter the range, otherwise the minimum here would be
            // 0 instead of the magnitude. A grid without interior cells leaves the range empty.
            EXPECT_EQ(p.min, interior ? c.mag[v] : 1.0e30f);
            EXPECT_EQ(p.max, interior ? c.mag[v] : -1.0e30f);
        }
        // Vector quantities that were not written must have the empty range, and quantity 9, which
        // is no part of this output, must keep its preset values.
        for (int f : {5, 6, 7, 8}) {
            if (std::find(c.flags.begin(), c.flags.end(), f) == c.flags.end()) {
                EXPECT_EQ(s.fieldminmax(f).min, 1.0e30f) << f;
                EXPECT_EQ(s.fieldminmax(f).max, -1.0e30f) << f;
            }
        }
        EXPECT_EQ(s.fieldminmax(9).min, -4.0f);
    }
}

TEST(ResultStream, RefusesAGridBeyondTheSizeLimit)
{
    KernelState s;
    // The sizes are set by hand, without building a grid of 900 million cells. The count itself
    // still fits an int, but the record length does not.
    s.grid.ni = 30000;
    s.grid.nj = 30000;
    s.grid.n = 30000 * 30000;
    setFlags(s, {kOutTemperature});
    const std::string name = streamPath("stream-big");
    resultstream2d rs;
    openNew(rs, name);
    // 4LL makes the product 64 bits wide from the first factor on; the result is 3600000008, the
    // number the error message has to show.
    EXPECT_EQ(streamrecordlength(s), 8 + 4LL * 30000 * 30000);
    try {
        writestreamheader(rs, s);
        ADD_FAILURE() << "the grid was accepted";
    } catch (const FatalError &e) {
        EXPECT_EQ(e.code(), kExitResultFile);
        const std::string msg = e.what();
        EXPECT_NE(msg.find(name + ".kvd"), std::string::npos) << msg;
        EXPECT_NE(msg.find("3600000008"), std::string::npos) << msg;
    }
    // The refusal has to come before the first byte is written, so no partial header remains.
    EXPECT_EQ(readFile(name + ".kvd").size(), 0u);
}

TEST(ResultStream, MaterialEntryLengthsAndCutCounts)
{
    // Counts all 0: 140 bytes; storage kind 1: one 12-byte point; a count
    // beyond the table's points carries only the points the table holds.
    material2d empty;
    EXPECT_EQ(matstreamlength(empty), 140);
    material2d kind1;
    kind1.nsor = 1;
    kind1.sortab.allocate(2);
    EXPECT_EQ(matstreamlength(kind1), 152);
    material2d full = makeMaterial("m", 2, 3);
    // Eight tables of 2 points at 8 bytes each add 128, and 3 storage points at 12 bytes add 36,
    // which makes 304 with the fixed 140.
    EXPECT_EQ(matstreamlength(full), 140 + 8 * 16 + 12 * 3);
    full.nsor = 9;  // the table holds 4 points
    EXPECT_EQ(matstreamlength(full), 140 + 8 * 16 + 12 * 4);
    // A negative count is taken as 0, so the two points of that table drop out: 14 points of 8
    // bytes remain and the entry shrinks from 316 to 300.
    full.nmyx = -2;
    EXPECT_EQ(matstreamlength(full), 140 + 8 * 14 + 12 * 4);

    KernelState s;
    s.mat.allocate(2);
    s.mat(1) = full;
    s.mat(2) = kind1;
    const std::string name = streamPath("stream-mat");
    StreamFile f;
    f.openWrite(name, "replace");
    // Position 5 is offset 4. The writer moves pos past both entries, to 5 + 300 + 152 = 457.
    std::int64_t pos = 5;
    writematstream(f, s, pos);
    const std::int64_t first = matstreamlength(full);
    EXPECT_EQ(pos, 5 + first + 152);
    const std::string b = readFile(name);
    // The counts start 78 bytes into an entry, 2 bytes each, so nmyx is the third at 82 and nsor
    // the ninth at 94. They must be the cut values, or a reader would expect more points than
    // follow.
    EXPECT_EQ(at<std::int16_t>(b, 4 + 78 + 4), 0);      // nmyx written as 0
    EXPECT_EQ(at<std::int16_t>(b, 4 + 94), 4);          // nsor cut to the table
    EXPECT_EQ(at<std::int16_t>(b, 4 + first + 94), 1);  // the second entry follows directly
}

TEST(ResultStream, FieldTableAndKeyword)
{
    KernelState s;
    makeGrid(s, 2, 4);
    Array1<double> field(8, 0.0);
    for (int k = 1; k <= 8; ++k)
        field(k) = k == 1 ? 1234.5 : -0.5 * k;
    std::ostringstream out;
    // Three cells go on a line, and a row's remaining cells get a shorter line before the next
    // row's heading. Cell numbers run on across rows, so row 2 starts with 5.
    printfieldtable(s, field, out);
    const std::string dash(30, '-');
    EXPECT_EQ(out.str(),
              " " + dash + " row  1 " + dash + "\n" +
                  "      1   :   0.123E+04 *       2   :  -0.100E+01 *       3   :  -0.150E+01 * \n"
                  "      4   :  -0.200E+01 * \n" +
                  " " + dash + " row  2 " + dash + "\n" +
                  "      5   :  -0.250E+01 *       6   :  -0.300E+01 *       7   :  -0.350E+01 * \n"
                  "      8   :  -0.400E+01 * \n");

    ConsoleCapture cap;
    idstream();
    EXPECT_EQ(cap.out(), " $Id$\n");
}

// ---------------------------------------------------------------------------
// A whole stream read back by the Python reader of the format.

namespace {

// to_chars gives the shortest text that reads back as the same double and ignores the locale, so
// no precision is lost on the way to the reader. The value must be finite, since JSON has no
// number for inf or nan.
std::string num(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string list(const Array1<double> &a)
{
    std::string s = "[";
    for (int k = 1; k <= a.size(); ++k)
        s += (k > 1 ? "," : "") + num(a(k));
    return s + "]";
}

// count must not exceed the points in the table, as nothing is cut here; 0 gives an empty list.
std::string points(const Array1<tab> &t, int count)
{
    std::string s = "[";
    for (int p = 1; p <= count; ++p)
        s += (p > 1 ? ",[" : "[") + num(t(p).x) + "," + num(t(p).y) + "]";
    return s + "]";
}

// The JSON text is put together by hand and strings are not escaped, so names and dates must not
// contain quotes or backslashes.
std::string expectation(const KernelState &s, const std::vector<std::string> &records, int stepno,
                        bool closing)
{
    std::string j = "{\"stepno\":" + std::to_string(stepno) + ",\"closing\":" + (closing ? "true" : "false");
    j += ",\"date\":\"" + s.ctl.startdate + "\",\"flags\":[";
    for (int q = 1; q <= 8; ++q)
        j += std::string(q > 1 ? "," : "") + (s.ctl.outsel(q) ? "true" : "false");
    j += "],\"ni\":" + std::to_string(s.grid.ni) + ",\"nj\":" + std::to_string(s.grid.nj);
    j += ",\"x\":" + list(s.grid.x) + ",\"y\":" + list(s.grid.y) + ",\"ks\":[";
    for (int k = 1; k <= s.grid.n; ++k)
        j += (k > 1 ? "," : "") + std::to_string(s.grid.ks(k));
    j += "],\"minmax_rest\":[";
    // The eight flags cover quantities 1 to 8. The ranges of 9 to 12 are therefore passed on as
    // they stand in the state.
    for (int f = 9; f <= 12; ++f)
        j += (f > 9 ? ",[" : "[") + num(s.fieldminmax(f).min) + "," + num(s.fieldminmax(f).max) + "]";
    j += "],\"materials\":[";
    for (int i = 1; i <= s.mat.size(); ++i) {
        const material2d &m = s.mat(i);
        j += (i > 1 ? ",{" : "{");
        j += "\"name\":\"" + m.name + "\",\"color\":[" + std::to_string(m.color[0]) + "," +
             std::to_string(m.color[1]) + "," + std::to_string(m.color[2]) + "]";
        // The first entry spells out std::pair so that the element type can be deduced; the bare
        // braces after it convert to that type.
        for (auto [key, v] : {std::pair{"rho", m.rho}, {"cap", m.cap}, {"por", m.por}, {"wf", m.wf},
                              {"wmax", m.wmax}, {"teini", m.teini}, {"fiini", m.fiini}})
            j += std::string(",\"") + key + "\":" + num(v);
        j += ",\"bltabx\":" + points(m.bltabx, m.nlmbx) + ",\"bltaby\":" + points(m.bltaby, m.nlmby);
        j += ",\"bmytabx\":" + points(m.bmytabx, m.nmyx) + ",\"bmytaby\":" + points(m.bmytaby, m.nmyy);
        j += ",\"fktabsx\":" + points(m.fktabsx, m.nfksx) + ",\"fktabsy\":" + points(m.fktabsy, m.nfksy);
        j += ",\"fktabrx\":" + points(m.fktabrx, m.nfkrx) + ",\"fktabry\":" + points(m.fktabry, m.nfkry);
        // Storage points have a slope as third number, so points() does not fit here.
        j += ",\"sortab\":[";
        for (int p = 1; p <= m.nsor; ++p)
            j += (p > 1 ? ",[" : "[") + num(m.sortab(p).x) + "," + num(m.sortab(p).y) + "," +
                 num(m.sortab(p).dy) + "]";
        j += "]}";
    }
    j += "],\"records\":[";
    for (std::size_t r = 0; r < records.size(); ++r)
        j += (r > 0 ? "," : "") + records[r];
    return j + "]}";
}

// All fields are listed whatever the flags say, and the fluxes are the x and y values from the
// state, not the magnitudes and directions stored in the stream.
std::string recordExpectation(const KernelState &s)
{
    const fields2d &f = s.f;
    return "{\"time\":" + num(s.ctl.time) + ",\"w\":" + list(f.w) + ",\"fi\":" + list(f.fi) +
           ",\"te\":" + list(f.te) + ",\"ps\":" + list(f.ps) + ",\"cfx\":" + list(f.cfx) +
           ",\"cfy\":" + list(f.cfy) + ",\"dfx\":" + list(f.dfx) + ",\"dfy\":" + list(f.dfy) +
           ",\"hfx\":" + list(f.hfx) + ",\"hfy\":" + list(f.hfy) + "}";
}

} // namespace

TEST(ResultStream, ReadBackByAnIndependentReader)
{
    struct Config {
        const char *what;
        int ni, nj;
        std::vector<int> flags;
        int records;
        bool closing;
    } configs[] = {
        {"all quantities, closing block", 4, 5, {1, 2, 3, 4, 5, 6, 7, 8}, 3, true},
        {"some quantities, one interior cell", 3, 3, {2, 4, 6}, 1, false},
    };
    for (const Config &c : configs) {
        SCOPED_TRACE(c.what);
        KernelState s;
        makeGrid(s, c.ni, c.nj);
        s.ctl.outsel.fill(false);
        for (int q : c.flags)
            s.ctl.outsel(q) = true;
        // The two blanks bring the date to the 16 characters of its header field.
        s.ctl.startdate = "15.3.2021_6.30  ";
        s.mat.allocate(2);
        // A name longer than its field, with a two-byte character across the cut.
        s.mat(1) = makeMaterial(std::string(71, 'K') + "\xc3\xa4 plaster", 2, 3);
        s.mat(2) = makeMaterial("Insulation", 0, 1);
        s.ctl.nmat = 2;
        // Every fourth cell gets the value too large for 16 bits and the others cycle through -1,
        // 0 and 1: cell 4 has 70000, cell 5 has 1, cell 6 has -1.
        for (int k = 1; k <= s.grid.n; ++k)
            s.grid.ks(k) = k % 4 == 0 ? 70000 : (k % 3) - 1;
        s.fieldminmax(10) = {-3.0f, 0.125f};

        const std::string dir = makeTempDir("stream-py");
        resultstream2d rs;
        openNew(rs, dir + "/run");
        writestreamheader(rs, s);
        std::vector<std::string> records;
        for (int step = 0; step < c.records; ++step) {
            fillFields(s, step * 4);
            writestreamrecord(rs, s);
            // The expectation has to be taken before the next fillFields overwrites the fields.
            records.push_back(recordExpectation(s));
        }
        if (c.closing) {
            ConsoleCapture quiet;
            appendstream(rs, dir + "/run", "");
            writeminmax(rs, s);
        }
        // Built after the last record, because the header keeps only the latest step number and
        // kstep must match it.
        ravotest::writeFile(dir + "/expect.json", expectation(s, records, s.run.kstep, c.closing));

        const auto r = ravotest::runProcess("/usr/bin/python3",
                                            {READ_STREAM_PY, dir + "/run.kvd", dir + "/expect.json"});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // The exact text also checks the number of records, so a stream that ends early cannot
        // pass on the exit code alone.
        EXPECT_EQ(r.out, "ok " + std::to_string(c.records) + " records\n") << r.err;
    }
}
