/*
 * Writes and reads the datasets and attributes of an HDF5 file and passes the library's results to
 * a Status that the caller hands in. Creating functions return an open dataset which the caller
 * must close, or an invalid id. Growing datasets are created with one record and then filled by
 * the append functions, which count records from 1 and set the extent to the record being written.
 * Sizes are given with the fastest-running index first and turned round for HDF5, whose last
 * dimension runs fastest. A step that fails is recorded and the work mostly goes on, so a caller
 * judges a sequence by the failure count and the first cause, not by the latest status.
 */
#include "h5writers.h"

#include <hdf5_hl.h>

#include <algorithm>
#include <array>

namespace v2d::h5 {

namespace {

// Starting values of the running ranges of a field: the 4-byte floats nearest
// to -1e30 and +1e30.
constexpr float kStartMax = -1.0e30f;
constexpr float kStartMin = 1.0e30f;

constexpr unsigned kDeflateFixed = 9;  // datasets written once
constexpr unsigned kDeflateGrowing = 6; // datasets that grow per output step

// hsize_t is unsigned, so a negative count would turn into an enormous extent; it becomes 0
// instead.
hsize_t ext(int n) { return static_cast<hsize_t>(n > 0 ? n : 0); }

// Callback of the walk in innermostError. The upward walk begins at the most specific record, so n
// == 0 is the place where the error arose; the later records, up to the called function, are
// passed over.
herr_t walkInnermost(unsigned n, const H5E_error2_t *e, void *data)
{
    // The text is copied because the description belongs to the error stack, which later library
    // calls clear.
    if (n == 0 && e && e->desc)
        *static_cast<std::string *>(data) = e->desc;
    return 0;
}

// "unable to lock file, errno = 11, error message = 'Resource temporarily
// unavailable'" becomes "unable to lock file: Resource temporarily
// unavailable": what failed and the system's reason, without addresses,
// times and flags.
std::string shortCause(const std::string &desc)
{
    // Without any of these characters cut is npos and the whole description is kept.
    const std::size_t cut = desc.find_first_of(":,\n");
    std::string r = desc.substr(0, cut);
    const std::string key = "error message = '";
    const std::size_t m = desc.find(key);
    if (m != std::string::npos) {
        const std::size_t b = m + key.size();
        // If the closing quote is missing, npos - b is still larger than what remains, so substr
        // takes everything up to the end.
        r += ": " + desc.substr(b, desc.find('\'', b) - b);
    }
    return r;
}

// A space-padded fixed string type of L bytes.
hid_t fixedStringType(std::size_t L, Status &st)
{
    // L must be at least 1, since the library refuses a string type of size 0. The caller then
    // gets an invalid id and has to leave out its write; a valid id is the caller's to close.
    hid_t t = H5Tcopy(H5T_C_S1);
    if (!st.setid(t))
        return H5I_INVALID_HID;
    if (!st.set(H5Tset_size(t, L)) || !st.set(H5Tset_strpad(t, H5T_STR_SPACEPAD))) {
        // Closed without going through st, since a successful close would set the status back to 0
        // just after the failure.
        H5Tclose(t);
        return H5I_INVALID_HID;
    }
    return t;
}

// Creates and writes one attribute of the given file/memory type and space.
void writeattr(hid_t obj, const char *name, hid_t type, hid_t space, const void *buf, Status &st)
{
    // An attribute of this name must not exist yet, else the creation fails and nothing is
    // written. Existing ones are changed by setstrattr and setrealattr.
    hid_t a = H5Acreate2(obj, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
    if (!st.setid(a))
        return;
    st.set(H5Awrite(a, type, buf));
    // A successful close overwrites the status of a failed write; the failure count and first
    // cause still show it.
    st.set(H5Aclose(a));
}

void writeattrdims(hid_t obj, const char *name, hid_t type, int rank, const hsize_t *dims, const void *buf,
                   Status &st)
{
    // Rank 0 makes a scalar attribute and leaves dims unread, so callers may pass a null pointer
    // for it. An array of one element is a different dataspace and needs rank 1.
    hid_t s = rank == 0 ? H5Screate(H5S_SCALAR) : H5Screate_simple(rank, dims, nullptr);
    if (!st.setid(s))
        return;
    writeattr(obj, name, type, s, buf, st);
    st.set(H5Sclose(s));
}

// Fixed-size dataset: one chunk covering the whole extent, with the given
// filters, written whole.
enum class Filters { None, ShuffleDeflate };

// The returned dataset is open even if writing its data failed, so a valid id alone does not prove
// that the values are in the file.
hid_t writefixed(hid_t parent, const char *name, hid_t type, int rank, const hsize_t *dims, Filters filters,
                 const void *buf, Status &st)
{
    hid_t space = H5Screate_simple(rank, dims, nullptr);
    if (!st.setid(space))
        return H5I_INVALID_HID;
    hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    if (st.setid(dcpl)) {
        // Filters work only on chunked datasets. Every dimension must be at least 1, because the
        // library refuses a chunk dimension of 0.
        st.set(H5Pset_chunk(dcpl, rank, dims));
        if (filters == Filters::ShuffleDeflate) {
            // Filters run in the order they are added: shuffle first groups the bytes of equal
            // significance, which gives deflate longer runs to compress.
            st.set(H5Pset_shuffle(dcpl));
            st.set(H5Pset_deflate(dcpl, kDeflateFixed));
        }
    }
    hid_t d = H5Dcreate2(parent, name, type, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
    if (st.setid(d))
        st.set(H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, buf));
    if (dcpl >= 0)
        st.set(H5Pclose(dcpl));
    // The dataset keeps its own description of the space, so the handle can go while the dataset
    // stays open.
    st.set(H5Sclose(space));
    return d;
}

// Contiguous dataset (default creation properties), written whole.
hid_t writecontiguous(hid_t parent, const char *name, hid_t type, int rank, const hsize_t *dims, const void *buf,
                      Status &st)
{
    hid_t space = H5Screate_simple(rank, dims, nullptr);
    if (!st.setid(space))
        return H5I_INVALID_HID;
    hid_t d = H5Dcreate2(parent, name, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    if (st.setid(d))
        st.set(H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, buf));
    st.set(H5Sclose(space));
    return d;
}

// Empty extendible dataset: first dimension 1 of unlimited maximum, one record
// per chunk; records never written read as fill (0 without one).
hid_t createextendible(hid_t parent, const char *name, int rank, const hsize_t *dims, bool deflateShuffle,
                       Status &st, const float *fill = nullptr)
{
    // Room for three dimensions, so rank must be 1 to 3. The dimensions after the first are fixed
    // at their starting size.
    std::array<hsize_t, 3> maxdims{};
    for (int r = 0; r < rank; ++r)
        maxdims[static_cast<std::size_t>(r)] = dims[r];
    maxdims[0] = H5S_UNLIMITED;
    hid_t space = H5Screate_simple(rank, dims, maxdims.data());
    if (!st.setid(space))
        return H5I_INVALID_HID;
    hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    if (st.setid(dcpl)) {
        // dims serves as both starting extent and chunk shape. With dims {1, 40, 30} each chunk
        // holds one 40 by 30 record, and appending a record touches no chunk of an earlier one.
        st.set(H5Pset_chunk(dcpl, rank, dims));
        if (fill)
            st.set(H5Pset_fill_value(dcpl, H5T_NATIVE_FLOAT, fill));
        if (deflateShuffle) {
            // This order (deflate first) is part of the format the viewer reads.
            st.set(H5Pset_deflate(dcpl, kDeflateGrowing));
            st.set(H5Pset_shuffle(dcpl));
        }
    }
    hid_t d = H5Dcreate2(parent, name, H5T_NATIVE_FLOAT, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
    st.setid(d);
    if (dcpl >= 0)
        st.set(H5Pclose(dcpl));
    st.set(H5Sclose(space));
    return d;
}

// Extends a record dataset to k records and writes one record from a
// contiguous buffer; dims are the record's own dimensions.
void writerecord(hid_t dset, long long k, int rank, const hsize_t *recdims, const float *buf, Status &st)
{
    // Records count from 1. For k = 0 the start k - 1 would wrap round in the unsigned hsize_t, so
    // such a number is recorded as a failure and the dataset stays as it was.
    if (k < 1) {
        st.set(-1);
        if (st.firstcause.empty())
            st.firstcause = "record number below 1";
        return;
    }
    // The memory side must select as many elements as the file side; for rank 0 the scalar space
    // supplies the one element.
    hid_t mspace = rank == 0 ? H5Screate(H5S_SCALAR) : H5Screate_simple(rank, recdims, nullptr);
    if (!st.setid(mspace))
        return;
    // One place for the record number and up to three for the record. With k = 5 and recdims {40,
    // 30} the extent becomes {5, 40, 30}, the start {4, 0, 0} and the count {1, 40, 30}.
    std::array<hsize_t, 4> extent{}, start{}, count{};
    extent[0] = static_cast<hsize_t>(k);
    start[0] = static_cast<hsize_t>(k - 1);
    count[0] = 1;
    for (int r = 0; r < rank; ++r) {
        extent[static_cast<std::size_t>(r) + 1] = recdims[r];
        count[static_cast<std::size_t>(r) + 1] = recdims[r];
    }
    // The extent becomes exactly k, not at least k: writing record 3 of a dataset holding 5 would
    // drop records 4 and 5. Records must therefore come in rising order; numbers left out read as
    // the fill value.
    st.set(H5Dset_extent(dset, extent.data()));
    // Fetched after the extension, because the call returns a copy of the space as it is now; an
    // earlier copy would not contain record k.
    hid_t fspace = H5Dget_space(dset);
    if (st.setid(fspace)) {
        st.set(H5Sselect_hyperslab(fspace, H5S_SELECT_SET, start.data(), nullptr, count.data(), nullptr));
        st.set(H5Dwrite(dset, H5T_NATIVE_FLOAT, mspace, fspace, H5P_DEFAULT, buf));
        st.set(H5Sclose(fspace));
    }
    st.set(H5Sclose(mspace));
}

} // namespace

// ---------------------------------------------------------------------------

bool Status::set(herr_t r)
{
    // Status tells only about the latest call and returns to 0 on success, while failures and
    // firstcause persist until reset.
    status = r < 0 ? -1 : 0;
    if (r < 0) {
        ++failures;
        if (firstcause.empty()) {
            // The error stack has to be read at once, since the next library call usually clears
            // it. Later failures are often consequences of the first, so only the first cause is
            // kept.
            firstcause = innermostError();
            if (firstcause.empty())
                firstcause = "an HDF5 call failed";
        }
    }
    return r >= 0;
}

// For calls whose failure is an acceptable answer: the status and the result show it, but it is
// not counted and leaves no cause.
bool Status::probe(herr_t r)
{
    status = r < 0 ? -1 : 0;
    return r >= 0;
}

void Status::reset()
{
    status = 0;
    failures = 0;
    firstcause.clear();
}

// Turns off the library's automatic printing of errors. The error stack is still filled, so
// innermostError keeps working meanwhile.
QuietErrors::QuietErrors()
{
    H5Eget_auto2(H5E_DEFAULT, &func_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

// Puts back the handler found at construction. Nested objects must therefore end in the reverse
// order of their creation, as scopes ensure.
QuietErrors::~QuietErrors() { H5Eset_auto2(H5E_DEFAULT, func_, data_); }

std::string innermostError()
{
    std::string desc;
    // With an empty error stack the callback never runs and desc stays empty, which Status::set
    // replaces by a general text.
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, walkInnermost, &desc);
    return desc.empty() ? desc : shortCause(desc);
}

// --- dataset writers --------------------------------------------------------

hid_t createfield3d(hid_t parent, const char *name, int a, int b, Status &st, const float *fill)
{
    // The first dimension counts the records. For a = 30 and b = 40 the dataset starts as {1, 40,
    // 30}, which fits the two-dimensional records that appendrow writes.
    const hsize_t dims[3] = {1, ext(b), ext(a)};
    return createextendible(parent, name, 3, dims, true, st, fill);
}

hid_t createrows(hid_t parent, const char *name, int n, Status &st)
{
    // Each record is a row of n values, the form appendvalue writes; no compression is applied.
    const hsize_t dims[2] = {1, ext(n)};
    return createextendible(parent, name, 2, dims, false, st);
}

hid_t writereal1d(hid_t parent, const char *name, const float *v, int n, Status &st)
{
    const hsize_t dims[1] = {ext(n)};
    return writefixed(parent, name, H5T_NATIVE_FLOAT, 1, dims, Filters::None, v, st);
}

hid_t writereal2d(hid_t parent, const char *name, const float *v, int a, int b, Status &st)
{
    // The buffer holds a * b values without gaps, element (p, q), counted from 0, at p + a * q.
    const hsize_t dims[2] = {ext(b), ext(a)};
    return writefixed(parent, name, H5T_NATIVE_FLOAT, 2, dims, Filters::ShuffleDeflate, v, st);
}

hid_t writereal3d(hid_t parent, const char *name, const float *v, int a, int b, int c, Status &st)
{
    const hsize_t dims[3] = {ext(c), ext(b), ext(a)};
    return writefixed(parent, name, H5T_NATIVE_FLOAT, 3, dims, Filters::ShuffleDeflate, v, st);
}

hid_t writeint2d(hid_t parent, const char *name, const int *v, int a, int b, Status &st)
{
    const hsize_t dims[2] = {ext(b), ext(a)};
    return writefixed(parent, name, H5T_NATIVE_INT, 2, dims, Filters::ShuffleDeflate, v, st);
}

hid_t writestrings(hid_t parent, const char *name, const std::vector<std::string> &texts, Status &st)
{
    // The pointers refer into texts, which must stay unchanged until H5Dwrite has returned. A text
    // ends at its first NUL, because variable-length strings are passed without a length.
    std::vector<const char *> ptrs;
    ptrs.reserve(texts.size());
    for (const std::string &t : texts)
        ptrs.push_back(t.c_str());
    const hsize_t dims[1] = {texts.size()};
    hid_t space = H5Screate_simple(1, dims, nullptr);
    if (!st.setid(space))
        return H5I_INVALID_HID;
    hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    // The list must not be empty, since its length is also the chunk dimension.
    if (st.setid(dcpl))
        st.set(H5Pset_chunk(dcpl, 1, dims));
    hid_t d = H5I_INVALID_HID;
    hid_t type = H5Tcopy(H5T_C_S1);
    // The dataset is created only with a completely described type. Otherwise d stays invalid, and
    // the closing calls below still run for whatever was opened.
    if (st.setid(type) && st.set(H5Tset_size(type, H5T_VARIABLE)) && st.set(H5Tset_cset(type, H5T_CSET_UTF8))) {
        d = H5Dcreate2(parent, name, type, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
        if (st.setid(d))
            st.set(H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, ptrs.data()));
    }
    if (type >= 0)
        st.set(H5Tclose(type));
    if (dcpl >= 0)
        st.set(H5Pclose(dcpl));
    st.set(H5Sclose(space));
    return d;
}

// --- attribute writers ----------------------------------------------------

void writeintattr1d(hid_t obj, const char *name, const int *v, int n, Status &st)
{
    const hsize_t dims[1] = {ext(n)};
    writeattrdims(obj, name, H5T_NATIVE_INT, 1, dims, v, st);
}

void writeintattr2d(hid_t obj, const char *name, const int *v, int a, int b, Status &st)
{
    const hsize_t dims[2] = {ext(b), ext(a)};
    writeattrdims(obj, name, H5T_NATIVE_INT, 2, dims, v, st);
}

void writecharattr(hid_t obj, const char *name, const std::vector<std::string> &texts, std::size_t L, Status &st)
{
    std::string buf;
    buf.reserve(texts.size() * L);
    for (const std::string &t : texts) {
        // Each text takes exactly L bytes, so the elements lie end to end as the fixed-size type
        // expects. With L = 4, "ab" is followed by two blanks and "abcdef" is cut to "abcd".
        std::string e = t.substr(0, L);
        e.resize(L, ' ');
        buf += e;
    }
    hid_t type = fixedStringType(L, st);
    if (type < 0)
        return;
    const hsize_t dims[1] = {texts.size()};
    writeattrdims(obj, name, type, 1, dims, buf.data(), st);
    H5Tclose(type);
}

void writestrattr(hid_t obj, const char *name, std::string_view text, Status &st)
{
    // The type is exactly as long as the text, so the view needs no terminating NUL, but it must
    // not be empty. This length stays fixed for later rewriting by setstrattr.
    hid_t type = fixedStringType(text.size(), st);
    if (type < 0)
        return;
    writeattrdims(obj, name, type, 0, nullptr, text.data(), st);
    H5Tclose(type);
}

void writeintattr(hid_t obj, const char *name, int value, Status &st)
{
    writeattrdims(obj, name, H5T_NATIVE_INT, 0, nullptr, &value, st);
}

void writerealattr(hid_t obj, const char *name, float value, Status &st)
{
    writeattrdims(obj, name, H5T_NATIVE_FLOAT, 0, nullptr, &value, st);
}

void writefieldattrs(hid_t field, std::string_view units, std::string_view longname, hid_t xset, hid_t yset,
                     hid_t timeset, Status &st)
{
    // The braces make a list of one text, so units and longname are stored as arrays of one
    // element, unlike the scalars of writestrattr. Neither text may be empty, as its size is the
    // length of the string type.
    writecharattr(field, "units", {std::string(units)}, units.size(), st);
    writecharattr(field, "longname", {std::string(longname)}, longname.size(), st);
    // The range starts inverted, with max far below min, so the first ordinary value compared with
    // the two can replace both.
    writerealattr(field, "max", kStartMax, st);
    writerealattr(field, "min", kStartMin, st);
    // The indexes follow the reversed order of createfield3d: dimension 2 runs fastest and belongs
    // to x, 1 to y and 0 to the records in time.
    st.set(H5DSattach_scale(field, xset, 2));
    st.set(H5DSattach_scale(field, yset, 1));
    st.set(H5DSattach_scale(field, timeset, 0));
}

// --- attribute readers and rewriters -------------------------------------------

namespace {

// use(a) on the attribute name of obj, opened for the call; nothing but the
// recorded failure when it cannot be opened.
template <class Use>
void onattr(hid_t obj, const char *name, Status &st, Use use)
{
    // The name "." stands for obj itself, so the attribute is looked up on the object passed in.
    hid_t a = H5Aopen_by_name(obj, ".", name, H5P_DEFAULT, H5P_DEFAULT);
    if (!st.setid(a))
        return;
    use(a);
    st.set(H5Aclose(a));
}

// Reads a scalar attribute of the native type; 0 when it cannot be read.
template <class T>
T getattr(hid_t obj, const char *name, hid_t type, Status &st)
{
    // A failed read leaves this 0, which only st distinguishes from a stored 0. The attribute must
    // hold a single element, because H5Aread delivers all of them into v.
    T v = 0;
    onattr(obj, name, st, [&](hid_t a) { st.set(H5Aread(a, type, &v)); });
    return v;
}

} // namespace

void setstrattr(hid_t obj, const char *name, std::string_view text, Status &st)
{
    // Overwrites the value in place, so the attribute keeps its stored length: the library pads a
    // shorter text with blanks and cuts a longer one.
    onattr(obj, name, st, [&](hid_t a) {
        hid_t type = fixedStringType(text.size(), st);
        if (type >= 0) {
            st.set(H5Awrite(a, type, text.data()));
            H5Tclose(type);
        }
    });
}

std::string getstrattr(hid_t obj, const char *name, std::size_t L, Status &st)
{
    // The result has L characters in any case: blanks if the attribute cannot be read, and a
    // shorter stored text padded by the library. The attribute must hold one element, since the
    // buffer has room for one.
    std::string buf(L, ' ');
    onattr(obj, name, st, [&](hid_t a) {
        hid_t type = fixedStringType(L, st);
        if (type >= 0) {
            st.set(H5Aread(a, type, buf.data()));
            H5Tclose(type);
        }
    });
    return buf;
}

int getintattr(hid_t obj, const char *name, Status &st) { return getattr<int>(obj, name, H5T_NATIVE_INT, st); }

void setrealattr(hid_t obj, const char *name, float value, Status &st)
{
    onattr(obj, name, st, [&](hid_t a) { st.set(H5Awrite(a, H5T_NATIVE_FLOAT, &value)); });
}

void rewriterealattr(hid_t obj, const char *name, float value, Status &st)
{
    // A missing attribute is passed over without a recorded failure, whereas setrealattr alone
    // would record one.
    if (H5Aexists_by_name(obj, ".", name, H5P_DEFAULT) > 0)
        setrealattr(obj, name, value, st);
}

float getrealattr(hid_t obj, const char *name, Status &st)
{
    return getattr<float>(obj, name, H5T_NATIVE_FLOAT, st);
}

// --- growing datasets ----------------------------------------------------------

void appendrow(hid_t dset, long long k, const Plane &plane, Status &st)
{
    const int a = plane.a > 0 ? plane.a : 0;
    const int b = plane.b > 0 ? plane.b : 0;
    const hsize_t dims[2] = {static_cast<hsize_t>(b), static_cast<hsize_t>(a)};
    // A contiguous plane is written from its own memory; any other is first gathered into a
    // buffer, because writerecord takes values without gaps.
    if (plane.contiguous()) {
        writerecord(dset, k, 2, dims, plane.data, st);
        return;
    }
    // p runs fastest in the copy. With a = 3, b = 2, sa = 1 and sb = 5 the values come from
    // offsets 0, 1, 2, 5, 6 and 7.
    std::vector<float> tmp(static_cast<std::size_t>(a) * static_cast<std::size_t>(b));
    for (int q = 0; q < b; ++q)
        for (int p = 0; p < a; ++p)
            tmp[static_cast<std::size_t>(q) * static_cast<std::size_t>(a) + static_cast<std::size_t>(p)] =
                plane.data[p * plane.sa + q * plane.sb];
    writerecord(dset, k, 2, dims, tmp.data(), st);
}

void appendvalue(hid_t dset, long long k, const float *row, int n, long stride, Status &st)
{
    const int m = n > 0 ? n : 0;
    const hsize_t dims[1] = {static_cast<hsize_t>(m)};
    // Only a stride of 1 can be written directly. With n = 4 and stride 10 the loop below collects
    // row[0], row[10], row[20] and row[30].
    if (stride == 1) {
        writerecord(dset, k, 1, dims, row, st);
        return;
    }
    std::vector<float> tmp(static_cast<std::size_t>(m));
    for (int p = 0; p < m; ++p)
        tmp[static_cast<std::size_t>(p)] = row[p * stride];
    writerecord(dset, k, 1, dims, tmp.data(), st);
}

hid_t createvalues(hid_t parent, const char *name, Status &st)
{
    // One value per record, so appendreal writes with rank 0 and every value has a chunk of its
    // own.
    const hsize_t dims[1] = {1};
    return createextendible(parent, name, 1, dims, false, st);
}

void appendreal(hid_t dset, long long n, float value, Status &st)
{
    writerecord(dset, n, 0, nullptr, &value, st);
}

float readreal(hid_t dset, long long n, Status &st)
{
    float v = 0.0f;
    // Numbers count from 1, as in appendreal. A failed read returns 0, so the caller must look at
    // st to tell it from a stored 0.
    if (n < 1) {
        st.set(-1);
        return v;
    }
    hid_t mspace = H5Screate(H5S_SCALAR);
    if (!st.setid(mspace))
        return v;
    hid_t fspace = H5Dget_space(dset);
    if (st.setid(fspace)) {
        const hsize_t start[1] = {static_cast<hsize_t>(n - 1)};
        const hsize_t count[1] = {1};
        st.set(H5Sselect_hyperslab(fspace, H5S_SELECT_SET, start, nullptr, count, nullptr));
        // A number beyond the last record selects outside the extent; the read then fails, is
        // recorded and leaves v at 0.
        st.set(H5Dread(dset, H5T_NATIVE_FLOAT, mspace, fspace, H5P_DEFAULT, &v));
        st.set(H5Sclose(fspace));
    }
    st.set(H5Sclose(mspace));
    return v;
}

// --- whole datasets without chunking ------------------------------------------

hid_t writeint1d(hid_t parent, const char *name, const int *v, int n, Status &st)
{
    const hsize_t dims[1] = {ext(n)};
    return writecontiguous(parent, name, H5T_NATIVE_INT, 1, dims, v, st);
}

hid_t writeint3d(hid_t parent, const char *name, const int *v, int a, int b, int c, Status &st)
{
    const hsize_t dims[3] = {ext(c), ext(b), ext(a)};
    return writecontiguous(parent, name, H5T_NATIVE_INT, 3, dims, v, st);
}

hid_t writeint4d(hid_t parent, const char *name, const int *v, int a, int b, int c, int d, Status &st)
{
    // Reversed as in the other writers: a runs fastest in the buffer and becomes the last
    // dimension.
    const hsize_t dims[4] = {ext(d), ext(c), ext(b), ext(a)};
    return writecontiguous(parent, name, H5T_NATIVE_INT, 4, dims, v, st);
}

hid_t writereal4d(hid_t parent, const char *name, const float *v, int a, int b, int c, int d, Status &st)
{
    const hsize_t dims[4] = {ext(d), ext(c), ext(b), ext(a)};
    return writecontiguous(parent, name, H5T_NATIVE_FLOAT, 4, dims, v, st);
}

void closedataset(hid_t dset, hid_t space, Status &st)
{
    // Both handles are given up even if the first close fails; neither may be used afterwards.
    st.set(H5Dclose(dset));
    st.set(H5Sclose(space));
}

hid_t testcreate(hid_t parent, Status &st)
{
    const hsize_t dims[2] = {3, 3};
    const hsize_t maxdims[2] = {H5S_UNLIMITED, H5S_UNLIMITED};
    // A chunk may be larger than the present extent, here 5 rows against 3, because both
    // dimensions can grow without limit.
    const hsize_t chunk[2] = {5, 2};
    float v[3][3];
    for (int q = 1; q <= 3; ++q)
        for (int p = 1; p <= 3; ++p)
            v[q - 1][p - 1] = static_cast<float>(p + q / 10.0);
    hid_t space = H5Screate_simple(2, dims, maxdims);
    st.setid(space);
    hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    st.setid(dcpl);
    st.set(H5Pset_chunk(dcpl, 2, chunk));
    hid_t d = H5Dcreate2(parent, "test", H5T_NATIVE_FLOAT, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
    st.setid(d);
    st.set(H5Dwrite(d, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, v));
    st.set(H5Pclose(dcpl));
    st.set(H5Sclose(space));
    // The dataset stays open for testextend, which closes it.
    return d;
}

void testextend(hid_t dset, Status &st)
{
    const hsize_t size[2] = {10, 3};
    // Rows 0 to 2 keep the values from testcreate; the 7 new rows begin at index 3 and fill the
    // extent of 10. The first of them is 10.1, 20.1, 30.1.
    const hsize_t start[2] = {3, 0};
    const hsize_t count[2] = {7, 3};
    float v[7][3];
    for (int q = 1; q <= 7; ++q)
        for (int p = 1; p <= 3; ++p)
            v[q - 1][p - 1] = static_cast<float>(10.0 * p + q / 10.0);
    st.set(H5Dset_extent(dset, size));
    hid_t fspace = H5Dget_space(dset);
    st.setid(fspace);
    st.set(H5Sselect_hyperslab(fspace, H5S_SELECT_SET, start, nullptr, count, nullptr));
    hid_t mspace = H5Screate_simple(2, count, nullptr);
    st.setid(mspace);
    st.set(H5Dwrite(dset, H5T_NATIVE_FLOAT, mspace, fspace, H5P_DEFAULT, v));
    st.set(H5Sclose(mspace));
    st.set(H5Sclose(fspace));
    // Closes the caller's dataset, so its id must not be used after this call.
    st.set(H5Dclose(dset));
}

// --- texts -----------------------------------------------------------------------

std::string startdatetext(std::string_view date)
{
    // Rearranges day, month, year, hour, minute and second into year-month-dayThour:minute:second.
    // "27.10.1990_15.30" becomes "1990-10-27T15:30:00", padded with blanks to 24 characters; the
    // seconds, not given, keep their default.
    const std::size_t L = date.size();
    const std::size_t R = std::max<std::size_t>(L + 4, 24);

    // The first "_" becomes "."; without one the text gets a "." in front.
    std::size_t p = date.find('_');
    std::string t;
    if (p == std::string_view::npos)
        t = "." + std::string(date);
    else
        t = std::string(date.substr(0, p)) + "." + std::string(date.substr(p + 1));
    t.resize(R, ' ');

    // The order in which the parts stand in the text; the result picks them by name in another
    // order.
    enum { kDay, kMonth, kYear, kHour, kMinute, kSecond, kParts };
    std::array<std::string, kParts> part = {"1", "1", "1991", "12", "00", "00"};
    std::size_t pos = 0;
    for (int n = 0; n < kParts && pos <= t.size(); ++n) {
        std::size_t dot = t.find('.', pos);
        // The last part has no dot behind it, so it is taken with its padding blanks, which are
        // trimmed below. Parts after it keep their defaults.
        if (dot == std::string::npos) {
            part[static_cast<std::size_t>(n)] = t.substr(pos, 4);
            break;
        }
        part[static_cast<std::size_t>(n)] = t.substr(pos, std::min<std::size_t>(dot - pos, 4));
        pos = dot + 1;
    }
    for (std::string &s : part) {
        std::size_t end = s.find_last_not_of(' ');
        s = end == std::string::npos ? std::string() : s.substr(0, end + 1);
        // A single digit gets a leading zero, so "5" becomes "05".
        if (s.size() < 2)
            s = "0" + s;
    }
    std::string r = part[kYear] + "-" + part[kMonth] + "-" + part[kDay] + "T" + part[kHour] + ":" + part[kMinute] +
                    ":" + part[kSecond];
    // Six parts of up to 4 characters and 5 separators can reach 29, more than the smallest R of
    // 24; taking the larger size means the text is only padded, never cut.
    r.resize(std::max(R, r.size()), ' ');
    return r;
}

} // namespace v2d::h5
