#include "input.h"

#include "atsc.h"
#include "boundary.h"
#include "cmdline.h"
#include "console.h"
#include "errors.h"
#include "grid.h"
#include "listread.h"
#include "matinput.h"
#include "state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace v2d {

namespace {

const char kIdInput[] = "$Id$";

// Width of a source name [characters].
constexpr std::size_t kSourceNameWidth = 50;
// Width of the start date [characters].
constexpr std::size_t kStartDateWidth = 16;
// Under-relaxation of dw/dfi: its limits and the value for a factor of (almost) zero.
constexpr double kUrfdwMin = 0.05;
constexpr double kUrfdwMax = 0.95;
constexpr double kUrfdwDefault = 0.5;
constexpr double kUrfdwZero = 1e-5;
// The finest stage of the adaptive time-step control: a step divided into
// 2^100 sub-steps is already far beyond any use.
constexpr int kMaxAtscStages = 100;
// The grid needs one interior cell at least.
constexpr int kMinGridPositions = 3;

std::string str(long long v) { return std::to_string(v); }

// Shortest text that reads back as v.
std::string realtext(double v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool hasControlCharacter(const std::string &name)
{
    return std::any_of(name.begin(), name.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// A name in quotes for a message, control characters shown as '?'.
std::string quoted(const std::string &name)
{
    std::string q = "\"";
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        q += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    return q + "\"";
}

// True when name has neither a folder separator ('/', '\\') nor a control
// character.
bool plainchars(const std::string &name)
{
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && !hasControlCharacter(name);
}

[[noreturn]] void notplain(ListReader &in, const std::string &what, const std::string &name)
{
    in.fail(what, in.lineNumber(),
            quoted(name) + " is not a plain file name (no '/', '\\', \"..\" or control characters)");
}

// The output base name names the result files in the working directory: it
// must be a plain file name.
void checkoutname(ListReader &in, const std::string &name)
{
    if (!plainchars(name) || name.find("..") != std::string::npos)
        notplain(in, "output base name", name);
}

// The next line: the name of a file that the run reads, a plain file name in
// the folder of the parameter file; a name that would leave that folder is
// refused.
std::string readfilename(ListReader &in, const std::string &what)
{
    std::string name = in.getline(what);
    if (name.empty())
        in.fail(what, in.lineNumber(), "the file name is empty");
    if (!plainchars(name) || name == "." || name == "..")
        notplain(in, what, name);
    return name;
}

// A switch record of one logical; when it is F, the name of the file follows
// on a line of its own.
void readswitch(ListReader &in, const char *what, bool &constant, std::string &name)
{
    {
        auto rec = in.record(what);
        rec.logical(constant, what);
    }
    if (!constant)
        name = readfilename(in, std::string(what) + ", file name");
}

// A per-cell field written as 2-byte integers over i = i1..i2 (fastest),
// j = j1..j2, widened into field.  A null value keeps the cell's value.
int readcellfield(ListReader &in, grid2d &g, Array1<int> &field, const char *name, int i1, int i2, int j1,
                  int j2)
{
    auto rec = in.record(std::string("cell field ") + name);
    for (int j = j1; j <= j2; ++j)
        for (int i = i1; i <= i2; ++i) {
            int &cell = field(g.ioff(i) + j);
            std::int16_t v = static_cast<std::int16_t>(cell);
            rec.shortint(v, name);
            cell = v;
        }
    return rec.line();
}

// A count that the file gives; a negative count is refused.
template <class T>
void checkcount(ListReader::Record &rec, const char *name, T value)
{
    if (value < 0)
        rec.fail(name, str(value) + ": a count cannot be negative");
}

// Every boundary number of a cell field must name a boundary: values below 1
// mean none, values above nb are refused.
void checkboundaryfield(ListReader &in, const grid2d &g, const Array1<int> &field, const char *name,
                        int line, int nb)
{
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j) {
            int v = field(g.ioff(i) + j);
            if (v > nb)
                in.fail(std::string("cell field ") + name, line,
                        std::string(name) + " of cell (" + str(i) + ", " + str(j) + ") is " + str(v) +
                            ", but there are only " + str(nb) + " boundaries");
        }
}

// The m coordinates of one axis, read before the grid is allocated, so that
// a size that the file cannot back costs no memory.  The grid lines 1..m-1
// must be finite and increase; each is checked as it comes.  A null value
// stands for 0.
std::vector<double> readcoordinates(ListReader &in, const char *what, const char *name, int m)
{
    std::vector<double> c;
    auto rec = in.record(what);
    for (int k = 1; k <= m; ++k) {
        const std::string item = std::string(name) + "(" + str(k) + ")";
        double v = 0.0;
        rec.real(v, item);
        if (k <= m - 1) {
            if (!std::isfinite(v))
                rec.fail(name, item + " is not a finite number");
            if (k > 1 && !(v > c.back()))
                rec.fail(name, item + " = " + realtext(v) + " does not increase from " + name + "(" +
                                   str(k - 1) + ")");
        }
        c.push_back(v);
    }
    return c;
}

void readboundary(ListReader &in, KernelState &s, int b)
{
    boundary2d &bd = s.bnd;
    const std::string label = "boundary " + str(b);
    {
        auto rec = in.record(label + ", surface coefficients");
        rec.real(bd.sd(b), "sd").real(bd.alfa(b), "alfa").logical(bd.lw45(b), "lw45");
        rec.logical(bd.alfaclim(b), "alfaclim");
    }
    {
        auto rec = in.record(label + ", rain and radiation");
        rec.real(bd.rainf(b), "rainf").real(bd.rabs(b), "rabs").real(bd.remis(b), "remis");
    }
    {
        auto rec = in.record(label + ", kind");
        rec.integer(bd.surfacetype(b), "surfacetype").integer(bd.bctype(b), "bctype");
        rec.logical(bd.uset4(b), "uset4").logical(bd.htclw(b), "htclw");
        const int kind = bd.bctype(b);
        if (kind != kBcClimate && kind != kBcClosed && kind != kBcMirrored)
            rec.fail("bctype", str(kind) + " is no boundary kind (0 climate, 1 closed, 2 mirrored)");
    }
    if (bd.bctype(b) != kBcClimate) {
        // No climate reaches a closed or mirrored boundary.
        bd.rainf(b) = 0.0;
        bd.rabs(b) = 0.0;
        bd.remis(b) = 0.0;
        bd.alfa(b) = 0.0;
        bd.sd(b) = kHuge;
        bd.bvrec(b) = bvrec2d{};
    } else {
        bd.climname(b) = readfilename(in, label + ", climate file name");
    }
    bd.sd0(b) = bd.sd(b);
    {
        auto rec = in.record(label + ", series numbers");
        rec.integer(bd.ser1(b), "ser1").integer(bd.ser2(b), "ser2").integer(bd.ser3(b), "ser3");
    }
    setsurfcoef(bd, b, bd.alfa(b), s.ctl.press);
}

void readsource(ListReader &in, const KernelState &s, source2d &q, int k)
{
    const std::string label = "source " + str(k);
    {
        auto rec = in.record(label + ", kind");
        rec.integer(q.atype, "type");
        if (q.atype < kSrcHeat || q.atype > kSrcFixedTemp)
            rec.fail("type", str(q.atype) +
                                 " is no source kind (0 heat, 1 moisture, 2 air exchange, 3 fixed temperature)");
    }
    int bidLine = 0;
    {
        auto rec = in.record(label + ", boundary");
        rec.integer(q.bid, "boundary");
        bidLine = rec.line();
    }
    {
        auto rec = in.record(label + ", rectangle and name");
        rec.real(q.xpos, "x").real(q.ypos, "y").real(q.width, "width").real(q.height, "height");
        rec.text(q.name, kSourceNameWidth, "name");
    }
    {
        auto rec = in.record(label + ", constant");
        rec.logical(q.lconst, "constant");
    }
    if (q.lconst) {
        auto rec = in.record(label + ", value");
        rec.real(q.value, "value");
        q.srcfile.clear();
    } else {
        q.srcfile = readfilename(in, label + ", series file name");
        q.nrec = 0;
        q.irec = 0;
        q.q = 0.0;
    }
    // A constant source and an air exchange take their values from the
    // climate of their boundary.
    if ((q.lconst || q.atype == kSrcAir) && (q.bid < 1 || q.bid > s.bnd.nb))
        in.fail(label + ", boundary", bidLine,
                "boundary " + str(q.bid) + " does not exist (1.." + str(s.bnd.nb) +
                    "), but the source takes its values from its boundary");
}

} // namespace

void idinput() { printkeyword(kIdInput); }

void readinput(KernelState &s, const std::string &path, bool calc)
{
    ListReader in(path, "parameter file");
    control2d &c = s.ctl;
    grid2d &g = s.grid;
    boundary2d &bd = s.bnd;

    const std::string title = in.getline("title");
    con().err(FreeLine() << title);

    c.outname = in.getline("output base name");
    checkoutname(in, c.outname);

    {
        auto rec = in.record("solve switches cal(1..9)");
        for (int k = 1; k <= kSlots; ++k)
            rec.logical(c.cal(k), "cal(" + str(k) + ")");
    }
    int atscSteps = 0, atscMaxstage = 0;
    {
        auto rec = in.record("iteration and output control");
        rec.integer(c.nsteps, "nsteps").integer(c.maxit, "maxit");
        rec.integer(c.iref1, "iref1").integer(c.jref1, "jref1").integer(c.iref2, "iref2").integer(c.jref2, "jref2");
        rec.integer(c.nout, "nout").integer(c.itermod, "itermod");
        rec.integer(atscSteps, "time-step control steps").integer(atscMaxstage, "time-step control stages");
        // The stage count sizes the control's sub-step counters.
        if (atscMaxstage > kMaxAtscStages)
            rec.fail("time-step control stages", str(atscMaxstage) + ": the time-step control has at most " +
                                                     str(kMaxAtscStages) + " stages");
        rec.logical(c.lharm, "lharm");
    }
    {
        auto rec = in.record("time step and convergence");
        rec.real(c.dt, "dt").real(c.conver, "conver").real(c.resdiv, "resdiv");
    }
    auto slots = [&](const char *name, auto &arr) {
        auto rec = in.record(std::string(name) + "(1..9)");
        for (int k = 1; k <= kSlots; ++k) {
            const std::string item = std::string(name) + "(" + str(k) + ")";
            if constexpr (std::is_same_v<std::decay_t<decltype(arr(1))>, double>)
                rec.real(arr(k), item);
            else if constexpr (std::is_same_v<std::decay_t<decltype(arr(1))>, int>)
                rec.integer(arr(k), item);
            else
                rec.logical(arr(k), item);
        }
    };
    slots("gds", c.gds);
    slots("urf", c.urf);
    slots("sor", c.sor);
    slots("snor", c.snor);
    slots("nsw", c.nsw);
    slots("adi", c.adi);
    {
        auto rec = in.record("parm(1..6)");
        for (int k = 1; k <= 6; ++k)
            rec.real(c.parm(k), "parm(" + str(k) + ")");
    }
    {
        auto rec = in.record("parm(7..14)");
        for (int k = 7; k <= 14; ++k)
            rec.real(c.parm(k), "parm(" + str(k) + ")");
    }

    // Derived control values of the storage derivative.
    {
        const double u7 = c.urf(kSlotSorption);
        const double v = u7 < kUrfdwZero ? kUrfdwDefault : u7;
        c.urfdw = std::isnan(v) ? kUrfdwMax : std::max(kUrfdwMin, std::min(kUrfdwMax, v));
        c.nocal7 = !c.cal(kSlotSorption);
        c.ratc2 = c.adi(kSlotSorption);
    }

    readswitch(in, "air-pressure series switch", c.lconstp, c.presname);
    readswitch(in, "step-length series switch", c.lconstdt, c.dtname);
    readswitch(in, "repeat-count series switch", c.lconstcnt, c.cntname);
    c.startdate = in.fixedline("start date", kStartDateWidth);
    {
        auto rec = in.record("output selection outsel(1..8)");
        for (int k = 1; k <= 8; ++k)
            rec.logical(c.outsel(k), "outsel(" + str(k) + ")");
    }

    // Grid size and the arrays that depend on it.
    {
        auto rec = in.record("grid size");
        rec.integer(g.ni, "ni").integer(g.nj, "nj").real(g.r0, "r0");
        if (g.ni < kMinGridPositions)
            rec.fail("ni", str(g.ni) + ": the grid needs at least 3 positions along x");
        if (g.nj < kMinGridPositions)
            rec.fail("nj", str(g.nj) + ": the grid needs at least 3 positions along y");
        if (static_cast<long long>(g.ni) * g.nj > std::numeric_limits<std::int32_t>::max())
            rec.fail("nj", str(g.ni) + " x " + str(g.nj) + " cells are more than this kernel can hold");
    }
    const std::vector<double> xs = readcoordinates(in, "x coordinates", "x", g.ni);
    const std::vector<double> ys = readcoordinates(in, "y coordinates", "y", g.nj);
    g.nim = g.ni - 1;
    g.n = g.ni * g.nj;
    g.njm = g.nj - 1;
    allocfields(s, calc);
    if (atscSteps >= 1 && atscMaxstage >= 1)
        atscinit(s, atscSteps, atscMaxstage, true);
    else
        atscinit(s, 0, 0, false);
    for (int i = 1; i <= g.ni; ++i)
        g.ioff(i) = (i - 1) * g.nj;
    std::copy(xs.begin(), xs.end(), g.x.begin());
    std::copy(ys.begin(), ys.end(), g.y.begin());
    const int ni = g.ni, nj = g.nj;
    const int bfxLine = readcellfield(in, g, g.bfx, "bfx", 1, ni - 1, 2, nj - 1);
    const int bfyLine = readcellfield(in, g, g.bfy, "bfy", 2, ni - 1, 1, nj - 1);
    const int bvxLine = readcellfield(in, g, g.bvx, "bvx", 1, ni, 2, nj - 1);
    const int bvyLine = readcellfield(in, g, g.bvy, "bvy", 2, ni - 1, 1, nj);
    gridgeom(g);

    {
        auto rec = in.record("air pressure");
        rec.real(c.press, "press");
    }
    {
        auto rec = in.record("number of boundaries and monitor positions");
        rec.shortint(bd.nb, "nb").shortint(c.nmon, "nmon");
        checkcount(rec, "nb", bd.nb);
        checkcount(rec, "nmon", c.nmon);
    }
    checkboundaryfield(in, g, g.bfx, "bfx", bfxLine, bd.nb);
    checkboundaryfield(in, g, g.bfy, "bfy", bfyLine, bd.nb);
    checkboundaryfield(in, g, g.bvx, "bvx", bvxLine, bd.nb);
    checkboundaryfield(in, g, g.bvy, "bvy", bvyLine, bd.nb);
    allocbound(s, bd.nb);
    for (int b = 1; b <= bd.nb; ++b)
        readboundary(in, s, b);
    bd.anybct2 = false;
    for (int b = 1; b <= bd.nb; ++b)
        bd.anybct2 = bd.anybct2 || bd.bctype(b) == kBcMirrored;

    if (c.nmon > 0) {
        c.monx.allocate(c.nmon, 0);
        c.mony.allocate(c.nmon, 0);
        for (int k = 1; k <= c.nmon; ++k) {
            auto rec = in.record("monitor position " + str(k));
            rec.integer(c.monx(k), "monx").integer(c.mony(k), "mony");
            if (c.monx(k) < 1 || c.monx(k) > ni)
                rec.fail("monx", str(c.monx(k)) + " is outside the grid (1.." + str(ni) + ")");
            if (c.mony(k) < 1 || c.mony(k) > nj)
                rec.fail("mony", str(c.mony(k)) + " is outside the grid (1.." + str(nj) + ")");
        }
    }

    {
        auto rec = in.record("number of series files");
        rec.shortint(bd.nser, "nser");
        checkcount(rec, "nser", bd.nser);
    }
    allocseries(s, bd.nser);
    for (int k = 1; k <= bd.nser; ++k)
        bd.sername(k) = readfilename(in, "series file name " + str(k));

    {
        auto rec = in.record("calculation switch");
        rec.logical(c.lcalc, "lcalc");
    }
    if (c.lcalc) {
        {
            auto rec = in.record("number of materials");
            rec.integer(c.nmat, "nmat");
            checkcount(rec, "nmat", c.nmat);
        }
        {
            auto rec = in.record("cell field ks");
            for (int j = 2; j <= nj - 1; ++j)
                for (int i = 2; i <= ni - 1; ++i) {
                    int &cell = g.ks(g.ioff(i) + j);
                    std::int16_t v = static_cast<std::int16_t>(cell);
                    rec.shortint(v, "ks");
                    cell = v;
                    if (v > c.nmat)
                        rec.fail("ks", "material " + str(v) + " of cell (" + str(i) + ", " + str(j) +
                                           ") does not exist (" + str(c.nmat) + " materials)");
                }
        }
        gridgeom(g);

        {
            auto rec = in.record("unused switch");
            rec.logical(c.lunused1, "lunused1");
        }
        {
            auto rec = in.record("transport switches");
            rec.logical(c.lcap, "lcap").logical(c.lvapd, "lvapd");
        }
        {
            auto rec = in.record("initial-field switches");
            rec.logical(c.lteini, "lteini").logical(c.lfiini, "lfiini");
        }
        {
            auto rec = in.record("latent-heat switches");
            rec.logical(c.lfus, "lfus").logical(c.levap, "levap");
        }
        if (!c.levap)
            c.hevap = 0.0;

        initmaterials(s, in, c.nmat, calc, c.ratc2);

        {
            auto rec = in.record("number of sources");
            rec.integer(s.nsources, "nsources");
            checkcount(rec, "nsources", s.nsources);
        }
        // Each source is read before the next one is made, so a count that
        // the file cannot back takes no memory.
        std::vector<source2d> sources;
        for (int k = 1; k <= s.nsources; ++k)
            readsource(in, s, sources.emplace_back(), k);
        s.source.allocate(s.nsources, source2d{});
        std::move(sources.begin(), sources.end(), s.source.begin());

        if (c.lteini)
            c.teininame = readfilename(in, "initial temperature file name");
        if (c.lfiini) {
            c.fiininame = readfilename(in, "initial moisture file name");
            auto rec = in.record("initial moisture kind");
            rec.integer(c.fiinitype, "fiinitype");
        }
    }

    // The series of the time loop stay open for it.
    if (!c.lconstdt)
        s.series.dtfile = std::make_unique<ListReader>(c.inputdir + c.dtname, "step-length series");
    if (!c.lconstcnt)
        s.series.cntfile = std::make_unique<ListReader>(c.inputdir + c.cntname, "repeat-count series");
}

} // namespace v2d
