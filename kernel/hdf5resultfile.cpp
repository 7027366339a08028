#include "hdf5resultfile.h"

#include "errors.h"
#include "h5headercheck.h"
#include "properties.h"
#include "resultcontinuation.h"
#include "resultfields.h"

#include <hdf5_hl.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace v2d {

namespace {

// Fill of the material tables where a table has no point.
constexpr float kNoPoint = -999999.0f;
constexpr double kPaToHPa = 0.01;

// The file-name part of a path.
std::string baseName(const std::string &path)
{
    std::size_t p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string rtrim(std::string s)
{
    std::size_t e = s.find_last_not_of(' ');
    s.erase(e == std::string::npos ? 0 : e + 1);
    return s;
}

// Refuses to replace a result file that another program holds open: HDF5
// would truncate it first and only then find its lock taken.
void checkNotInUse(const std::string &path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    const bool busy = r != 0 && errno == EWOULDBLOCK;
    if (r == 0)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    if (busy)
        throw FatalError(kExitResultFile, "cannot create the result file " + path +
                                              ": another program has it open (a result viewer?); close it and "
                                              "start the calculation again");
}

// One table of a material: its point count as the material holds it, the
// points that can be read (at most the table's length) and the points
// (abscissa, value).
struct TableRef {
    int stored = 0;
    int count = 0;
    std::function<std::pair<double, double>(int)> point; // point j, 1-based
};

template <class T>
TableRef tableOf(std::int16_t count, const Array1<T> &t)
{
    TableRef r;
    r.stored = count;
    r.count = std::clamp<int>(count, 0, t.size());
    r.point = [&t](int j) { return std::pair<double, double>(t(j).x, t(j).y); };
    return r;
}

struct FunctionSet {
    const char *name;
    int tables;                        // 1: one table (2 columns), 2: x and y (4 columns)
    std::vector<std::string> units;    // one per column
    std::size_t unitlen;
    const char *longname;
    std::function<TableRef(const material2d &, int t)> table; // t = 0 x (or the one table), 1 y
};

const std::vector<FunctionSet> &functionSets()
{
    static const std::vector<FunctionSet> sets = {
        {"soriso", 1, {"      ", "kg/m^3"}, 6, "moisture storage - isothermal",
         [](const material2d &m, int) { return tableOf(m.nsor, m.sortab); }},
        {"lamw", 2, {"kg/m^3 ", "W/(m K)", "kg/m^3 ", "W/(m K)"}, 7, "heat conduction - moisture dependent",
         [](const material2d &m, int t) { return t == 0 ? tableOf(m.nlmbx, m.bltabx) : tableOf(m.nlmby, m.bltaby); }},
        {"lamt", 2, {"celsius", "W/(m K)", "celsius", "W/(m K)"}, 7, "heat conduction - temperature dependent",
         [](const material2d &m, int t) {
             return t == 0 ? tableOf(m.nlmbtx, m.bltabtx) : tableOf(m.nlmbty, m.bltabty);
         }},
        {"diff", 2, {"kg/m^3", "      ", "kg/m^3", "      "}, 6, "diffusion resistance - moisture dependent",
         [](const material2d &m, int t) { return t == 0 ? tableOf(m.nmyx, m.bmytabx) : tableOf(m.nmyy, m.bmytaby); }},
        {"ltcs", 2, {"kg/m^3", "m^2/s ", "kg/m^3", "m^2/s "}, 6, "liquid transport suction - x-direction/y-direction",
         [](const material2d &m, int t) {
             return t == 0 ? tableOf(m.nfksx, m.fktabsx) : tableOf(m.nfksy, m.fktabsy);
         }},
        {"ltcr", 2, {"kg/m^3", "m^2/s ", "kg/m^3", "m^2/s "}, 6,
         "liquid transport redistribution - x-direction/y-direction",
         [](const material2d &m, int t) {
             return t == 0 ? tableOf(m.nfkrx, m.fktabrx) : tableOf(m.nfkry, m.fktabry);
         }},
    };
    return sets;
}

// The ten cell fields of the group "results", in the order of the step sets.
struct FieldText {
    const char *name, *units, *longname;
};
const FieldText kFields[] = {
    {"rh", " ", "rel. humidity"},
    {"teta", "celsius", "temperature"},
    {"wc", "kg/m^3", "water content"},
    {"pvap", "Pa", "water vapour pressure"},
    {"hf_x", "J/m^2 s", "heat flux; x-direction"},
    {"hf_y", "J/m^2 s", "heat flux; y-direction"},
    {"df_x", "kg/m^2 s", "diffusive flux; x-direction"},
    {"df_y", "kg/m^2 s", "diffusive flux; y-direction"},
    {"cf_x", "kg/m^2 s", "capillary flux; x-direction"},
    {"cf_y", "kg/m^2 s", "capillary flux; y-direction"},
};

// The name of a dataset of the group "results" that grows per output step.
const char *stepSetName(int set)
{
    static const char *const fixed[] = {"time", "resi", "bounds"};
    return set < kSetRh ? fixed[set] : kFields[set - kSetRh].name;
}

} // namespace

Hdf5ResultFile::Hdf5ResultFile(KernelState &s) : s_(s) {}

Hdf5ResultFile::~Hdf5ResultFile() { closeall(); }

XdmfWriter::Selection Hdf5ResultFile::selection() const
{
    const auto &o = s_.ctl.outsel;
    XdmfWriter::Selection sel{};
    sel[XdmfWriter::kRh] = o(kOutHumidity);
    sel[XdmfWriter::kTeta] = o(kOutTemperature);
    sel[XdmfWriter::kWc] = o(kOutWaterContent);
    sel[XdmfWriter::kPvap] = o(kOutVapourPressure);
    sel[XdmfWriter::kHf] = o(kOutHeatFlux);
    sel[XdmfWriter::kDf] = o(kOutVapourFlux);
    sel[XdmfWriter::kCf] = o(kOutLiquidFlux);
    return sel;
}

void Hdf5ResultFile::checkwrites()
{
    h5::Status &st = rf_.h5status;
    if (st.failures > 0) {
        broken_ = true;
        throw FatalError(kExitResultFile, "cannot write the result file " + rf_.h5name + ": " + st.firstcause);
    }
}

// ---------------------------------------------------------------------------

void Hdf5ResultFile::openresults(const std::string &name, const std::string &status)
{
    closeall();
    rf_.h5name = name + ".kvd";
    const std::string xmfname = name + ".xmf";
    rf_.resultname = baseName(rf_.h5name);
    announceResultFile(name);

    // A slab of the result fields needs one interior cell, "bounds" one
    // boundary: HDF5 refuses chunks of extent 0.
    const grid2d &g = s_.grid;
    if (g.ni < 3 || g.nj < 3)
        throw FatalError(kExitResultFile, "cannot create the result file " + rf_.h5name +
                                              ": the grid needs at least 3 cells in each direction (ni = " +
                                              std::to_string(g.ni) + ", nj = " + std::to_string(g.nj) + ")");
    if (s_.bnd.nb < 1)
        throw FatalError(kExitResultFile,
                         "cannot create the result file " + rf_.h5name + ": the model has no boundary");

    rf_.h5status.reset();
    broken_ = false;
    laststep_ = -1;
    // The files are flushed after every step and closed by closeresults or
    // this object; the library's own exit handler is not wanted: after a
    // failed write (a full disk) it crashes while closing the file again.
    H5dont_atexit();
    H5open();
    const bool old = rtrim(status) == "old";
    if (old) {
        // Opening the file loads its root group's header: a damaged one is
        // refused before the library meets it.
        const std::string damage = h5::checkrootheader(rf_.h5name);
        if (!damage.empty())
            throw FatalError(kExitResultFile, "cannot open the result file " + rf_.h5name +
                                                  ": the header of its root group is damaged: " + damage);
        // The message below says why the file cannot be continued.  The
        // checks of the continuation read it without write access: the
        // library mends some damage it meets in a header that it loads for
        // writing, and a refused continuation leaves the file as it was.
        // cutresults opens it again for writing.  A writer killed while it
        // flushed a step can leave the end of allocated space short of
        // records that are on disk: the file's end counts, for the records
        // read here as for the space handed out after the cut.
        h5::QuietErrors quiet;
        rf_.h5file = H5Fopen(rf_.h5name.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        if (!rf_.h5status.setid(rf_.h5file) || !rf_.h5status.set(H5Fincrement_filesize(rf_.h5file, 0)))
            throw FatalError(kExitResultFile,
                             "cannot open the result file " + rf_.h5name + ": " + rf_.h5status.firstcause);
    } else {
        checkNotInUse(rf_.h5name);
        struct stat before {};
        const bool existed = ::stat(rf_.h5name.c_str(), &before) == 0;
        rf_.h5file = H5Fcreate(rf_.h5name.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
        if (!rf_.h5status.setid(rf_.h5file)) {
            // A creation that failed half way (a full disk) leaves an empty
            // file; one that was refused leaves the file it found.
            struct stat after {};
            if (::stat(rf_.h5name.c_str(), &after) == 0 && S_ISREG(after.st_mode) && after.st_size == 0 &&
                (!existed || before.st_size != 0))
                ::unlink(rf_.h5name.c_str());
            throw FatalError(kExitResultFile,
                             "cannot create the result file " + rf_.h5name + ": " + rf_.h5status.firstcause);
        }
    }
    rf_.nextstep = 1;
    // A new run replaces the description now.  A continuation rebuilds it
    // once reopenresults has accepted the result file, so a refused
    // continuation leaves the old description as it was.
    rf_.xmfname = xmfname;
    if (!old) {
        try {
            rf_.xmf.open(xmfname);
        } catch (const FatalError &) {
            closeall();
            ::unlink(rf_.h5name.c_str());
            throw;
        }
    }
}

void Hdf5ResultFile::checkcontinuation(int &kstart)
{
    rf_.h5status.reset();
    // The checks say what is wrong in messages of their own.
    h5::QuietErrors quiet;
    auto c = std::make_unique<ResultContinuation>(s_, rf_);
    c->check(kstart);
    c->restore();

    kstart = c->kept();
    s_.run.kstart = c->kept();
    rf_.nextstep = static_cast<long long>(c->kept()) + 2;
    kept_ = KeptRecord{c->kept(), c->times().back()};
    continuation_ = std::move(c);
}

void Hdf5ResultFile::cutresults()
{
    if (!continuation_)
        return;
    rf_.h5status.reset();
    h5::QuietErrors quiet;
    const ResultContinuation &c = *continuation_;

    openforwriting();

    // The new description goes into a file beside the old one, complete
    // before the result file is touched; it replaces the old one once the
    // result file has been cut.
    const grid2d &g = s_.grid;
    rf_.xmf.opentemporary(rf_.xmfname);
    rf_.xmf.writexdmfheader(rf_.resultname, g.ni - 1, g.nj - 1, selection());
    const std::vector<float> &times = c.times();
    for (std::size_t k = 1; k <= times.size(); ++k)
        rf_.xmf.xdmfstepgrid(times[k - 1], static_cast<long long>(k));
    rf_.xmf.xdmffooter();

    try {
        continuation_->apply();
    } catch (const FatalError &) {
        broken_ = true;
        throw;
    }
    rf_.xmf.commit();
    continuation_.reset();
    // The catch-up has counted the steps up to the kept record.
    laststep_ = s_.run.kstep;
}

// The file the continuation checked, opened again for writing, with the
// group and datasets that the cut and the step writer use.
void Hdf5ResultFile::openforwriting()
{
    const bool changes = rf_.changegroup >= 0;
    closeall();
    h5::Status &st = rf_.h5status;
    const auto refuse = [&] {
        throw FatalError(kExitResultFile, "cannot open the result file " + rf_.h5name + " for writing: " +
                                              st.firstcause + "; the file was left as it was");
    };
    rf_.h5file = H5Fopen(rf_.h5name.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    // The file's end counts (see openresults).
    if (!st.setid(rf_.h5file) || !st.set(H5Fincrement_filesize(rf_.h5file, 0)))
        refuse();
    rf_.resultsgroup = H5Gopen2(rf_.h5file, "results", H5P_DEFAULT);
    if (!st.setid(rf_.resultsgroup))
        refuse();
    for (int k = 0; k < kStepSets; ++k) {
        hid_t &d = rf_.stepsets[static_cast<std::size_t>(k)];
        d = H5Dopen2(rf_.resultsgroup, stepSetName(k), H5P_DEFAULT);
        if (!st.setid(d))
            refuse();
    }
    if (!changes)
        return;
    rf_.changegroup = H5Gopen2(rf_.h5file, kChangeGroup, H5P_DEFAULT);
    if (!st.setid(rf_.changegroup))
        refuse();
    for (std::size_t v = 0; v < rf_.changesets.size(); ++v) {
        rf_.changesets[v] = H5Dopen2(rf_.changegroup, kChangeSets[v], H5P_DEFAULT);
        if (!st.setid(rf_.changesets[v]))
            refuse();
    }
}

bool Hdf5ResultFile::restorestepchange(double secondsbefore)
{
    return continuation_ && continuation_->restorechange(secondsbefore);
}

// ---------------------------------------------------------------------------
// Layout of a new result file.

void Hdf5ResultFile::createresults()
{
    rf_.h5status.reset();
    try {
        writeroot();
        writematerials();
        writecontrol();
        writeassembly();
        writeresultsgroup();
        checkwrites();
        rf_.xmf.writexdmfheader(rf_.resultname, s_.grid.ni - 1, s_.grid.nj - 1, selection());
    } catch (const FatalError &) {
        // Nothing of a layout that could not be written stays behind.
        closeall();
        ::unlink(rf_.h5name.c_str());
        ::unlink(rf_.xmfname.c_str());
        throw;
    }
}

void Hdf5ResultFile::writeroot()
{
    h5::Status &st = rf_.h5status;
    hid_t root = H5Gopen2(rf_.h5file, "/", H5P_DEFAULT);
    if (!st.setid(root))
        return;
    h5::writestrattr(root, "source", kResultSource, st);
    h5::writestrattr(root, "version", kResultVersion, st);
    st.set(H5Gclose(root));
}

void Hdf5ResultFile::writematerials()
{
    h5::Status &st = rf_.h5status;
    const int n = s_.mat.size();
    hid_t grp = H5Gcreate2(rf_.h5file, "materials", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    if (!st.setid(grp))
        return;
    h5::writeintattr(grp, "count", n, st);
    // A model without materials has only the count: HDF5 has no chunk of
    // extent 0.
    if (n == 0) {
        st.set(H5Gclose(grp));
        return;
    }
    const auto closed = [&](hid_t d) {
        if (d >= 0)
            st.set(H5Dclose(d));
    };

    std::vector<std::string> names;
    std::vector<int> colors;
    std::vector<float> rho, por, cap;
    for (int i = 1; i <= n; ++i) {
        const material2d &m = s_.mat(i);
        names.push_back(m.name);
        for (int c = 0; c < 3; ++c)
            colors.push_back(m.color[c]);
        rho.push_back(static_cast<float>(m.rho));
        por.push_back(static_cast<float>(m.por));
        cap.push_back(static_cast<float>(m.cap));
    }

    hid_t d = h5::writestrings(grp, "name", names, st);
    if (d >= 0)
        h5::writestrattr(d, "longname", "material name", st);
    closed(d);

    d = h5::writeint2d(grp, "color", colors.data(), 3, n, st);
    if (d >= 0)
        h5::writestrattr(d, "longname", "rgb color (r,g,b)", st);
    closed(d);

    struct Scalar {
        const char *name;
        const std::vector<float> &v;
        const char *units, *longname;
    };
    for (const Scalar &sc : {Scalar{"rho", rho, "kg/m^3", "bulk density"}, Scalar{"por", por, "      ", "porosity"},
                             Scalar{"cap", cap, "J/kg/K", "capacity"}}) {
        d = h5::writereal1d(grp, sc.name, sc.v.data(), n, st);
        if (d >= 0) {
            h5::writestrattr(d, "units", sc.units, st);
            h5::writestrattr(d, "longname", sc.longname, st);
        }
        closed(d);
    }

    for (const FunctionSet &fs : functionSets()) {
        const int C = 2 * fs.tables;
        int P = 1;
        for (int i = 1; i <= n; ++i)
            for (int t = 0; t < fs.tables; ++t)
                P = std::max(P, fs.table(s_.mat(i), t).count);
        std::vector<float> v(static_cast<std::size_t>(P) * static_cast<std::size_t>(C) * static_cast<std::size_t>(n),
                             kNoPoint);
        std::vector<int> counts(static_cast<std::size_t>(fs.tables) * static_cast<std::size_t>(n));
        const auto at = [&](int j, int k, int i) -> float & {
            return v[(static_cast<std::size_t>(j) * static_cast<std::size_t>(C) + static_cast<std::size_t>(k)) *
                         static_cast<std::size_t>(n) +
                     static_cast<std::size_t>(i)];
        };
        for (int i = 0; i < n; ++i) {
            const material2d &m = s_.mat(i + 1);
            for (int t = 0; t < fs.tables; ++t) {
                const TableRef tr = fs.table(m, t);
                counts[static_cast<std::size_t>(t) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] =
                    tr.stored;
                for (int j = 0; j < tr.count; ++j) {
                    const auto [x, y] = tr.point(j + 1);
                    at(j, 2 * t, i) = static_cast<float>(x);
                    at(j, 2 * t + 1, i) = static_cast<float>(y);
                }
            }
        }
        d = h5::writereal3d(grp, fs.name, v.data(), n, C, P, st);
        if (d >= 0) {
            h5::writecharattr(d, "units", fs.units, fs.unitlen, st);
            h5::writestrattr(d, "longname", fs.longname, st);
            if (fs.tables == 1)
                h5::writeintattr1d(d, "count", counts.data(), n, st);
            else
                h5::writeintattr2d(d, "count", counts.data(), n, 2, st);
        }
        closed(d);
    }
    st.set(H5Gclose(grp));
}

void Hdf5ResultFile::writecontrol()
{
    h5::Status &st = rf_.h5status;
    const control2d &c = s_.ctl;
    hid_t grp = H5Gcreate2(rf_.h5file, "control", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    if (!st.setid(grp))
        return;
    const auto flag = [](bool b) { return b ? 1.0f : 0.0f; };
    // Always the variables 9, 8, 7 (moisture, temperature, storage), in this order.
    const int h = kSlotHumidity, t = kSlotTemperature, w = kSlotSorption;
    struct Control {
        const char *name;
        std::vector<float> v;
        const char *longname;
    };
    const Control sets[] = {
        {"urf", {float(c.urf(h)), float(c.urf(t)), float(c.urf(w))}, "underrelaxation factor"},
        {"sor", {float(c.sor(h)), float(c.sor(t))}, "sor"},
        {"snor", {float(c.snor(h)), float(c.snor(t))}, "snor"},
        {"nsw", {float(c.nsw(h)), float(c.nsw(t))}, "n swap"},
        {"adi", {flag(c.adi(h)), flag(c.adi(t)), flag(c.adi(w))}, "adi"},
        {"cal", {flag(c.cal(h)), flag(c.cal(t)), flag(c.cal(w))}, "activated"},
    };
    const char *labels[] = {"rel. humidity", "temperature", "moisture capacity"};
    for (const Control &cs : sets) {
        const int n = static_cast<int>(cs.v.size());
        hid_t d = h5::writereal1d(grp, cs.name, cs.v.data(), n, st);
        if (d < 0)
            continue;
        h5::writecharattr(d, "units", {" "}, 1, st);
        h5::writestrattr(d, "longname", cs.longname, st);
        h5::writeintattr(d, "count", n, st);
        for (int e = 0; e < n; ++e) {
            const std::string label = std::string(cs.name) + "(" + std::to_string(e + 1) + ")";
            const std::string text = labels[e];
            h5::writecharattr(d, label.c_str(), {text}, text.size(), st);
        }
        st.set(H5DSset_scale(d, cs.name));
        st.set(H5Dclose(d));
    }
    st.set(H5Gclose(grp));
}

void Hdf5ResultFile::writeassembly()
{
    h5::Status &st = rf_.h5status;
    const grid2d &g = s_.grid;
    const int ni = g.ni, nj = g.nj, n = ni * nj;
    hid_t grp = H5Gcreate2(rf_.h5file, "assembly", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    if (!st.setid(grp))
        return;
    h5::writeintattr(grp, "ndim", 2, st);

    // The grid lines that bound the interior cells, each vector a dimension
    // scale; the last entry of each vector is not stored.
    auto gridlines = [&](const char *name, const Array1<double> &lines, int count, const char *longname) {
        std::vector<float> v;
        for (int k = 1; k <= count; ++k)
            v.push_back(static_cast<float>(lines(k)));
        const hid_t set = h5::writereal1d(grp, name, v.data(), count, st);
        if (set >= 0) {
            h5::writecharattr(set, "units", {"m"}, 1, st);
            h5::writestrattr(set, "longname", longname, st);
            h5::writeintattr(set, "count", count, st);
            st.set(H5DSset_scale(set, name));
        }
        return set;
    };
    rf_.xset = gridlines("x", g.x, ni - 1, "x-vector");
    rf_.yset = gridlines("y", g.y, nj - 1, "y-vector");

    // Per-cell maps in the kernel's cell order: [ni][nj].
    hid_t d = h5::writeint2d(grp, "cls", g.ks.data(), nj, ni, st);
    if (d >= 0) {
        h5::writecharattr(d, "units", {" "}, 1, st);
        h5::writestrattr(d, "longname", "material - classification", st);
        h5::writeintattr(d, "count", n, st);
        st.set(H5Dclose(d));
    }

    std::vector<float> r(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k)
        r[static_cast<std::size_t>(k - 1)] = static_cast<float>(g.rplus(k) - 1.0);
    d = h5::writereal2d(grp, "r", r.data(), nj, ni, st);
    if (d >= 0) {
        h5::writecharattr(d, "units", {"m"}, 1, st);
        h5::writestrattr(d, "longname", "radius", st);
        h5::writeintattr(d, "count", n, st);
        st.set(H5Dclose(d));
    }

    struct BoundaryMap {
        const char *name;
        const Array1<int> &v;
        const char *longname, *description;
    };
    for (const BoundaryMap &bm :
         {BoundaryMap{"bv_x", g.bvx, "boundary-values - x",
                      "transfer coefficients and boundary conditions at y-faces - defines transport coefficients "
                      "in x-direction"},
          BoundaryMap{"bv_y", g.bvy, "boundary-values - y",
                      "transfer coefficients and boundary conditions at x-faces - defines transport coefficients "
                      "in y-direction"}}) {
        d = h5::writeint2d(grp, bm.name, bm.v.data(), nj, ni, st);
        if (d < 0)
            continue;
        h5::writecharattr(d, "units", {" "}, 1, st);
        h5::writestrattr(d, "longname", bm.longname, st);
        h5::writestrattr(d, "description", bm.description, st);
        h5::writeintattr(d, "count", n, st);
        // The same dimension numbers as "zero", although dimension 0 of these
        // maps runs over x: that is how the viewer knows them.
        st.set(H5DSattach_scale(d, rf_.xset, 1));
        st.set(H5DSattach_scale(d, rf_.yset, 0));
        st.set(H5Dclose(d));
    }
    st.set(H5Gclose(grp));
}

void Hdf5ResultFile::writeresultsgroup()
{
    h5::Status &st = rf_.h5status;
    const grid2d &g = s_.grid;
    const int ni = g.ni, nj = g.nj, nb = s_.bnd.nb;
    rf_.resultsgroup = H5Gcreate2(rf_.h5file, "results", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    if (!st.setid(rf_.resultsgroup))
        return;
    const hid_t grp = rf_.resultsgroup;
    auto &sets = rf_.stepsets;
    h5::writeintattr(grp, "dim_x", ni, st);
    h5::writeintattr(grp, "dim_y", nj, st);

    sets[kSetTime] = h5::createvalues(grp, "time", st);
    if (sets[kSetTime] >= 0) {
        h5::writestrattr(sets[kSetTime], "startdate", rtrim(h5::startdatetext(s_.ctl.startdate)), st);
        h5::writestrattr(sets[kSetTime], "calendar", "365_day", st);
        h5::writecharattr(sets[kSetTime], "units", {"h"}, 1, st);
        h5::writestrattr(sets[kSetTime], "longname", "time of results", st);
    }

    sets[kSetResi] = h5::createrows(grp, "resi", 2, st);
    if (sets[kSetResi] >= 0) {
        h5::writecharattr(sets[kSetResi], "units", {" ", " "}, 1, st);
        h5::writecharattr(sets[kSetResi], "longname", {"residual r.h.", "residual temperature"}, 20, st);
        h5::writecharattr(sets[kSetResi], "time-axis", {"time"}, 4, st);
        st.set(H5DSattach_scale(sets[kSetResi], sets[kSetTime], 0));
    }

    sets[kSetBounds] = h5::createfield3d(grp, "bounds", nb, kBoundColumns, st);
    if (sets[kSetBounds] >= 0) {
        h5::writecharattr(sets[kSetBounds], "units", {"W/m^2K", "", "K", "hPa", ""}, 7, st);
        h5::writecharattr(sets[kSetBounds], "longname",
                          {"heat transfer coeff.", "rel. humidity", "temperature", "pressure", "sym"}, 20, st);
        h5::writecharattr(sets[kSetBounds], "time-axis", {"time"}, 4, st);
        st.set(H5DSattach_scale(sets[kSetBounds], sets[kSetTime], 0));
    }

    const std::vector<float> zeros(static_cast<std::size_t>(ni - 2) * static_cast<std::size_t>(nj - 2), 0.0f);
    hid_t d = h5::writereal2d(grp, "zero", zeros.data(), ni - 2, nj - 2, st);
    if (d >= 0) {
        h5::writecharattr(d, "units", {" "}, 1, st);
        h5::writecharattr(d, "longname", {"vector component along z axis"}, 29, st);
        st.set(H5DSattach_scale(d, rf_.xset, 1));
        st.set(H5DSattach_scale(d, rf_.yset, 0));
        st.set(H5Dclose(d));
    }

    // All ten fields exist whatever the output selection.
    for (int f = 0; f < 10; ++f)
        sets[static_cast<std::size_t>(kSetRh + f)] = h5::createfield3d(grp, kFields[f].name, ni - 2, nj - 2, st);
    for (int f = 0; f < 10; ++f) {
        const hid_t fd = sets[static_cast<std::size_t>(kSetRh + f)];
        if (fd >= 0)
            h5::writefieldattrs(fd, kFields[f].units, kFields[f].longname, rf_.xset, rf_.yset, sets[kSetTime], st);
    }

    st.set(H5Fflush(rf_.h5file, H5F_SCOPE_GLOBAL));
    for (hid_t *id : {&rf_.xset, &rf_.yset}) {
        if (*id >= 0)
            st.set(H5Dclose(*id));
        *id = H5I_INVALID_HID;
    }
}

// ---------------------------------------------------------------------------
// One output step.

void Hdf5ResultFile::writeresultstep()
{
    h5::Status &st = rf_.h5status;
    st.reset();
    const grid2d &g = s_.grid;
    const fields2d &f = s_.f;
    const boundary2d &bd = s_.bnd;
    const long long k = rf_.nextstep;
    const int nb = bd.nb > 0 ? bd.nb : 0;
    auto &sets = rf_.stepsets;

    // Output time in hours.
    const float t = resulthours(s_.ctl.time);
    h5::appendreal(sets[kSetTime], k, t, st);

    // Residuals of relative humidity and of temperature.
    const float resi[2] = {static_cast<float>(s_.run.resvar(kSlotHumidity)),
                           static_cast<float>(s_.run.resvar(kSlotTemperature))};
    h5::appendvalue(sets[kSetResi], k, resi, 2, 1, st);

    // Boundary values: the table in °C for the ranges, the block in K for "bounds".
    table_.assign(static_cast<std::size_t>(nb) * kBoundColumns, 0.0f);
    const auto cell = [&](std::vector<float> &v, int b, int c) -> float & {
        return v[static_cast<std::size_t>(b - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nb)];
    };
    for (int b = 1; b <= nb; ++b) {
        const bvrec2d &rec = bd.bvrec(b);
        cell(table_, b, 1) = static_cast<float>(rec.alfas);
        cell(table_, b, 2) = static_cast<float>(rec.fi);
        cell(table_, b, 3) = static_cast<float>(rec.te);
        cell(table_, b, 4) = static_cast<float>(rec.pa * kPaToHPa);
        // A boundary without climate series reads its values from the cells.
        cell(table_, b, 5) = bd.bctype(b) != kBcClimate ? 1.0f : 0.0f;
    }
    block_ = table_;
    for (int b = 1; b <= nb; ++b)
        cell(block_, b, 3) = static_cast<float>(static_cast<double>(cell(table_, b, 3)) + kKelvin);
    h5::appendrow(sets[kSetBounds], k, h5::Plane{block_.data(), nb, kBoundColumns, 1, nb}, st);

    // Cell fields: every field at the first step, the selected ones afterwards.
    const auto &o = s_.ctl.outsel;
    const bool all = k == 1;
    plane_.resize(static_cast<std::size_t>(g.ni) * static_cast<std::size_t>(g.nj));
    yplane_.resize(plane_.size());
    const h5::Plane interior = interiorPlane(g, plane_);
    const h5::Plane yinterior = interiorPlane(g, yplane_);

    struct Scalar {
        OutSel flag;
        const Array1<double> *field;
        StepSet set;
        int fieldno;
        bool bounds;
    };
    if (o(kOutVapourPressure) || all) {
        if (pvap_.size() != g.n)
            pvap_.allocate(g.n);
        for (int m = 1; m <= g.n; ++m)
            pvap_(m) = f.fi(m) * f.ps(m);
    }
    for (const Scalar &sc : {Scalar{kOutHumidity, &f.fi, kSetRh, kFieldRh, true},
                             Scalar{kOutTemperature, &f.te, kSetTeta, kFieldTeta, true},
                             Scalar{kOutWaterContent, &f.w, kSetWc, kFieldWc, false},
                             Scalar{kOutVapourPressure, &pvap_, kSetPvap, kFieldPvap, false}}) {
        if (!o(sc.flag) && !all)
            continue;
        packcellfield(g, *sc.field, plane_);
        h5::appendrow(sets[sc.set], k, interior, st);
        // The boundaries of the initial state hold no climate yet: the first
        // climate record is read with the first time step.
        if (sc.bounds && s_.ctl.time > 0)
            minmaxbounds(s_, sc.fieldno, sets[sc.set], interior, table_, st, &g);
        else
            minmaxfield(s_, sc.fieldno, sets[sc.set], interior, st, &g);
    }

    struct Vector {
        OutSel flag;
        const Array1<double> *x, *y;
        StepSet xset, yset;
        int magnitude, ycomponent;
    };
    for (const Vector &vc : {Vector{kOutHeatFlux, &f.hfx, &f.hfy, kSetHfx, kSetHfy, kFieldHfMagnitude, kFieldHfY},
                             Vector{kOutVapourFlux, &f.dfx, &f.dfy, kSetDfx, kSetDfy, kFieldDfMagnitude, kFieldDfY},
                             Vector{kOutLiquidFlux, &f.cfx, &f.cfy, kSetCfx, kSetCfy, kFieldCfMagnitude, kFieldCfY}}) {
        if (!o(vc.flag) && !all)
            continue;
        packfacefield(g, *vc.x, g.nj, plane_);
        h5::appendrow(sets[vc.xset], k, interior, st);
        packfacefield(g, *vc.y, 1, yplane_);
        h5::appendrow(sets[vc.yset], k, yinterior, st);
        minmaxfield(s_, vc.ycomponent, sets[vc.yset], yinterior, st, &g);
        minmaxmagnitude(s_, vc.magnitude, sets[vc.xset], plane_, yplane_, st);
    }

    writestepchange(k);

    // Every record of the step is on disk before the description names it.
    st.set(H5Fflush(rf_.h5file, H5F_SCOPE_GLOBAL));
    checkwrites();

    rf_.xmf.xdmfstepgrid(t, k);
    rf_.xmf.xdmffooter();
    ++rf_.nextstep;
}

// A continued run starts the step after a record from the record's state
// moved on by the change of the step that ended there, as the run without a
// break did.  When the record before was written one step earlier, the two
// records give that change; otherwise it is kept here, for a step whose
// iteration converged (the change of any other step does not count).
void Hdf5ResultFile::writestepchange(long long k)
{
    const run2d &r = s_.run;
    const bool needed = r.kstep >= 1 && r.convergeddt > 0.0 && laststep_ != r.kstep - 1;
    laststep_ = r.kstep;
    if (!needed)
        return;
    h5::Status &st = rf_.h5status;
    const grid2d &g = s_.grid;
    if (rf_.changesets[0] < 0) {
        static const float notwritten = std::numeric_limits<float>::quiet_NaN();
        if (rf_.changegroup < 0)
            rf_.changegroup = H5Gcreate2(rf_.h5file, kChangeGroup, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        if (!st.setid(rf_.changegroup))
            return;
        for (std::size_t v = 0; v < rf_.changesets.size(); ++v)
            rf_.changesets[v] =
                h5::createfield3d(rf_.changegroup, kChangeSets[v], g.ni - 2, g.nj - 2, st, &notwritten);
    }
    const fields2d &f = s_.f;
    const oldfields2d &o = s_.old;
    if (change_.size() != g.n)
        change_.allocate(g.n);
    const h5::Plane interior = interiorPlane(g, plane_);
    for (std::size_t v = 0; v < rf_.changesets.size(); ++v) {
        const Array1<double> &now = v == 0 ? f.fi : f.te;
        const Array1<double> &start = v == 0 ? o.fioo : o.teoo;
        for (int m = 1; m <= g.n; ++m)
            change_(m) = now(m) - start(m);
        packcellfield(g, change_, plane_);
        h5::appendrow(rf_.changesets[v], k, interior, st);
    }
}

// ---------------------------------------------------------------------------

void Hdf5ResultFile::closeresults()
{
    rf_.h5status.reset();
    closeall();
    // A file that did not close is still held by the library, which must not
    // be shut down over it.
    if (rf_.h5status.failures > 0) {
        broken_ = true;
        throw FatalError(kExitResultFile, "cannot close the result file " + rf_.h5name + ": " +
                                              rf_.h5status.firstcause);
    }
    H5close();
}

void Hdf5ResultFile::closeall()
{
    h5::Status &st = rf_.h5status;
    if (broken_) {
        // After a failed write HDF5 cannot close the file cleanly; what the
        // last flush wrote stays on disk.
        rf_.stepsets.fill(H5I_INVALID_HID);
        rf_.changesets.fill(H5I_INVALID_HID);
        rf_.xset = rf_.yset = rf_.resultsgroup = rf_.changegroup = rf_.h5file = H5I_INVALID_HID;
        rf_.xmf.close();
        return;
    }
    for (hid_t &d : rf_.stepsets) {
        if (d >= 0)
            st.set(H5Dclose(d));
        d = H5I_INVALID_HID;
    }
    for (hid_t &d : rf_.changesets) {
        if (d >= 0)
            st.set(H5Dclose(d));
        d = H5I_INVALID_HID;
    }
    if (rf_.changegroup >= 0)
        st.set(H5Gclose(rf_.changegroup));
    rf_.changegroup = H5I_INVALID_HID;
    for (hid_t *id : {&rf_.xset, &rf_.yset}) {
        if (*id >= 0)
            st.set(H5Dclose(*id));
        *id = H5I_INVALID_HID;
    }
    if (rf_.resultsgroup >= 0)
        st.set(H5Gclose(rf_.resultsgroup));
    rf_.resultsgroup = H5I_INVALID_HID;
    if (rf_.h5file >= 0)
        st.set(H5Fclose(rf_.h5file));
    rf_.h5file = H5I_INVALID_HID;
    rf_.xmf.close();
}

std::unique_ptr<ResultFile> makeHdf5ResultFile(KernelState &s)
{
    return std::make_unique<Hdf5ResultFile>(s);
}

} // namespace v2d
