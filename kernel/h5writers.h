// The HDF5 building blocks of the result file: one writer per kind of object
// (datatype, dataspace, chunking and filters decided here, names and values by
// the caller), the small attribute and dataset helpers, and the status record
// every HDF5 call reports to.
//
// Conventions: 4-byte floats and integers as native types; fixed texts are
// space-padded strings of exactly the text's length; a model array of extents
// (a, b, c), first index fastest, is stored with the file dimensions [c][b][a].
#pragma once

#include <hdf5.h>

#include <string>
#include <string_view>
#include <vector>

namespace v2d::h5 {

// Status of the HDF5 calls of the result module.  `status` is that of the
// most recent call (0 success, negative failure), as the attribute chains and
// the continuation test it.  Failing calls are also counted, and the library's
// own description of the first one is kept, so that the result file can stop
// the run with a message instead of going on writing nothing.
struct Status {
    int status = 0;
    int failures = 0;
    std::string firstcause;

    // Records the outcome of one call; true on success.
    bool set(herr_t r);
    bool setid(hid_t id) { return set(id < 0 ? -1 : 0); }
    // Records an outcome that may fail without harm (an optional attribute):
    // it sets `status` but is not counted.
    bool probe(herr_t r);
    void reset();
};

// While it lives, the HDF5 library does not print its error stack: for work
// that reports what went wrong in messages of its own.
class QuietErrors {
public:
    QuietErrors();
    ~QuietErrors();
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;

private:
    H5E_auto2_t func_ = nullptr;
    void *data_ = nullptr;
};

// The innermost message of the current HDF5 error stack ("unable to lock
// file, errno = 11, ..."); empty when the stack is empty.
std::string innermostError();

// A view of a plane of 4-byte floats inside a larger array: extents (a, b),
// first index fastest, element (p, q) at data[p*sa + q*sb] (0-based).
struct Plane {
    const float *data = nullptr;
    int a = 0, b = 0;
    long sa = 1, sb = 0;
    bool contiguous() const { return sa == 1 && (b <= 1 || sb == a); }
};

// --- dataset writers (the dataset is handed back open, or H5I_INVALID_HID) --

// Empty extendible dataset of (a, b) planes: [1][b][a], max [unlimited][b][a],
// chunk [1][b][a], deflate level 6 then shuffle; a record that is not
// written reads as *fill, or as 0 without it.
hid_t createfield3d(hid_t parent, const char *name, int a, int b, Status &st, const float *fill = nullptr);
// Empty extendible dataset of rows of n: [1][n], max [unlimited][n], chunk [1][n].
hid_t createrows(hid_t parent, const char *name, int n, Status &st);
// [n] floats, one chunk, no filter.
hid_t writereal1d(hid_t parent, const char *name, const float *v, int n, Status &st);
// [b][a] floats, one chunk, shuffle then deflate level 9.
hid_t writereal2d(hid_t parent, const char *name, const float *v, int a, int b, Status &st);
// [c][b][a] floats, one chunk, shuffle then deflate level 9.
hid_t writereal3d(hid_t parent, const char *name, const float *v, int a, int b, int c, Status &st);
// [b][a] integers, one chunk, shuffle then deflate level 9.
hid_t writeint2d(hid_t parent, const char *name, const int *v, int a, int b, Status &st);
// [n] variable-length UTF-8 strings, chunk [n], no filter; each text is
// stored up to its first NUL character.
hid_t writestrings(hid_t parent, const char *name, const std::vector<std::string> &texts, Status &st);

// --- attribute writers ---------------------------------------------------

void writeintattr1d(hid_t obj, const char *name, const int *v, int n, Status &st);
void writeintattr2d(hid_t obj, const char *name, const int *v, int a, int b, Status &st);
// [m] fixed strings of length L each; every text is padded or cut to L.
void writecharattr(hid_t obj, const char *name, const std::vector<std::string> &texts, std::size_t L, Status &st);
// Scalar fixed string of the text's own length.
void writestrattr(hid_t obj, const char *name, std::string_view text, Status &st);
// Scalar native int / float attributes.
void writeintattr(hid_t obj, const char *name, int value, Status &st);
void writerealattr(hid_t obj, const char *name, float value, Status &st);

// The standard attributes of a result field ("units", "longname", "max" =
// -1e30, "min" = +1e30) and its dimension scales (x on file dimension 2, y on
// 1, time on 0).
void writefieldattrs(hid_t field, std::string_view units, std::string_view longname, hid_t xset,
                     hid_t yset, hid_t timeset, Status &st);

// --- attribute readers and rewriters (opened by name on the object) --------

void setstrattr(hid_t obj, const char *name, std::string_view text, Status &st);
// Reads a fixed string attribute of L bytes (padded with blanks or cut).
std::string getstrattr(hid_t obj, const char *name, std::size_t L, Status &st);
int getintattr(hid_t obj, const char *name, Status &st);
void setrealattr(hid_t obj, const char *name, float value, Status &st);
// setrealattr on an attribute that exists; a missing one is passed over
// without a failure and without a report of the library.
void rewriterealattr(hid_t obj, const char *name, float value, Status &st);
float getrealattr(hid_t obj, const char *name, Status &st);

// --- growing datasets --------------------------------------------------------

// Extends a plane-per-record dataset to k records and writes the plane as
// record k (1-based); a smaller k cuts the dataset back.
void appendrow(hid_t dset, long long k, const Plane &plane, Status &st);
// The same for a row-per-record dataset ([k][n]); stride in elements.
void appendvalue(hid_t dset, long long k, const float *row, int n, long stride, Status &st);

// A growing series of single floats: [1], max [unlimited], chunk [1].
hid_t createvalues(hid_t parent, const char *name, Status &st);
// Sets the extent to [n] and writes value as element n (1-based).
void appendreal(hid_t dset, long long n, float value, Status &st);
float readreal(hid_t dset, long long n, Status &st);

// --- whole datasets without chunking --------------------------------------

hid_t writeint1d(hid_t parent, const char *name, const int *v, int n, Status &st);
hid_t writeint3d(hid_t parent, const char *name, const int *v, int a, int b, int c, Status &st);
hid_t writeint4d(hid_t parent, const char *name, const int *v, int a, int b, int c, int d, Status &st);
hid_t writereal4d(hid_t parent, const char *name, const float *v, int a, int b, int c, int d, Status &st);
void closedataset(hid_t dset, hid_t space, Status &st);

// Self-test of chunked, extendible writing on a dataset "test".
hid_t testcreate(hid_t parent, Status &st);
void testextend(hid_t dset, Status &st);

// --- texts ----------------------------------------------------------------

// The "startdate" attribute text of a start date "d.m.yyyy_h.mm" (blank
// padded): "yyyy-mm-ddThh:mm:ss", blank-padded to max(L + 4, 24) characters.
std::string startdatetext(std::string_view date);

} // namespace v2d::h5
