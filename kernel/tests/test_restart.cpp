// Taking a run's state back from the older result stream.
#include "restart.h"

#include "stream.h"
#include "runprocess.h"
#include "streamfixture.h"

#include <gtest/gtest.h>

using namespace v2d;
using namespace streamtest;
using ravotest::makeTempDir;

namespace {

// Writes a stream of a 4 x 3 grid with records for steps 0, 1 and 2 and
// keeps the model state of each record.
struct WrittenStream {
    // Full path of the written file, with the .kvd ending that openstream adds to the base name.
    std::string path;
    KernelState model;                 // the writer's state after the last record
    // Indexed by step number, since the records start at step 0. Only w, fi, te and the time are
    // filled in.
    std::vector<KernelState> steps;    // the fields of each record
    // Both lengths are in bytes and come from the writer's own length functions; the tests use
    // them to work out where the reader must stand.
    std::int64_t headerLength = 0;
    std::int64_t recordLength = 0;
};

// Writes the header first and then one record per step. The header takes its flags, materials,
// cell map and ranges from the model, so all of these are set before writestreamheader.
void writeStream(WrittenStream &ws, int ni = 4, int nj = 3)
{
    KernelState &s = ws.model;
    makeGrid(s, ni, nj);
    setFlags(s, {kOutWaterContent, kOutHumidity, kOutTemperature, kOutVapourPressure, kOutLiquidFlux});
    s.ctl.startdate = "2.10.2019_12.00 ";
    s.mat.allocate(2);
    s.mat(1) = makeMaterial("Lime plaster", 3, 4);
    s.mat(2) = makeMaterial("Mineral wool", 1, 1);
    s.ctl.nmat = 2;
    // The map runs through 0, 1 and 2, so it holds cells without material as well as cells of both
    // materials.
    for (int k = 1; k <= s.grid.n; ++k)
        s.grid.ks(k) = k % 3;
    // A range set by hand gives the reader a known value to bring back from the header.
    s.fieldminmax(11) = {-5.0f, 5.0f};

    const std::string dir = makeTempDir("restart");
    resultstream2d rs;
    {
        // Keeps what openstream prints out of the test output; the capture ends with this block.
        ConsoleCapture quiet;
        openstream(rs, dir + "/run", "", "replace");
    }
    ws.path = dir + "/run.kvd";
    writestreamheader(rs, s);
    for (int step = 0; step <= 2; ++step) {
        // The fields must be set before the record is written, and the copy below is taken from
        // the same state.
        fillFields(s, step);
        writestreamrecord(rs, s);
        KernelState copy;
        makeGrid(copy, ni, nj);
        copy.f.w = s.f.w;
        copy.f.fi = s.f.fi;
        copy.f.te = s.f.te;
        copy.ctl.time = s.ctl.time;
        ws.steps.push_back(std::move(copy));
    }
    ws.headerLength = streamheaderlength(s);
    ws.recordLength = streamrecordlength(s);
}

// The stream stores the fields in single precision, so the expected doubles are narrowed first and
// the comparison can then be exact. The time is compared without narrowing.
void expectFields(const KernelState &got, const KernelState &want)
{
    EXPECT_EQ(got.ctl.time, want.ctl.time);
    for (int k = 1; k <= want.grid.n; ++k) {
        EXPECT_EQ(got.f.w(k), static_cast<float>(want.f.w(k))) << k;
        EXPECT_EQ(got.f.fi(k), static_cast<float>(want.f.fi(k))) << k;
        EXPECT_EQ(got.f.te(k), static_cast<float>(want.f.te(k))) << k;
    }
}

void expectTables(const Array1<tab> &got, const Array1<tab> &want, int count)
{
    // The table read back has exactly the number of points in use. The assertion leaves this
    // helper before the loop can index past a shorter table.
    ASSERT_EQ(got.size(), count);
    for (int p = 1; p <= count; ++p) {
        EXPECT_EQ(got(p).x, static_cast<float>(want(p).x));
        EXPECT_EQ(got(p).y, static_cast<float>(want(p).y));
    }
}

} // namespace

TEST(RestartReader, RestoresTheStateOfAStep)
{
    WrittenStream ws;
    writeStream(ws);

    KernelState s;
    makeGrid(s, 4, 3);
    // Clears the x lines that makeGrid set, so the comparison further down can only succeed with
    // lines read from the stream.
    s.grid.x.fill(0.0);
    restart2d r;
    r.stream.openRead(ws.path);
    readrestart(s, r, 1);

    EXPECT_EQ(s.run.kstart, 1);
    expectFields(s, ws.steps[1]);
    // Positions count from 1. Reading step 1 passes the records of steps 0 and 1, so the next byte
    // to read follows the header and two records.
    EXPECT_EQ(r.streampos, ws.headerLength + 1 + 2 * ws.recordLength);
    EXPECT_EQ(r.minmaxpos, 151);
    EXPECT_EQ(r.steppos, 41);
    EXPECT_EQ(r.datelength, 16);

    const KernelState &m = ws.model;
    EXPECT_EQ(s.ctl.startdate, "2.10.2019_12.00 ");
    for (int q = 1; q <= 8; ++q)
        EXPECT_EQ(s.ctl.outsel(q), m.ctl.outsel(q)) << q;
    for (int f = 1; f <= kResultFields; ++f) {
        EXPECT_EQ(s.fieldminmax(f).min, m.fieldminmax(f).min) << f;
        EXPECT_EQ(s.fieldminmax(f).max, m.fieldminmax(f).max) << f;
    }
    EXPECT_EQ(s.fieldminmax(11).min, -5.0f);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(s.grid.x(i), static_cast<float>(m.grid.x(i)));
    for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(s.grid.y(j), static_cast<float>(m.grid.y(j)));
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(s.grid.ks(k), m.grid.ks(k));

    ASSERT_EQ(s.ctl.nmat, 2);
    ASSERT_EQ(s.mat.size(), 2);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const material2d &a = s.mat(i), &b = m.mat(i);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.color[0], b.color[0]);
        EXPECT_EQ(a.color[2], b.color[2]);
        for (auto [got, want] : {std::pair{a.rho, b.rho}, {a.cap, b.cap}, {a.por, b.por}, {a.wf, b.wf},
                                 {a.wmax, b.wmax}, {a.teini, b.teini}, {a.fiini, b.fiini}})
            EXPECT_EQ(got, static_cast<float>(want));
        // A value the stream does not hold stays at its default after the read, so a caller has to
        // get it from elsewhere.
        EXPECT_EQ(a.gammax, 0.0);  // not part of the stream
        expectTables(a.bltabx, b.bltabx, b.nlmbx);
        expectTables(a.bltaby, b.bltaby, b.nlmby);
        expectTables(a.bmytabx, b.bmytabx, b.nmyx);
        expectTables(a.fktabsy, b.fktabsy, b.nfksy);
        expectTables(a.fktabry, b.fktabry, b.nfkry);
        EXPECT_EQ(a.nfkrx, b.nfkrx);
        // The sizes are asserted before the loop, because a wrong count would make the element
        // access below go out of range.
        ASSERT_EQ(a.nsor, b.nsor);
        ASSERT_EQ(a.sortab.size(), b.nsor);
        for (int p = 1; p <= b.nsor; ++p) {
            EXPECT_EQ(a.sortab(p).y, static_cast<float>(b.sortab(p).y));
            EXPECT_EQ(a.sortab(p).dy, static_cast<float>(b.sortab(p).dy));
        }
    }

    // The record after it follows directly.
    readrestartstep(s, r);
    expectFields(s, ws.steps[2]);
    EXPECT_EQ(r.streampos, ws.headerLength + 1 + 3 * ws.recordLength);
}

TEST(RestartReader, MaterialNamesOfWindowsStreams)
{
    // A stream written on Windows holds its names in Windows-1252; a name
    // that is not UTF-8 is read as such.
    WrittenStream ws;
    writeStream(ws);
    std::string bytes = ravotest::readFile(ws.path);
    // The name follows 254 bytes, the grid lines at 4 bytes each, the 4-byte material count and
    // the cell map at 2 bytes per cell: 254 + 28 + 4 + 24 = 310. The assertion below guards this
    // sum against a change of layout.
    const std::size_t firstName = 254 + 4 * (4 + 3) + 4 + 2 * 12;
    ASSERT_EQ(bytes.substr(firstName, 12), "Lime plaster");
    // The new name also has 12 bytes, so nothing behind it moves. Its last byte is a blank, which
    // the reader drops.
    bytes.replace(firstName, 12, std::string("Gr\xfcn \x80 Kalk ", 12));
    const std::string path = makeTempDir("restart-cp") + "/run.kvd";
    ravotest::writeFile(path, bytes);

    KernelState s;
    makeGrid(s, 4, 3);
    restart2d r;
    r.stream.openRead(path);
    readrestart(s, r, 0);
    // Byte fc becomes the two bytes c3 bc, and byte 80, the euro sign in Windows-1252, becomes e2
    // 82 ac.
    EXPECT_EQ(s.mat(1).name, "Gr\xc3\xbcn \xe2\x82\xac Kalk");
    EXPECT_EQ(s.mat(2).name, "Mineral wool");
}

TEST(RestartReader, ChoosesTheStep)
{
    WrittenStream ws;
    writeStream(ws);
    // Step 0 and negative steps mean a start without any record. A step past the end falls back to
    // the last record, so 9 gives 2.
    const struct {
        int step;
        int kstart;
    } cases[] = {{0, 0}, {-4, 0}, {2, 2}, {9, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        KernelState s;
        makeGrid(s, 4, 3);
        // A marker that no record holds, to tell an untouched field from one that was read.
        s.f.te.fill(-99.0);
        restart2d r;
        r.stream.openRead(ws.path);
        readrestart(s, r, c.step);
        EXPECT_EQ(s.run.kstart, c.kstart);
        if (c.kstart == 0) {
            EXPECT_EQ(s.f.te(5), -99.0);  // no record read
            EXPECT_EQ(r.streampos, ws.headerLength + 1);
        } else {
            expectFields(s, ws.steps[static_cast<std::size_t>(c.kstart)]);
        }
    }
}

TEST(RestartReader, RefusesAnotherGrid)
{
    WrittenStream ws;
    writeStream(ws);
    {
        KernelState s;
        // Here the cell counts differ, 12 in the stream against 9 in the model, and the text on
        // the console is checked as well as the exception.
        makeGrid(s, 3, 3);
        restart2d r;
        r.stream.openRead(ws.path);
        ConsoleCapture cap;
        try {
            readrestart(s, r, 1);
            ADD_FAILURE() << "a stream of 12 cells was read into a model of 9";
        } catch (const FatalError &e) {
            EXPECT_EQ(e.code(), 1);
            EXPECT_NE(std::string(e.what()).find(ws.path), std::string::npos);
        }
        EXPECT_EQ(cap.out(), " number of elements differs!!!. aborting\n");
        // The refusal comes before any material is stored in the model.
        EXPECT_EQ(s.mat.size(), 0);
    }
    {
        // The same cell count in another shape.
        KernelState s;
        // Both grids have 12 cells, so comparing the count alone would let this stream through
        // with its cells in the wrong places.
        makeGrid(s, 3, 4);
        restart2d r;
        r.stream.openRead(ws.path);
        ConsoleCapture cap;
        try {
            readrestart(s, r, 1);
            ADD_FAILURE() << "a 4 x 3 stream was read into a 3 x 4 model";
        } catch (const FatalError &e) {
            EXPECT_EQ(e.code(), 1);
            EXPECT_NE(std::string(e.what()).find("4 x 3"), std::string::npos) << e.what();
        }
    }
}

TEST(RestartReader, BrokenStreams)
{
    WrittenStream ws;
    writeStream(ws);
    const std::string whole = ravotest::readFile(ws.path);
    const std::string dir = makeTempDir("restart-broken");

    std::string notStream = whole;
    notStream[6] = 'X';
    std::string hugeCount = whole;
    const std::size_t countOffset = 254 + 4 * (4 + 3);
    // The bytes are the largest 32-bit integer, 2147483647, with the low byte first. The count has
    // to be checked against the file size before it is used to reserve memory.
    hugeCount.replace(countOffset, 4, std::string("\xff\xff\xff\x7f", 4));
    std::string negativeTable = whole;
    const std::size_t firstEntry = countOffset + 4 + 2 * 12;
    // Two bytes that read as -2 in a signed 16-bit number with the low byte first.
    negativeTable.replace(firstEntry + 80, 2, std::string("\xfe\xff", 2));
    std::string unknownMaterial = whole;
    // Cell 1 is the first entry of the map, right behind the count, and gets material 5 where only
    // 2 exist.
    unknownMaterial.replace(countOffset + 4, 2, std::string("\x05\x00", 2));

    const struct {
        const char *what;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"cut inside the last record", whole.substr(0, whole.size() - 10), "the file ends"},
        {"cut inside the grid", whole.substr(0, 200), "the file ends after 200 bytes"},
        {"cut inside the material map", whole.substr(0, 300), "material count 2 does not fit the file of 300 bytes"},
        {"not a stream", notStream, "not a v2dflow result stream"},
        {"impossible material count", hugeCount, "material count 2147483647"},
        {"negative table length", negativeTable, "negative table length -2"},
        {"material number beyond the count", unknownMaterial, "cell 1 has material 5 of 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/broken.kvd";
        // All cases reuse one path, so each write replaces the broken file of the case before.
        ravotest::writeFile(path, c.bytes);
        KernelState s;
        makeGrid(s, 4, 3);
        restart2d r;
        r.stream.openRead(path);
        try {
            readrestart(s, r, 2);
            ADD_FAILURE() << "the stream was accepted";
        } catch (const FatalError &e) {
            // Damaged files end with the result-file code, unlike a grid that does not match,
            // which ends with code 1.
            EXPECT_EQ(e.code(), kExitResultFile);
            const std::string msg = e.what();
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        }
    }

    restart2d r;
    try {
        // A missing file is reported by openRead itself, before any header is read.
        r.stream.openRead(dir + "/missing.kvd");
        ADD_FAILURE() << "a missing stream was opened";
    } catch (const FatalError &e) {
        EXPECT_NE(std::string(e.what()).find("missing.kvd"), std::string::npos);
    }
}
