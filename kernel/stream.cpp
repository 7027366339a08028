/*
 * Writes a simulation run as one binary file: a header, then one record per output step. The
 * caller's resultstream2d carries the next write position from call to call, so the header must
 * come first and the records follow in order. A record holds the model time, the selected scalar
 * arrays, then magnitude and direction of the selected vector quantities. While these arrays are
 * formed, the running ranges in KernelState widen. Each record ends by rewriting the range table
 * and the step number inside the header.
 */
#include "stream.h"

#include "cmdline.h"
#include "console.h"
#include "errors.h"
#include "fortranformat.h"
#include "matstream.h"

#include <cmath>
#include <limits>
#include <string>

namespace v2d {

namespace {

const char kIdStream[] = "$Id$";

// The title field: the writer has no title of the run at hand.
constexpr std::string_view kStreamTitle = "Ravo2D v2dcore result stream";

// 57.29578, the 4-byte float nearest to 180/pi.
constexpr float kDegPerRad = 57.29578f;
constexpr float kFloatMax = std::numeric_limits<float>::max();

// The per-cell fields of the vector quantities, x and y component; the
// velocity has no fields in this kernel and is written as zeros.
struct VectorFields {
    const Array1<double> *x;
    const Array1<double> *y;
    bool faces;  // face fluxes: the mean of the two opposite faces
    const char *xname;
    const char *yname;
};

// Both factors are widened before the multiplication: 50000 x 50000 cells give 2500000000, which
// no longer fits a 32-bit int.
std::int64_t cellCount(const KernelState &s)
{
    return static_cast<std::int64_t>(s.grid.ni) * static_cast<std::int64_t>(s.grid.nj);
}

int setFlags(const KernelState &s, int first, int last)
{
    int c = 0;
    for (int q = first; q <= last; ++q)
        c += s.ctl.outsel(q) ? 1 : 0;
    return c;
}

// For state that contradicts what the stream needs, such as a short field or a wrong call order; a
// grid too large for the format gets kExitResultFile instead.
[[noreturn]] void internalError(const std::string &what)
{
    throw FatalError(kExitInternal, "result stream: " + what);
}

// A field larger than the grid is accepted. The writers read the first n values through the raw
// data() pointer, so this test must come before their loops.
void requireCells(const Array1<double> &a, std::int64_t n, const char *name)
{
    if (a.size() < n)
        internalError(std::string("the field ") + name + " holds " + std::to_string(a.size()) +
                      " values, the grid " + std::to_string(n) + " cells");
}

// The stream's 4-byte size fields and its readers limit a record and the
// header to 2^31 - 1 bytes; a larger grid is refused before anything is written.
void checkStreamSize(const resultstream2d &rs, const KernelState &s)
{
    // Two negative sizes would multiply to a positive cell count and could pass the length test
    // below, hence the separate check.
    if (s.grid.ni < 0 || s.grid.nj < 0)
        internalError("negative grid size");
    const std::int64_t record = streamrecordlength(s);
    const std::int64_t header = streamheaderlength(s);
    if (record > kStreamSizeLimit || header > kStreamSizeLimit)
        throw FatalError(kExitResultFile,
                         rs.stream.path() + ": a grid of " + std::to_string(s.grid.ni) + " x " +
                             std::to_string(s.grid.nj) + " cells needs a header of " +
                             std::to_string(header) + " bytes and step records of " +
                             std::to_string(record) +
                             " bytes; the result stream allows at most 2147483647 bytes for each");
}

// The fields add up to kStreamIdBlockBytes: 2 + 2 + 1 + 9 + 2 and seven 4-byte values make 44. The
// step number takes the last four bytes, positions 41 to 44, which is what kStreamStepPos relies
// on; adding or resizing a field here shifts both.
Bytes idBlock(std::int32_t headerLength, std::int32_t stepNumber)
{
    Bytes b;
    putLE(b, kStreamMagic1);
    putLE(b, kStreamMagic2);
    putLE(b, static_cast<std::uint8_t>(kStreamTag.size()));
    putText(b, kStreamTag, kStreamTag.size());
    putLE(b, kStreamVersion);
    putLE(b, std::int32_t{0});  // reserved
    putLE(b, kStreamTitleOffset);
    putLE(b, kStreamDateOffset);
    putLE(b, kStreamConst3);
    putLE(b, kStreamConst4);
    putLE(b, headerLength);
    putLE(b, stepNumber);
    return b;
}

// One min/max pair per entry of fieldminmax, in index order. The header advances by the constant
// kStreamMinmaxBytes after this table, so the number of entries must agree with kResultFields.
Bytes minmaxTable(const KernelState &s)
{
    Bytes b;
    for (const minmax2d &p : s.fieldminmax) {
        putLE(b, p.min);
        putLE(b, p.max);
    }
    return b;
}

// Writes n floats at the next position of the stream; b is the work buffer.
void writeFloats(resultstream2d &rs, Bytes &b, const float *v, std::int64_t n)
{
    b.clear();
    b.reserve(static_cast<std::size_t>(4 * n));
    for (std::int64_t k = 0; k < n; ++k)
        putLE(b, v[k]);
    rs.stream.writeAt(rs.nextpos, b);
    rs.nextpos += 4 * n;
}

// Widens the running range of a quantity to the range lo..hi of a step.
void widen(minmax2d &p, float lo, float hi)
{
    // Two independent tests, because one step can lower the minimum and raise the maximum at once.
    if (lo < p.min)
        p.min = lo;
    if (hi > p.max)
        p.max = hi;
}

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

void idstream() { printkeyword(kIdStream); }

std::string streamfilename(const std::string &name, const std::string &suffix)
{
    std::string f = name + ".kvd";
    if (!suffix.empty())
        f += "." + suffix;
    // The extension takes four of the eight extra characters and the dot one, which leaves three
    // for the suffix: name "run" with suffix "0012" gives "run.kvd.001".
    if (f.size() > name.size() + 8)
        f.resize(name.size() + 8);
    return rtrim(f);
}

void openstream(resultstream2d &rs, const std::string &name, const std::string &suffix,
                std::string_view status)
{
    const std::string file = streamfilename(name, suffix);
    con().err("");
    con().err(" outputfile: " + file);
    con().err("");
    rs.stream.openWrite(file, status);
    rs.nextpos = 1;
}

void appendstream(resultstream2d &rs, const std::string &name, const std::string &suffix)
{
    rs.stream.openWrite(streamfilename(name, suffix), "old", true);
    // nextpos is left over from the earlier writes and is printed for comparison; writeminmax then
    // writes at the stream's own position, not at nextpos.
    con().out(" position = " + ffmt::I(rs.stream.current(), 12));
    con().out(" desired position = " + ffmt::I(rs.nextpos, 22));
}

std::int64_t streamrecordlength(const KernelState &s)
{
    const std::int64_t n = cellCount(s);
    // A vector quantity counts twice because magnitude and direction are stored as separate
    // arrays. With 10 x 20 cells, three scalar flags and one vector flag the record has 8 + 4 *
    // 200 * (3 + 2) = 4008 bytes.
    return 8 + 4 * n * (setFlags(s, kOutWaterContent, kOutVapourPressure) +
                        2 * setFlags(s, kOutLiquidFlux, kOutVelocity));
}

std::int64_t streamheaderlength(const KernelState &s)
{
    // Must mirror what writestreamheader writes: 246 fixed bytes, ni and nj, the grid vectors, the
    // material count and 2 bytes per cell for the map. A 10 x 20 grid gives 246 + 8 + 120 + 4 +
    // 400 = 778 bytes before the material entries.
    std::int64_t len = kStreamGridPos - 1 + 8 + 4 * (static_cast<std::int64_t>(s.grid.ni) + s.grid.nj) +
                       4 + 2 * cellCount(s);
    for (const material2d &m : s.mat)
        len += matstreamlength(m);
    return len;
}

void writestreamheader(resultstream2d &rs, const KernelState &s)
{
    checkStreamSize(rs, s);
    const grid2d &g = s.grid;
    const std::int64_t n = cellCount(s);
    if (g.x.size() < g.ni || g.y.size() < g.nj || g.ks.size() < n)
        internalError("the grid vectors or the material map do not match the grid size");

    // Identification block; its header length and step number follow at the end.
    rs.steppos = kStreamStepPos;
    rs.nextpos = 1;
    // Zeros hold the place of the two late fields; the same 44 bytes are written again once the
    // length is known.
    rs.stream.writeAt(rs.nextpos, idBlock(0, 0));
    rs.nextpos += kStreamIdBlockBytes;

    Bytes b;
    putText(b, kStreamTitle, kStreamTitleBytes);
    rs.stream.writeAt(rs.nextpos, b);
    rs.nextpos += kStreamTitleBytes;

    b.clear();
    putLE(b, static_cast<std::uint8_t>(kStreamDateChars));
    rs.stream.writeAt(rs.nextpos, b);
    rs.nextpos += 1;
    b.clear();
    putText(b, s.ctl.startdate, kStreamDateChars);
    rs.stream.writeAt(rs.nextpos, b);
    rs.nextpos += kStreamDateChars;

    b.clear();
    // The step records are laid out by these same outsel flags, so the selection must not change
    // between the header and the last record.
    for (int q = 1; q <= kStreamFlags; ++q)
        putLE(b, static_cast<std::int16_t>(s.ctl.outsel(q) ? -1 : 0));
    rs.stream.writeAt(rs.nextpos, b);
    rs.nextpos += 2 * kStreamFlags;

    // These nine constant bytes fill positions 142 to 150, directly before the min/max table at
    // 151.
    b = {255, 0, 255, 0, 0, 0, 0, 0, 0};
    rs.stream.writeAt(rs.nextpos, b);
    rs.nextpos += kStreamHeaderFlagBytes;

    rs.minmaxpos = kStreamMinmaxPos;
    rs.stream.writeAt(rs.minmaxpos, minmaxTable(s));
    rs.nextpos = rs.minmaxpos + kStreamMinmaxBytes;

    // ni, nj, x and y in one write.
    b.clear();
    b.reserve(static_cast<std::size_t>(8 + 4 * (static_cast<std::int64_t>(g.ni) + g.nj)));
    putLE(b, static_cast<std::int32_t>(g.ni));
    putLE(b, static_cast<std::int32_t>(g.nj));
    for (int i = 1; i <= g.ni; ++i)
        putLE(b, static_cast<float>(g.x(i)));
    for (int j = 1; j <= g.nj; ++j)
        putLE(b, static_cast<float>(g.y(j)));
    // The grid goes to its fixed position, not to nextpos, so the table before it must end by
    // position 246.
    rs.stream.writeAt(kStreamGridPos, b);
    rs.nextpos = kStreamGridPos + static_cast<std::int64_t>(b.size());

    b.clear();
    putLE(b, static_cast<std::int32_t>(s.mat.size()));
    rs.stream.writeAt(rs.nextpos, b);
    rs.nextpos += 4;

    // Material map: the low 16 bits of every cell's material number.
    b.clear();
    b.reserve(static_cast<std::size_t>(2 * n));
    // Narrowing k to int holds because checkStreamSize has limited the header, with its 2 bytes
    // per cell, to 2^31 - 1 bytes; n is therefore below 2^30.
    for (std::int64_t k = 1; k <= n; ++k)
        putLE(b, static_cast<std::uint16_t>(static_cast<std::uint32_t>(g.ks(static_cast<int>(k))) & 0xFFFFu));
    rs.stream.writeAt(rs.nextpos, b);
    rs.nextpos += 2 * n;

    writematstream(rs.stream, s, rs.nextpos);

    // Positions count from 1, so the bytes written so far are one fewer than the next position.
    // The cast to 32 bits below relies on the size check at the top.
    const std::int64_t headerLength = rs.nextpos - 1;
    rs.stream.writeAt(1, idBlock(static_cast<std::int32_t>(headerLength), kStreamStepAtHeader));
}

void writestreammaterials(resultstream2d &rs, const KernelState &s)
{
    writematstream(rs.stream, s, rs.nextpos);
}

void writestreamrecord(resultstream2d &rs, KernelState &s)
{
    // Both positions start at 0 and are set by writestreamheader; without them the rewrites at the
    // end would have no valid target.
    if (rs.minmaxpos <= 0 || rs.steppos <= 0)
        internalError("a step record was written before the stream header");
    checkStreamSize(rs, s);

    Bytes b;
    putLE(b, s.ctl.time);
    rs.stream.writeAt(rs.nextpos, b);
    rs.nextpos += 8;

    writestreamstep(rs, s);
    PRINTVEC(rs, s);

    // Rewritten in place without moving nextpos, so the next record still follows this one
    // directly. The step number comes last, after the arrays and ranges it belongs to.
    rs.stream.writeAt(rs.minmaxpos, minmaxTable(s));
    b.clear();
    putLE(b, static_cast<std::int32_t>(s.run.kstep));
    rs.stream.writeAt(rs.steppos, b);
}

void writestreamstep(resultstream2d &rs, KernelState &s)
{
    const std::int64_t n = cellCount(s);
    const fields2d &f = s.f;
    std::vector<float> work;
    Bytes b;
    for (int q = kOutWaterContent; q <= kOutVapourPressure; ++q) {
        if (!s.ctl.outsel(q))
            continue;
        // Allocated at the first selected quantity and then reused; each case overwrites all n
        // values, so nothing carries over from the quantity before.
        if (work.empty())
            work.resize(static_cast<std::size_t>(n));
        switch (q) {
        case kOutWaterContent:
            requireCells(f.w, n, "w");
            for (std::int64_t k = 0; k < n; ++k)
                work[k] = static_cast<float>(f.w.data()[k]);
            break;
        case kOutHumidity:
            requireCells(f.fi, n, "fi");
            for (std::int64_t k = 0; k < n; ++k)
                work[k] = static_cast<float>(f.fi.data()[k]);
            break;
        case kOutTemperature:
            requireCells(f.te, n, "te");
            for (std::int64_t k = 0; k < n; ++k)
                work[k] = static_cast<float>(f.te.data()[k]);
            break;
        default:  // vapour pressure, formed in double precision
            requireCells(f.fi, n, "fi");
            requireCells(f.ps, n, "ps");
            for (std::int64_t k = 0; k < n; ++k)
                work[k] = static_cast<float>(f.fi.data()[k] * f.ps.data()[k]);
            break;
        }
        // The inverted start lets the first ordinary value set both ends. The range is taken from
        // the rounded floats, so it matches the values in the file, and it includes the border
        // cells.
        float lo = kFloatMax, hi = -kFloatMax;
        for (std::int64_t k = 0; k < n; ++k) {
            if (work[k] < lo)
                lo = work[k];
            if (work[k] > hi)
                hi = work[k];
        }
        widen(s.fieldminmax(q), lo, hi);
        writeFloats(rs, b, work.data(), n);
    }
}

void PRINTVEC(resultstream2d &rs, KernelState &s)
{
    const int ni = s.grid.ni, nj = s.grid.nj;
    const std::int64_t n = cellCount(s);
    const fields2d &f = s.f;
    // The order must follow output flags 5 to 8, since v selects the flag, the entry here and the
    // range in fieldminmax alike.
    const VectorFields quantities[kStreamVectorQuantities] = {
        {&f.cfx, &f.cfy, true, "cfx", "cfy"},
        {&f.dfx, &f.dfy, true, "dfx", "dfy"},
        {&f.hfx, &f.hfy, true, "hfx", "hfy"},
        {nullptr, nullptr, false, "", ""},  // velocity: never filled by this kernel
    };

    std::vector<float> mag, dir;  // border elements stay 0 for the whole call
    Bytes b;
    for (int v = 1; v <= kStreamVectorQuantities; ++v) {
        if (!s.ctl.outsel(kOutLiquidFlux + v - 1))
            continue;
        if (mag.empty()) {
            mag.assign(static_cast<std::size_t>(n), 0.0f);
            dir.assign(static_cast<std::size_t>(n), 0.0f);
        }
        const VectorFields &q = quantities[v - 1];
        const double *ax = nullptr, *ay = nullptr;
        if (q.x) {
            requireCells(*q.x, n, q.xname);
            requireCells(*q.y, n, q.yname);
            ax = q.x->data();
            ay = q.y->data();
        }
        const bool faces = q.faces;

#pragma omp parallel for schedule(static)
        for (int i = 2; i <= ni - 1; ++i) {
            for (int j = 2; j <= nj - 1; ++j) {
                const std::int64_t k = static_cast<std::int64_t>(i - 1) * nj + j;  // 1-based
                float x = 0.0f, y = 0.0f;
                if (ax) {
                    // Cells run along j first, so the neighbour at i - 1 lies nj elements back and
                    // the one at j - 1 a single element back. With nj = 5, cell (2,2) is k = 7: x
                    // adds elements 2 and 7, y adds 6 and 7. Starting both loops at 2 keeps these
                    // indices inside the arrays.
                    x = static_cast<float>(ax[k - nj - 1] + ax[k - 1]);
                    y = static_cast<float>(ay[k - 2] + ay[k - 1]);
                }
                float m = std::sqrt(x * x + y * y);
                // x and y are still sums of two faces, so the halving is done once on the
                // magnitude: sums 6 and 8 give 10, then 5. The direction needs no halving, as a
                // common factor leaves the angle unchanged.
                if (faces)
                    m = 0.5f * m;
                // Each pass writes only its own element k - 1, so the threads need no locking.
                mag[k - 1] = m;
                dir[k - 1] = kDegPerRad * std::atan2(y, x);
            }
        }

        // The range covers interior cells only, otherwise the border zeros would pull the minimum
        // down to 0. It is gathered in a serial loop after the parallel one, and no range is kept
        // for the direction. With ni or nj below 3 no cell is visited and the inverted limits
        // leave a finite running range as it was.
        float lo = kFloatMax, hi = -kFloatMax;
        for (int i = 2; i <= ni - 1; ++i)
            for (int j = 2; j <= nj - 1; ++j) {
                const float m = mag[static_cast<std::size_t>((i - 1) * static_cast<std::int64_t>(nj) + j - 1)];
                if (m < lo)
                    lo = m;
                if (m > hi)
                    hi = m;
            }
        widen(s.fieldminmax(kOutLiquidFlux + v - 1), lo, hi);

        writeFloats(rs, b, mag.data(), n);
        writeFloats(rs, b, dir.data(), n);
    }
}

void writeminmax(resultstream2d &rs, const KernelState &s)
{
    con().out(" minmaxout");
    Bytes b;
    putLE(b, static_cast<std::uint8_t>(kStreamMinmaxTag.size()));
    putText(b, kStreamMinmaxTag, kStreamMinmaxTag.size());
    const Bytes t = minmaxTable(s);
    b.insert(b.end(), t.begin(), t.end());
    // Writes at the stream's current position and leaves nextpos alone, so appendstream has to
    // come first to place the block after the last record.
    rs.stream.write(b);
}

void printfieldtable(const KernelState &s, const Array1<double> &field, std::ostream &file)
{
    const int ni = s.grid.ni, nj = s.grid.nj;
    const std::string dashes(30, '-');
    for (int i = 1; i <= ni; ++i) {
        file << ' ' << dashes << " row" << ffmt::I(i, 3) << ' ' << dashes << '\n';
        for (int j = 1; j <= nj; ++j) {
            // The same cell numbering as in the stream, counted from 1; field must hold at least
            // ni * nj values, which is not tested here.
            const int k = (i - 1) * nj + j;
            file << ' ' << ffmt::I(k, 6) << "   :  " << ffmt::E(field(k), 10, 3) << " * ";
            // Three values to a line, and the last line of a block is closed even when short: nj =
            // 7 gives lines of 3, 3 and 1.
            if (j % 3 == 0 || j == nj)
                file << '\n';
        }
    }
}

} // namespace v2d
