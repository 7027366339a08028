#include "resultcontinuation.h"

#include "console.h"
#include "errors.h"
#include "fortranformat.h"
#include "h5headercheck.h"
#include "properties.h"
#include "resultfields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace v2d {

namespace {

// The root attributes are read as texts of this length.
constexpr std::size_t kTextLength = 16;
// The fill value as the fill warning writes it (an 8-byte real in 24 columns).
const char kFillText[] = "  -999999.000000000     ";
// Rows of a "bounds" record (from 1).
constexpr int kBoundRh = 2, kBoundTeta = 3, kBoundSym = 5;

// A 4-byte integer of a message, right-aligned in 12 columns; an 8-byte one in 22.
std::string i4(long long v) { return ffmt::I(v, 12); }
std::string i8(long long v) { return ffmt::I(v, 22); }

std::string rtrim(std::string s)
{
    const std::size_t e = s.find_last_not_of(' ');
    s.erase(e == std::string::npos ? 0 : e + 1);
    return s;
}

// Closes an HDF5 identifier at the end of its scope.
class Handle {
public:
    Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    ~Handle()
    {
        if (id_ >= 0)
            close_(id_);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    hid_t get() const { return id_; }
    bool ok() const { return id_ >= 0; }

private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

// The attribute holds exactly one element: a read or write of one value
// stays inside the caller's variable.
bool singleElement(hid_t attr)
{
    Handle space(H5Aget_space(attr), H5Sclose);
    return space.ok() && H5Sget_simple_extent_npoints(space.get()) == 1;
}

// An IEEE single or double: a damaged file can describe a float of any
// layout, which the library's conversion does not survive.
bool ieeefloat(hid_t type)
{
    bool ieee = false;
    if (H5Tget_class(type) == H5T_FLOAT)
        for (hid_t t : {H5T_IEEE_F32LE, H5T_IEEE_F32BE, H5T_IEEE_F64LE, H5T_IEEE_F64BE})
            ieee = ieee || H5Tequal(type, t) > 0;
    return ieee;
}

// One number the library can convert: an integer or an IEEE float.
bool singleNumber(hid_t attr)
{
    Handle type(H5Aget_type(attr), H5Tclose);
    return type.ok() && singleElement(attr) && (H5Tget_class(type.get()) == H5T_INTEGER || ieeefloat(type.get()));
}

// Reads a text attribute into a space-padded text of 16 characters; false
// when it is missing or cannot be read.
bool readtext(hid_t obj, const char *name, std::string &text)
{
    Handle a(H5Aopen_by_name(obj, ".", name, H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    if (!a.ok() || !singleElement(a.get()))
        return false;
    Handle type(H5Tcopy(H5T_FORTRAN_S1), H5Tclose);
    if (!type.ok() || H5Tset_size(type.get(), kTextLength) < 0)
        return false;
    std::string buf(kTextLength, ' ');
    if (H5Aread(a.get(), type.get(), buf.data()) < 0)
        return false;
    text = buf;
    return true;
}

// Reads a scalar number attribute as the memory type of T.
template <class T>
bool readnumber(hid_t obj, const char *name, hid_t memtype, T &value)
{
    Handle a(H5Aopen_by_name(obj, ".", name, H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    if (!a.ok() || !singleNumber(a.get()))
        return false;
    T v{};
    if (H5Aread(a.get(), memtype, &v) < 0)
        return false;
    value = v;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

void ResultContinuation::refuse(const std::string &text)
{
    con().err(" " + text);
    throw FatalError(kExitResultFile,
                     "cannot continue the run from the result file " + rf_.h5name + "; the file was left as it was");
}

void ResultContinuation::warn(const std::string &text) { con().err(" " + text); }

ResultContinuation::Shape ResultContinuation::openset(const std::string &name, StepSet slot)
{
    return opendataset(rf_.resultsgroup, "results", name, rf_.stepsets[static_cast<std::size_t>(slot)]);
}

// Opens group/name into d; the messages name the dataset by its path.
ResultContinuation::Shape ResultContinuation::opendataset(hid_t group, const std::string &groupname,
                                                          const std::string &name, hid_t &d)
{
    const std::string path = groupname + "/" + name;
    checkheader(group, name, path);
    d = H5Dopen2(group, name.c_str(), H5P_DEFAULT);
    if (d < 0)
        refuse("Error opening dataset " + path);
    Handle space(H5Dget_space(d), H5Sclose);
    if (!space.ok())
        refuse("Error retrieving dataspace for " + path);
    Shape sh;
    sh.rank = H5Sget_simple_extent_ndims(space.get());
    if (sh.rank < 0)
        refuse("Error retrieving dimension of " + path);
    sh.dims.assign(static_cast<std::size_t>(sh.rank), 0);
    sh.maxdims.assign(static_cast<std::size_t>(sh.rank), 0);
    if (sh.rank > 0 && H5Sget_simple_extent_dims(space.get(), sh.dims.data(), sh.maxdims.data()) < 0)
        refuse("Error retrieving dimension of " + path);
    return sh;
}

// A damaged file can describe a float of any layout, which the library's
// conversion does not survive: only the IEEE single and double types pass.
void ResultContinuation::checkrealtype(const std::string &path, hid_t d)
{
    Handle type(H5Dget_type(d), H5Tclose);
    if (!type.ok() || !ieeefloat(type.get()))
        refuse("Dataset " + path + " does not hold real numbers");
}

// Every object is opened only after this check of its header: the library
// would read a damaged attribute message past its end, or follow a damaged
// header where it does not lead.  (openresults checks the root group's.)
void ResultContinuation::checkheader(hid_t group, const std::string &name, const std::string &what)
{
    const std::string cause = h5::checklinkedheader(group, name.c_str());
    if (!cause.empty())
        refuse("The header of " + what + " is damaged: " + cause);
}

// H5Dset_extent fails on a dataset that is not chunked or on an extent beyond
// the maximum; that is found here, before anything is changed.  A dataset that
// grows with the run's output steps must also be extendible along its record
// axis.  Returns whether the extent changes.
bool ResultContinuation::checkresize(const std::string &path, hid_t d, const Shape &sh,
                                     const std::vector<hsize_t> &newdims, bool growing)
{
    const bool change = newdims != sh.dims;
    if (!change && !growing)
        return false;
    bool ok = newdims.size() == sh.maxdims.size();
    for (std::size_t r = 0; ok && r < newdims.size(); ++r)
        ok = sh.maxdims[r] == H5S_UNLIMITED || newdims[r] <= sh.maxdims[r];
    if (growing)
        ok = ok && sh.maxdims[0] == H5S_UNLIMITED;
    Handle plist(H5Dget_create_plist(d), H5Pclose);
    if (!ok || !plist.ok() || H5Pget_layout(plist.get()) != H5D_CHUNKED)
        refuse("Error resetting the dimension of " + path);
    return change;
}

// "min" and "max", where they exist, must be single numbers: the step writer
// rewrites them with one 4-byte float.
void ResultContinuation::checkrangeattrs(const FieldCut &c)
{
    const hid_t d = rf_.stepsets[static_cast<std::size_t>(c.set)];
    for (const char *name : {"min", "max"}) {
        if (H5Aexists_by_name(d, ".", name, H5P_DEFAULT) <= 0)
            continue;
        Handle a(H5Aopen_by_name(d, ".", name, H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
        if (!a.ok() || !singleNumber(a.get()))
            refuse(std::string("The attribute ") + name + " of results/" + c.name + " is not a single number");
    }
}

bool ResultContinuation::readrecord(hid_t dset, long long k, std::vector<float> &buf) const
{
    buf.assign(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_), 0.0f);
    const hsize_t mdims[2] = {static_cast<hsize_t>(ny_), static_cast<hsize_t>(nx_)};
    Handle mspace(H5Screate_simple(2, mdims, nullptr), H5Sclose);
    Handle fspace(H5Dget_space(dset), H5Sclose);
    if (!mspace.ok() || !fspace.ok())
        return false;
    const hsize_t start[3] = {static_cast<hsize_t>(k), 0, 0};
    const hsize_t count[3] = {1, mdims[0], mdims[1]};
    return H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, start, nullptr, count, nullptr) >= 0 &&
           H5Dread(dset, H5T_NATIVE_FLOAT, mspace.get(), fspace.get(), H5P_DEFAULT, buf.data()) >= 0;
}

// ---------------------------------------------------------------------------

void ResultContinuation::check(int n)
{
    const grid2d &g = s_.grid;
    nx_ = g.ni - 2;
    ny_ = g.nj - 2;
    const int nb = s_.bnd.nb;

    // The file: written by this kernel, for this grid.
    {
        Handle root(H5Gopen2(rf_.h5file, "/", H5P_DEFAULT), H5Gclose);
        if (!root.ok())
            refuse("Error opening the .kvd file");
        std::string text;
        if (!readtext(root.get(), "source", text) || text != kResultSource)
            refuse("Unrecognized type of .kvd file");
        if (!readtext(root.get(), "version", text))
            warn("Error reading the file format version, may break");
        else if (rtrim(text) != kResultVersion)
            warn("Unsupported file format version: " + rtrim(text) + " may break");
    }
    checkheader(rf_.h5file, "results", "the group results");
    rf_.resultsgroup = H5Gopen2(rf_.h5file, "results", H5P_DEFAULT);
    if (rf_.resultsgroup < 0)
        refuse("Error opening group results");
    int dim = 0;
    if (!readnumber(rf_.resultsgroup, "dim_x", H5T_NATIVE_INT, dim))
        refuse("Error reading the x dimension");
    if (dim != g.ni)
        refuse("x dimensions differ: expected " + i4(g.ni) + ", got " + i4(dim));
    if (!readnumber(rf_.resultsgroup, "dim_y", H5T_NATIVE_INT, dim))
        refuse("Error reading the y dimension");
    if (dim != g.nj)
        refuse("y dimensions differ: expected " + i4(g.nj) + ", got " + i4(dim));

    // The time axis and the record kept.
    const Shape ts = openset("time", kSetTime);
    if (ts.rank != 1)
        refuse("Dataset results/time has rank " + i4(ts.rank) + ", must be 1");
    checkrealtype("results/time", rf_.stepsets[kSetTime]);
    const long long T = static_cast<long long>(ts.dims[0]);
    if (T < 1)
        refuse("Dataset results/time holds no record: there is no step to continue from");
    if (n < 0)
        refuse("Cannot continue from step " + i4(n) + ": the step must not be negative");
    if (T > n) {
        kept_ = n;
    } else {
        warn("Warning: results only have " + i8(T - 1) + " timestep(s), continuing with the last one");
        kept_ = static_cast<int>(T - 1);
    }
    K_ = kept_ + 1;
    const hsize_t K = static_cast<hsize_t>(K_);
    cuttime_ = checkresize("results/time", rf_.stepsets[kSetTime], ts, {K}, true);
    {
        times_.assign(static_cast<std::size_t>(K_), 0.0f);
        const hid_t d = rf_.stepsets[kSetTime];
        Handle mspace(H5Screate_simple(1, &K, nullptr), H5Sclose);
        Handle fspace(H5Dget_space(d), H5Sclose);
        const hsize_t start = 0;
        if (!mspace.ok() || !fspace.ok() ||
            H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, &start, nullptr, &K, nullptr) < 0 ||
            H5Dread(d, H5T_NATIVE_FLOAT, mspace.get(), fspace.get(), H5P_DEFAULT, times_.data()) < 0)
            refuse("Error reading results/time");
    }
    // The run resumes at the step that reaches this time.
    if (!std::isfinite(times_.back()))
        refuse("The time of record " + std::to_string(kept_) + " in results/time is not a finite number");

    const Shape rs = openset("resi", kSetResi);
    if (rs.rank != 2)
        refuse("Dataset results/resi has rank " + i4(rs.rank) + ", must be 2");
    if (rs.dims[1] != 2)
        refuse("The second dimension of results/resi is wrong: expected " + i8(2) + ", got " +
               i8(static_cast<long long>(rs.dims[1])));
    checkrealtype("results/resi", rf_.stepsets[kSetResi]);
    Tresi_ = static_cast<long long>(rs.dims[0]);
    cutresi_ = checkresize("results/resi", rf_.stepsets[kSetResi], rs, {K, 2}, true);

    // "bounds" keeps its boundary count: a file of another model is refused.
    const Shape bs = openset("bounds", kSetBounds);
    if (bs.rank != 3)
        refuse("Dataset results/bounds has rank " + i4(bs.rank) + ", must be 3");
    if (bs.dims[1] != kBoundColumns)
        refuse("The second dimension of results/bounds is wrong: expected " + i8(kBoundColumns) + ", got " +
               i8(static_cast<long long>(bs.dims[1])));
    if (bs.dims[2] != static_cast<hsize_t>(nb))
        refuse("The boundary count of results/bounds is wrong: expected " + i8(nb) + ", got " +
               i8(static_cast<long long>(bs.dims[2])));
    checkrealtype("results/bounds", rf_.stepsets[kSetBounds]);
    cutbounds_ = checkresize("results/bounds", rf_.stepsets[kSetBounds], bs,
                             {K, kBoundColumns, static_cast<hsize_t>(nb)}, true);
    Tb_ = static_cast<long long>(bs.dims[0]);

    // The ten fields: first the shapes of all of them, then the records.
    const auto cut = [](const char *name, int fieldno, OutSel flag, bool readback, StepSet set, StepSet partner) {
        FieldCut c;
        c.name = name;
        c.fieldno = fieldno;
        c.flag = flag;
        c.readback = readback;
        c.set = set;
        c.partner = partner;
        return c;
    };
    fields_ = {
        cut("rh", kFieldRh, kOutHumidity, true, kSetRh, kStepSets),
        cut("teta", kFieldTeta, kOutTemperature, true, kSetTeta, kStepSets),
        cut("wc", kFieldWc, kOutWaterContent, false, kSetWc, kStepSets),
        cut("pvap", kFieldPvap, kOutVapourPressure, false, kSetPvap, kStepSets),
        cut("hf_x", kFieldHfMagnitude, kOutHeatFlux, false, kSetHfx, kSetHfy),
        cut("hf_y", kFieldHfY, kOutHeatFlux, false, kSetHfy, kStepSets),
        cut("df_x", kFieldDfMagnitude, kOutVapourFlux, false, kSetDfx, kSetDfy),
        cut("df_y", kFieldDfY, kOutVapourFlux, false, kSetDfy, kStepSets),
        cut("cf_x", kFieldCfMagnitude, kOutLiquidFlux, false, kSetCfx, kSetCfy),
        cut("cf_y", kFieldCfY, kOutLiquidFlux, false, kSetCfy, kStepSets),
    };
    for (FieldCut &c : fields_)
        checkfield(c);
    for (FieldCut &c : fields_)
        readfield(c);
    readstepchange();
}

// The change of the step that ended at the kept record: kept in kChangeGroup
// where the record before does not hold the state before that step, else
// the difference of the two records, which counts only when the step's
// iteration converged (its residuals in "resi") and the record before is
// the end of the step before (restorechange knows the time of that step).
void ResultContinuation::readstepchange()
{
    if (K_ < 2)
        return; // the initial state: no step ended there
    const long long K = K_;
    const std::size_t cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_);
    const auto finite = [](const std::vector<float> &v) {
        return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
    };
    if (H5Lexists(rf_.h5file, kChangeGroup, H5P_DEFAULT) > 0) {
        checkheader(rf_.h5file, kChangeGroup, std::string("the group ") + kChangeGroup);
        rf_.changegroup = H5Gopen2(rf_.h5file, kChangeGroup, H5P_DEFAULT);
        if (rf_.changegroup < 0)
            refuse(std::string("Error opening group ") + kChangeGroup);
        const std::vector<hsize_t> plane = {static_cast<hsize_t>(ny_), static_cast<hsize_t>(nx_)};
        for (std::size_t v = 0; v < rf_.changesets.size(); ++v) {
            const std::string path = std::string(kChangeGroup) + "/" + kChangeSets[v];
            hid_t &d = rf_.changesets[v];
            const Shape sh = opendataset(rf_.changegroup, kChangeGroup, kChangeSets[v], d);
            if (sh.rank != 3 || std::vector<hsize_t>(sh.dims.begin() + 1, sh.dims.end()) != plane)
                refuse("Dataset " + path + " does not have the shape of the fields");
            checkrealtype(path, d);
            Tc_[v] = static_cast<long long>(sh.dims[0]);
            // The step writer extends it later; records beyond the kept one go.
            checkresize(path, d, sh, {std::min<hsize_t>(sh.dims[0], static_cast<hsize_t>(K)), plane[0], plane[1]},
                        true);
        }
        // Both hold the kept record, or neither does (not written, it reads
        // as not-a-number in every cell).
        if (Tc_[0] >= K && Tc_[1] >= K) {
            const bool read = readrecord(rf_.changesets[0], K - 1, changefi_) &&
                              readrecord(rf_.changesets[1], K - 1, changete_);
            const auto none = [](const std::vector<float> &v) {
                return std::all_of(v.begin(), v.end(), [](float x) { return std::isnan(x); });
            };
            if (read && finite(changefi_) && finite(changete_)) {
                change_ = StepChange::Stored;
                return;
            }
            if (!read || !none(changefi_) || !none(changete_)) {
                const char *damaged = finite(changefi_) ? kChangeSets[1] : kChangeSets[0];
                refuse(std::string("Dataset ") + kChangeGroup + "/" + damaged + " holds a damaged record " +
                       std::to_string(K - 1));
            }
        }
    }
    changefi_.clear();
    changete_.clear();

    // The record before, and the residuals of the kept record's step.
    if (Tresi_ < K || !readrecord(rf_.stepsets[kSetRh], K - 2, beforefi_) ||
        !readrecord(rf_.stepsets[kSetTeta], K - 2, beforete_) || !finite(beforefi_) || !finite(beforete_) ||
        beforefi_.size() != cells)
        return;
    float resi[2] = {0.0f, 0.0f};
    const hsize_t start[2] = {static_cast<hsize_t>(K - 1), 0}, count[2] = {1, 2};
    Handle mspace(H5Screate_simple(2, count, nullptr), H5Sclose);
    Handle fspace(H5Dget_space(rf_.stepsets[kSetResi]), H5Sclose);
    if (!mspace.ok() || !fspace.ok() ||
        H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, start, nullptr, count, nullptr) < 0 ||
        H5Dread(rf_.stepsets[kSetResi], H5T_NATIVE_FLOAT, mspace.get(), fspace.get(), H5P_DEFAULT, resi) < 0)
        return;
    // The iteration converged when its largest scaled change reached the
    // criterion (the other variables' changes are 0).
    keptconverged_ = std::max({0.0, static_cast<double>(resi[0]), static_cast<double>(resi[1])}) <= s_.ctl.conver;
    change_ = StepChange::Records;
}

bool ResultContinuation::restorechange(double secondsbefore)
{
    const bool records = change_ == StepChange::Records && keptconverged_ &&
                         times_[static_cast<std::size_t>(K_ - 2)] == resulthours(secondsbefore);
    if (change_ != StepChange::Stored && !records)
        return false;
    const grid2d &g = s_.grid;
    const fields2d &f = s_.f;
    oldfields2d &o = s_.old;
    std::copy(f.te.begin(), f.te.end(), o.teoo.begin());
    std::copy(f.fi.begin(), f.fi.end(), o.fioo.begin());
    for (int j = 2; j <= g.nj - 1; ++j)
        for (int i = 2; i <= g.ni - 1; ++i) {
            const std::size_t e = static_cast<std::size_t>(i - 2) + static_cast<std::size_t>(j - 2) * nx_;
            const int m = g.ioff(i) + j;
            if (records) {
                o.teoo(m) = static_cast<double>(beforete_[e]);
                o.fioo(m) = static_cast<double>(beforefi_[e]);
            } else {
                o.teoo(m) = f.te(m) - static_cast<double>(changete_[e]);
                o.fioo(m) = f.fi(m) - static_cast<double>(changefi_[e]);
            }
        }
    return true;
}

// What a field dataset holds and what the continuation will do with it.
void ResultContinuation::checkfield(FieldCut &c)
{
    const std::string name = c.name;
    const Shape sh = openset(name, c.set);
    if (sh.rank != 3)
        refuse("Dataset results/" + name + " has rank " + i4(sh.rank) + ", must be 3");
    c.T = static_cast<long long>(sh.dims[0]);
    const long long Y = static_cast<long long>(sh.dims[1]), X = static_cast<long long>(sh.dims[2]);
    if (X != nx_)
        refuse("The x dimension of results/" + name + " is wrong: expected " + i8(nx_) + ", got " + i8(X));
    if (Y != ny_)
        refuse("The y dimension of results/" + name + " is wrong: expected " + i8(ny_) + ", got " + i8(Y));
    const hid_t d = rf_.stepsets[static_cast<std::size_t>(c.set)];
    checkrealtype("results/" + name, d);
    checkrangeattrs(c);
    const long long K = K_;
    // A field read back into the model must hold the kept record.
    if (c.readback && c.T < K)
        refuse("The dataset result/" + name + " array only has " + i8(c.T - 1) + " timestep(s), " + i4(K - 1) +
               " are  needed, aborting");
    const bool F = s_.ctl.outsel(c.flag);
    // A selected field gets exactly K records; one that is not selected is
    // only ever cut.
    if (F || c.T > K)
        c.resize = checkresize("results/" + name, d, sh,
                               {static_cast<hsize_t>(K), static_cast<hsize_t>(ny_), static_cast<hsize_t>(nx_)}, F);
    c.fill = F && c.T < K;
    if (c.fill)
        warn("Warning: dataset result/" + name + " only has " + i4(c.T - 1) + " timestep(s), filling with " +
             kFillText);
    c.rewrite = c.T > K;
}

// The records of a field: the kept one and, where the record axis is cut, the
// ones its value range is taken from.
void ResultContinuation::readfield(FieldCut &c)
{
    const std::string name = c.name;
    const hid_t d = rf_.stepsets[static_cast<std::size_t>(c.set)];
    const long long K = K_;
    const bool F = s_.ctl.outsel(c.flag);
    c.pair = s_.fieldminmax(c.fieldno);
    if (F && c.T <= K) {
        // The range stored with the records, which the records kept all hold.
        float v = 0.0f;
        if (readnumber(d, "min", H5T_NATIVE_FLOAT, v))
            c.pair.min = v;
        if (readnumber(d, "max", H5T_NATIVE_FLOAT, v))
            c.pair.max = v;
    }
    if (c.T < K)
        return; // nothing to read: filled, or a field that is not selected
    std::vector<float> rec;
    // The records before the kept one only matter for the range of a cut,
    // selected field.
    if (F && c.T > K)
        for (long long k = 0; k <= K - 2; ++k) {
            if (readrecord(d, k, rec))
                widenby(c, k, rec);
            else
                warn("Error reading results/" + name);
        }
    if (!readrecord(d, K - 1, rec)) {
        if (c.readback)
            refuse("Error reading results/" + name);
        warn("Error reading results/" + name);
        return;
    }
    if (c.readback) {
        // The state the run resumes from: a value that is not a number would
        // spread through the whole model.
        if (!std::all_of(rec.begin(), rec.end(), [](float v) { return std::isfinite(v); }))
            refuse("Dataset results/" + name + " holds a value that is not a finite number in record " +
                   std::to_string(K - 1) + ": its state cannot be continued");
        c.last = rec;
    }
    if (c.T > K)
        widenby(c, K - 1, rec);
}

void ResultContinuation::loadbounds()
{
    boundsread_ = true;
    const int nb = s_.bnd.nb;
    const long long records = std::min<long long>(Tb_, K_);
    if (records < 1 || nb < 1)
        return;
    const hid_t d = rf_.stepsets[kSetBounds];
    std::vector<float> buf(static_cast<std::size_t>(records) * kBoundColumns * static_cast<std::size_t>(nb));
    const hsize_t count[3] = {static_cast<hsize_t>(records), kBoundColumns, static_cast<hsize_t>(nb)};
    const hsize_t start[3] = {0, 0, 0};
    Handle mspace(H5Screate_simple(3, count, nullptr), H5Sclose);
    Handle fspace(H5Dget_space(d), H5Sclose);
    if (!mspace.ok() || !fspace.ok() ||
        H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, start, nullptr, count, nullptr) < 0 ||
        H5Dread(d, H5T_NATIVE_FLOAT, mspace.get(), fspace.get(), H5P_DEFAULT, buf.data()) < 0) {
        warn("Error reading results/bounds");
        return;
    }
    bounds_ = std::move(buf);
}

void ResultContinuation::widenby(FieldCut &c, long long k, const std::vector<float> &rec)
{
    const grid2d &g = s_.grid;
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    if (c.partner != kStepSets) {
        // The x dataset of a vector holds the range of the vector's magnitude
        // over the cells with material, as the step writer keeps it.
        const FieldCut &y = fields_[static_cast<std::size_t>(c.partner - kSetRh)];
        std::vector<float> yrec;
        if (k >= y.T || !readrecord(rf_.stepsets[static_cast<std::size_t>(c.partner)], k, yrec))
            return;
        const h5::Plane x{rec.data(), nx_, ny_, 1, nx_}, yp{yrec.data(), nx_, ny_, 1, nx_};
        if (!magnituderange(g, x, yp, lo, hi))
            return;
    } else {
        // Over the cells with material, as the step writer keeps the range.
        for (int q = 0; q < ny_; ++q)
            for (int p = 0; p < nx_; ++p) {
                if (!hasmaterial(g, p, q))
                    continue;
                const float v = rec[static_cast<std::size_t>(p) + static_cast<std::size_t>(q) * static_cast<std::size_t>(nx_)];
                if (v < lo)
                    lo = v;
                if (v > hi)
                    hi = v;
            }
        // Relative humidity and temperature also cover the boundaries with
        // climate series, stored in "bounds" (temperature in kelvin), once
        // the clock has moved: the initial record holds no climate yet.
        const bool climate = static_cast<std::size_t>(k) < times_.size() && times_[static_cast<std::size_t>(k)] > 0;
        if (climate && (c.fieldno == kFieldRh || c.fieldno == kFieldTeta)) {
            if (!boundsread_)
                loadbounds();
            const std::size_t nb = static_cast<std::size_t>(s_.bnd.nb > 0 ? s_.bnd.nb : 0);
            const std::size_t plane = kBoundColumns * nb;
            if (!bounds_.empty() && static_cast<std::size_t>(k) < bounds_.size() / plane) {
                const auto at = [&](int row, std::size_t b) {
                    return bounds_[static_cast<std::size_t>(k) * plane + static_cast<std::size_t>(row - 1) * nb + b];
                };
                for (std::size_t b = 0; b < nb; ++b) {
                    if (at(kBoundSym, b) != 0.0f)
                        continue;
                    const float v = c.fieldno == kFieldRh
                                        ? at(kBoundRh, b)
                                        : static_cast<float>(static_cast<double>(at(kBoundTeta, b)) - kKelvin);
                    if (v < lo)
                        lo = v;
                    if (v > hi)
                        hi = v;
                }
            }
        }
    }
    if (c.pair.min > lo)
        c.pair.min = lo;
    if (hi > c.pair.max)
        c.pair.max = hi;
}

// ---------------------------------------------------------------------------

void ResultContinuation::apply()
{
    h5::Status &st = rf_.h5status;
    const hsize_t K = static_cast<hsize_t>(K_);
    const auto extent = [&](hid_t d, const std::string &path, const std::vector<hsize_t> &dims) {
        if (!st.set(H5Dset_extent(d, dims.data()))) {
            con().err(" Error resetting the dimension of " + path);
            throw FatalError(kExitResultFile, "cannot write the result file " + rf_.h5name + ": " + st.firstcause);
        }
    };
    const std::vector<hsize_t> plane = {K, static_cast<hsize_t>(ny_), static_cast<hsize_t>(nx_)};
    if (cuttime_)
        extent(rf_.stepsets[kSetTime], "results/time", {K});
    if (cutresi_)
        extent(rf_.stepsets[kSetResi], "results/resi", {K, 2});
    if (cutbounds_)
        extent(rf_.stepsets[kSetBounds], "results/bounds", {K, kBoundColumns, static_cast<hsize_t>(s_.bnd.nb)});
    for (FieldCut &c : fields_) {
        if (c.resize)
            extent(rf_.stepsets[static_cast<std::size_t>(c.set)], std::string("results/") + c.name, plane);
        truncatefield(c);
    }
    for (std::size_t v = 0; v < rf_.changesets.size(); ++v)
        if (rf_.changesets[v] >= 0 && Tc_[v] > K_)
            extent(rf_.changesets[v], std::string(kChangeGroup) + "/" + kChangeSets[v], plane);
    st.set(H5Fflush(rf_.h5file, H5F_SCOPE_GLOBAL));
    if (st.failures > 0)
        throw FatalError(kExitResultFile, "cannot write the result file " + rf_.h5name + ": " + st.firstcause);
}

// Fills the records a selected field lacks and writes a recomputed range.
void ResultContinuation::truncatefield(FieldCut &c)
{
    h5::Status &st = rf_.h5status;
    const hid_t d = rf_.stepsets[static_cast<std::size_t>(c.set)];
    if (c.fill) {
        const std::vector<float> fill(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_), kFill);
        const hsize_t mdims[2] = {static_cast<hsize_t>(ny_), static_cast<hsize_t>(nx_)};
        for (long long k = c.T; k < K_; ++k) {
            Handle mspace(H5Screate_simple(2, mdims, nullptr), H5Sclose);
            Handle fspace(H5Dget_space(d), H5Sclose);
            const hsize_t start[3] = {static_cast<hsize_t>(k), 0, 0};
            const hsize_t count[3] = {1, mdims[0], mdims[1]};
            if (!st.setid(mspace.get()) || !st.setid(fspace.get()) ||
                !st.set(H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, start, nullptr, count, nullptr)) ||
                !st.set(H5Dwrite(d, H5T_NATIVE_FLOAT, mspace.get(), fspace.get(), H5P_DEFAULT, fill.data())))
                con().err(std::string(" Error filling results/") + c.name);
        }
    }
    if (c.rewrite) {
        h5::rewriterealattr(d, "min", c.pair.min, st);
        h5::rewriterealattr(d, "max", c.pair.max, st);
    }
}

void ResultContinuation::restore()
{
    const grid2d &g = s_.grid;
    fields2d &f = s_.f;
    const FieldCut &rh = fields_[kSetRh - kSetRh];
    const FieldCut &teta = fields_[kSetTeta - kSetRh];
    for (int j = 2; j <= g.nj - 1; ++j)
        for (int i = 2; i <= g.ni - 1; ++i) {
            const std::size_t e = static_cast<std::size_t>(i - 2) + static_cast<std::size_t>(j - 2) * nx_;
            const int m = g.ioff(i) + j;
            f.fi(m) = static_cast<double>(rh.last[e]);
            f.te(m) = static_cast<double>(teta.last[e]);
        }
    for (const FieldCut &c : fields_)
        s_.fieldminmax(c.fieldno) = c.pair;
}

} // namespace v2d
