// The HDF5 calls of the result reader: identifiers that close themselves,
// opening and reading with the checks the reader needs, and messages that
// name the object and the library's cause.  Every failure throws
// TMotionFault; the library prints nothing itself.
#pragma once

#include "MotionFault.h"

#include <QString>

#include <hdf5.h>

#include <vector>

namespace ravo::viewer::h5 {

// An identifier and the function that closes it.
class THandle {
public:
    THandle() = default;
    THandle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    ~THandle() { reset(); }
    THandle(THandle &&o) noexcept : id_(o.id_), close_(o.close_) { o.id_ = H5I_INVALID_HID; }
    THandle &operator=(THandle &&o) noexcept;
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;

    hid_t id() const { return id_; }
    explicit operator bool() const { return id_ >= 0; }
    void reset();

private:
    hid_t id_ = H5I_INVALID_HID;
    herr_t (*close_)(hid_t) = nullptr;
};

// Initialises the library once for the process and switches its own error
// report off: the viewer says what is wrong in messages of its own.
void InitLibrary();
// The innermost message of the library's current error stack, or empty.
QString InnermostError();

// True when loc holds a link of this name (no error report otherwise).
bool Exists(hid_t loc, const char *name);
// Missing objects are a fault naming path.
THandle OpenGroup(hid_t loc, const char *name, const QString &path);
THandle OpenDataset(hid_t loc, const char *name, const QString &path);
// An invalid handle when the dataset is missing.
THandle TryOpenDataset(hid_t loc, const char *name);

// Extents of a dataset, slowest first.
std::vector<hsize_t> Dims(hid_t dset, const QString &path);
// A fault unless the dataset's elements are numbers (integers, or also
// floating point when floats is true).
void CheckNumeric(hid_t dset, bool floats, const QString &path);

// Reads the whole dataset, or the block start/count, converted to memType.
void ReadAll(hid_t dset, hid_t memType, void *buf, const QString &path);
void ReadBlock(hid_t dset, hid_t memType, const std::vector<hsize_t> &start, const std::vector<hsize_t> &count,
               void *buf, const QString &path);

bool HasAttr(hid_t obj, const char *name);
// One number; false when the attribute is missing or holds no single number.
bool ReadFloatAttr(hid_t obj, const char *name, float &value);
// One integer; a fault when missing or not one integer.
int ReadIntAttr(hid_t obj, const char *name, const QString &path);
// An integer array of any shape, in storage order; its number of elements.
std::vector<int> ReadIntArrayAttr(hid_t obj, const char *name, const QString &path);
// A string attribute of one element, fixed (blank padding removed) or of
// variable length; UTF-8, else CP1252.
QString ReadStringAttr(hid_t obj, const char *name, const QString &path);
// A one-dimensional dataset of strings, fixed or of variable length.
std::vector<QString> ReadStrings(hid_t dset, const QString &path);

} // namespace ravo::viewer::h5
