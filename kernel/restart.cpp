/*
 * Restores the state of a calculation from an earlier result stream. checkrestartheader compares
 * the stream's grid with the model's and takes over the output flags, extremes, coordinates,
 * material map and material records. It leaves streampos at the first step record and kstart at
 * the last stored step. readrestart uses both to pick a record, and readrestartstep then reads
 * time, scalar fields and vector fields in stored order, each part advancing streampos for the
 * next. A FatalError can leave s partly overwritten.
 */
#include "restart.h"

#include "console.h"
#include "errors.h"
#include "matstream.h"
#include "stream.h"

#include <string>

namespace v2d {

namespace {

// Where the reader finds the items of the header the stream writer lays out
// (offsets from 0 inside the identification block, 1-based positions in the
// file).
constexpr std::size_t kTagOffset = 4;  // length byte, then the tag
// Stream positions count from 1 but indices into a block from 0, hence the - 1. The header length
// is the 4-byte integer just in front of the step number.
constexpr std::size_t kStepNumberOffset = kStreamStepPos - 1;
constexpr std::size_t kHeaderLengthOffset = kStepNumberOffset - 4;
constexpr std::int64_t kDateLengthPos = kStreamDateOffset + 1;
constexpr std::int64_t kDatePos = kDateLengthPos + 1;
constexpr std::int64_t kFlagsPos = kDatePos + kStreamDateChars;

[[noreturn]] void corrupt(const restart2d &r, const std::string &what)
{
    throw FatalError(kExitResultFile, r.stream.path() + ": " + what);
}

void readfloats(restart2d &r, Array1<double> &into, int n)
{
    const Bytes b = r.stream.readAt(r.streampos, 4 * static_cast<std::size_t>(n));
    r.streampos += 4 * static_cast<std::int64_t>(n);
    if (!into.allocated() || into.size() != n)
        into.allocate(n);
    for (int k = 1; k <= n; ++k)
        into(k) = getLE<float>(b.data() + 4 * (k - 1));
}

} // namespace

void checkrestartheader(KernelState &s, restart2d &r)
{
    grid2d &g = s.grid;

    const Bytes id = r.stream.readAt(1, kStreamIdBlockBytes);
    // The length byte is compared first, then the characters after it; both must match before the
    // header length and step number are used.
    if (id[kTagOffset] != kStreamTag.size() ||
        std::string_view(reinterpret_cast<const char *>(id.data()) + kTagOffset + 1, kStreamTag.size()) != kStreamTag)
        corrupt(r, "not a v2dflow result stream");
    const std::int32_t headerEnd = getLE<std::int32_t>(id.data() + kHeaderLengthOffset);
    const std::int32_t lastStep = getLE<std::int32_t>(id.data() + kStepNumberOffset);
    r.steppos = kStreamStepPos;

    r.datelength = r.stream.readAt(kDateLengthPos, 1)[0];
    const Bytes date = r.stream.readAt(kDatePos, kStreamDateChars);
    s.ctl.startdate.assign(reinterpret_cast<const char *>(date.data()), kStreamDateChars);

    const Bytes flags = r.stream.readAt(kFlagsPos, 2 * kStreamFlags);
    // Only the lowest bit counts, so a stored 1 and a stored -1 both mean selected. These flags
    // later decide which arrays readrestartfields and readrestartvectors expect.
    for (int q = 1; q <= kStreamFlags; ++q)
        s.ctl.outsel(q) = (getLE<std::int16_t>(flags.data() + 2 * (q - 1)) & 1) != 0;

    r.minmaxpos = kStreamMinmaxPos;
    const Bytes mm = r.stream.readAt(kStreamMinmaxPos, kStreamMinmaxBytes);
    for (int f = 1; f <= kResultFields; ++f) {
        s.fieldminmax(f).min = getLE<float>(mm.data() + 8 * (f - 1));
        s.fieldminmax(f).max = getLE<float>(mm.data() + 8 * (f - 1) + 4);
    }

    const Bytes sizes = r.stream.readAt(kStreamGridPos, 8);
    const std::int32_t ni = getLE<std::int32_t>(sizes.data());
    const std::int32_t nj = getLE<std::int32_t>(sizes.data() + 4);
    // The product is formed in 64 bits because two large 32-bit sizes could overflow an int. A 20
    // x 30 stream matches a 30 x 20 model here, with 600 cells each, and is stopped by the shape
    // test.
    const std::int64_t cells = static_cast<std::int64_t>(ni) * nj;
    if (cells != g.n) {
        con().out(FreeLine() << "number of elements differs!!!. aborting");
        throw FatalError(kExitRestartMismatch, r.stream.path() + ": the result stream holds " +
                                                   std::to_string(cells) + " cells, the model " +
                                                   std::to_string(g.n));
    }
    // The cells of another grid shape would land on the wrong places.
    if (ni != g.ni || nj != g.nj)
        throw FatalError(kExitRestartMismatch, r.stream.path() + ": the result stream's grid is " +
                                                   std::to_string(ni) + " x " + std::to_string(nj) +
                                                   ", the model's " + std::to_string(g.ni) + " x " +
                                                   std::to_string(g.nj));
    const int n = g.n;

    std::int64_t pos = kStreamGridPos + 8;
    const Bytes xy = r.stream.readAt(pos, 4 * (static_cast<std::size_t>(ni) + nj));
    pos += static_cast<std::int64_t>(xy.size());
    if (!g.x.allocated() || g.x.size() != ni)
        g.x.allocate(ni);
    if (!g.y.allocated() || g.y.size() != nj)
        g.y.allocate(nj);
    for (int i = 1; i <= ni; ++i)
        g.x(i) = getLE<float>(xy.data() + 4 * (i - 1));
    // The y values follow the ni x values: with ni = 3, y(1) starts at byte 12.
    for (int j = 1; j <= nj; ++j)
        g.y(j) = getLE<float>(xy.data() + 4 * (ni + j - 1));

    const std::int32_t nmat = getLE<std::int32_t>(r.stream.readAt(pos, 4).data());
    pos += 4;
    // Every material entry takes at least its fixed part: a count that the
    // file cannot hold is refused before any record is created.
    const std::int64_t room = r.stream.size() - (pos - 1) - 2 * static_cast<std::int64_t>(n);
    // room is what remains behind the count once the 2-byte map entries are taken off. With 300
    // bytes of room, two materials need 280 and pass, while three need 420 and are refused.
    if (nmat < 0 || static_cast<std::int64_t>(nmat) * kMatFixedBytes > room)
        corrupt(r, "material count " + std::to_string(nmat) + " does not fit the file of " +
                       std::to_string(r.stream.size()) + " bytes");

    const Bytes map = r.stream.readAt(pos, 2 * static_cast<std::size_t>(n));
    pos += 2 * static_cast<std::int64_t>(n);
    if (!g.ks.allocated() || g.ks.size() != n)
        g.ks.allocate(n);
    for (int k = 1; k <= n; ++k) {
        g.ks(k) = getLE<std::int16_t>(map.data() + 2 * (k - 1));
        // ks serves as an index into the material records, so it may not exceed nmat; 0 and
        // negative values pass because they name no record.
        if (g.ks(k) > nmat)
            corrupt(r, "cell " + std::to_string(k) + " has material " + std::to_string(g.ks(k)) +
                           " of " + std::to_string(nmat));
    }

    s.ctl.nmat = nmat;
    // Records the parameter file created keep their further values; another
    // count gets fresh default records.
    if (!s.mat.allocated() || s.mat.size() != nmat)
        s.mat.allocate(nmat);
    readmatstream(r.stream, s, pos);

    r.streampos = static_cast<std::int64_t>(headerEnd) + 1;
    s.run.kstart = lastStep;
}

void readrestart(KernelState &s, restart2d &r, int step)
{
    checkrestartheader(s, r);
    const std::int64_t length = streamrecordlength(s);
    // No record is read in this case, so the header's values are in place but w, fi, te and the
    // time stay as they were.
    if (step < 1) {
        s.run.kstart = 0;
        return;
    }
    const int m = step < s.run.kstart ? step : s.run.kstart;
    s.run.kstart = m;
    // Records count from 0, so step 4 skips four of them and reads the fifth. With 10 as the last
    // stored step, a request for 15 is cut to 10.
    r.streampos += length * m;
    readrestartstep(s, r);
}

void readrestartstep(KernelState &s, restart2d &r)
{
    s.ctl.time = getLE<double>(r.stream.readAt(r.streampos, 8).data());
    r.streampos += 8;
    readrestartfields(s, r);
    readrestartvectors(s, r);
}

void readrestartfields(KernelState &s, restart2d &r)
{
    const int n = s.grid.n;
    Array1<double> dropped;
    // Indexed by q - 1, so the order has to follow the kOut numbering from water content to vapour
    // pressure. The last goes to dropped: its bytes must be passed over, but its values are not
    // kept.
    Array1<double> *targets[4] = {&s.f.w, &s.f.fi, &s.f.te, &dropped};
    for (int q = kOutWaterContent; q <= kOutVapourPressure; ++q)
        if (s.ctl.outsel(q))
            readfloats(r, *targets[q - 1], n);
}

void readrestartvectors(KernelState &s, restart2d &r)
{
    const std::int64_t n = s.grid.n;
    for (int q = kOutLiquidFlux; q <= kOutVelocity; ++q) {
        if (!s.ctl.outsel(q))
            continue;
        // Nothing is kept, but the arrays must be there.
        r.stream.readAt(r.streampos, 8 * static_cast<std::size_t>(n));
        // Each selected vector field takes 8 bytes a cell, and passing over them keeps streampos
        // in step with the record.
        r.streampos += 8 * n;
    }
}

} // namespace v2d
