/*
 * Wraps the HDF5 C calls so that identifiers close themselves and failures become TMotionFault
 * with the library's own cause. The reading functions open what they need as a THandle, check its
 * class and extent, and only then let the library convert the data into the caller's type. They
 * share the library's error stack: a failing call leaves its cause there, and Fail must fetch it
 * before another HDF5 call replaces it. Probes that may fail normally clear the stack, so that a
 * later message does not name a stale cause.
 */
#include "Hdf5Access.h"

#include "TextCodec.h"
#include "Translator.h"

#include <cstring>
#include <mutex>

namespace ravo::viewer::h5 {

namespace {

// Longest fixed text the reader takes (names and dates are far shorter).
constexpr std::size_t kMaxTextBytes = 65536;

// Callback of the walk in InnermostError. Walking upward starts at the innermost record, so n == 0
// is the one wanted; its text is copied because the stack owns it and is cleared afterwards.
herr_t Innermost(unsigned n, const H5E_error2_t *e, void *data)
{
    if (n == 0 && e && e->desc)
        *static_cast<QString *>(data) = QString::fromUtf8(e->desc);
    // Zero lets the walk go on; the later records are ignored by the test on n.
    return 0;
}

QString Decoded(const char *text, std::size_t n)
{
    return QString::fromStdString(platform::utf8OrCp1252(std::string_view(text, n)));
}

// A fixed string without its padding (blanks, NULs).
QString FixedText(const char *text, std::size_t n)
{
    // The text ends at the first NUL or at n, whichever comes first, and only then loses its
    // trailing blanks. The 8 bytes "flux", two blanks, NUL, "x" give end = 6 and then 4; leading
    // blanks stay.
    std::size_t end = 0;
    while (end < n && text[end] != '\0')
        ++end;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return Decoded(text, end);
}

// Call it directly after the failed HDF5 call, while the handles involved are still open: closing
// one is an HDF5 call as well and could wipe the cause.
[[noreturn]] void Fail(const QString &what, const QString &path)
{
    const QString cause = InnermostError();
    throw TMotionFault{cause.isEmpty() ? TranslateFmt("%s \"%s\"", {what, path})
                                       : TranslateFmt("%s \"%s\": %s", {what, path, cause})};
}

THandle TypeOf(hid_t obj, bool attribute, const QString &path)
{
    THandle t(attribute ? H5Aget_type(obj) : H5Dget_type(obj), H5Tclose);
    if (!t)
        Fail(TranslateText("cannot read the type of"), path);
    return t;
}

// Zero is a valid answer for an empty extent, so only a negative count is a fault. A scalar counts
// as one point.
hssize_t PointsOf(hid_t obj, bool attribute, const QString &path)
{
    THandle s(attribute ? H5Aget_space(obj) : H5Dget_space(obj), H5Sclose);
    const hssize_t n = s ? H5Sget_simple_extent_npoints(s.id()) : -1;
    if (n < 0)
        Fail(TranslateText("cannot read the extent of"), path);
    return n;
}

THandle OpenAttr(hid_t obj, const char *name, const QString &path)
{
    if (!HasAttr(obj, name))
        throw TMotionFault{TranslateFmt("the attribute \"%s\" of \"%s\" is missing", {name, path})};
    THandle a(H5Aopen(obj, name, H5P_DEFAULT), H5Aclose);
    if (!a)
        Fail(TranslateText("cannot open the attribute"), path + "/" + name);
    return a;
}

} // namespace

THandle &THandle::operator=(THandle &&o) noexcept
{
    // Without this test a self-assignment would close the identifier and lose it.
    if (this != &o) {
        // The old identifier is closed before the new one is taken, and o is emptied below so that
        // its destructor does not close the same identifier again.
        reset();
        id_ = o.id_;
        close_ = o.close_;
        o.id_ = H5I_INVALID_HID;
    }
    return *this;
}

// May be called repeatedly: the identifier is invalid afterwards, so a second call closes nothing.
void THandle::reset()
{
    if (id_ >= 0 && close_)
        close_(id_);
    id_ = H5I_INVALID_HID;
}

void InitLibrary()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the library is open and its automatic error
    // printing is off.
    std::call_once(once, [] {
        H5open();
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    });
}

QString InnermostError()
{
    QString desc;
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, Innermost, &desc);
    // Emptying the stack means that a cause is reported once; a second call without a new failure
    // returns an empty text.
    H5Eclear2(H5E_DEFAULT);
    return desc;
}

bool Exists(hid_t loc, const char *name)
{
    // The result has three states: positive for found, zero for missing, negative for a failed
    // lookup. The last two both count as missing.
    const htri_t r = H5Lexists(loc, name, H5P_DEFAULT);
    H5Eclear2(H5E_DEFAULT);
    return r > 0;
}

namespace {

// A group or dataset that must be there.
THandle OpenObject(hid_t loc, const char *name, const QString &path, bool group)
{
    // Tested first so that a missing object gets its own plain message; Fail below is left for
    // objects that exist but do not open. The name is looked up in loc, while path serves only the
    // messages.
    if (!Exists(loc, name))
        throw TMotionFault{group ? TranslateFmt("the group \"%s\" is missing", {path})
                                 : TranslateFmt("the dataset \"%s\" is missing", {path})};
    THandle h = group ? THandle(H5Gopen2(loc, name, H5P_DEFAULT), H5Gclose)
                      : THandle(H5Dopen2(loc, name, H5P_DEFAULT), H5Dclose);
    if (!h)
        Fail(group ? TranslateText("cannot open the group") : TranslateText("cannot open the dataset"), path);
    return h;
}

} // namespace

THandle OpenGroup(hid_t loc, const char *name, const QString &path) { return OpenObject(loc, name, path, true); }

THandle OpenDataset(hid_t loc, const char *name, const QString &path) { return OpenObject(loc, name, path, false); }

THandle TryOpenDataset(hid_t loc, const char *name)
{
    if (!Exists(loc, name))
        return {};
    // A link that exists but does not open as a dataset, such as a group, also yields an invalid
    // handle instead of a fault.
    THandle d(H5Dopen2(loc, name, H5P_DEFAULT), H5Dclose);
    H5Eclear2(H5E_DEFAULT);
    return d;
}

std::vector<hsize_t> Dims(hid_t dset, const QString &path)
{
    THandle s(H5Dget_space(dset), H5Sclose);
    const int rank = s ? H5Sget_simple_extent_ndims(s.id()) : -1;
    if (rank < 0)
        Fail(TranslateText("cannot read the extent of"), path);
    // A scalar dataset has rank 0 and gives an empty vector, so callers must check the size before
    // they index it.
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
    if (rank > 0 && H5Sget_simple_extent_dims(s.id(), dims.data(), nullptr) < 0)
        Fail(TranslateText("cannot read the extent of"), path);
    return dims;
}

void CheckNumeric(hid_t dset, bool floats, const QString &path)
{
    const THandle t = TypeOf(dset, false, path);
    const H5T_class_t c = H5Tget_class(t.id());
    if (c != H5T_INTEGER && !(floats && c == H5T_FLOAT))
        throw TMotionFault{floats ? TranslateFmt("\"%s\" holds no numbers", {path})
                                  : TranslateFmt("\"%s\" holds no integers", {path})};
}

void ReadAll(hid_t dset, hid_t memType, void *buf, const QString &path)
{
    if (H5Dread(dset, memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, buf) < 0)
        Fail(TranslateText("cannot read"), path);
}

// start and count need one entry for each dimension of the dataset, and buf must have room for the
// product of count. For start {3, 0, 0} and count {1, 10, 20} that is 200 elements, stored without
// gaps.
void ReadBlock(hid_t dset, hid_t memType, const std::vector<hsize_t> &start, const std::vector<hsize_t> &count,
               void *buf, const QString &path)
{
    THandle fspace(H5Dget_space(dset), H5Sclose);
    THandle mspace(H5Screate_simple(static_cast<int>(count.size()), count.data(), nullptr), H5Sclose);
    // The chain stops at the first failure, so the cause that Fail reports belongs to that call.
    if (!fspace || !mspace ||
        H5Sselect_hyperslab(fspace.id(), H5S_SELECT_SET, start.data(), nullptr, count.data(), nullptr) < 0 ||
        H5Dread(dset, memType, mspace.id(), fspace.id(), H5P_DEFAULT, buf) < 0)
        Fail(TranslateText("cannot read"), path);
}

bool HasAttr(hid_t obj, const char *name)
{
    const htri_t r = H5Aexists(obj, name);
    H5Eclear2(H5E_DEFAULT);
    return r > 0;
}

bool ReadFloatAttr(hid_t obj, const char *name, float &value)
{
    if (!HasAttr(obj, name))
        return false;
    THandle a(H5Aopen(obj, name, H5P_DEFAULT), H5Aclose);
    if (!a)
        return false;
    THandle t(H5Aget_type(a.id()), H5Tclose);
    THandle s(H5Aget_space(a.id()), H5Sclose);
    const bool number = t && (H5Tget_class(t.id()) == H5T_FLOAT || H5Tget_class(t.id()) == H5T_INTEGER);
    const bool one = s && H5Sget_simple_extent_npoints(s.id()) == 1;
    // Read into a local first, so value keeps what the caller put there, such as a default,
    // whenever the result is false.
    float v = 0;
    const bool ok = number && one && H5Aread(a.id(), H5T_NATIVE_FLOAT, &v) >= 0;
    H5Eclear2(H5E_DEFAULT);
    if (ok)
        value = v;
    return ok;
}

// Both a scalar and an array of one element pass; an empty array is a fault like a longer one.
int ReadIntAttr(hid_t obj, const char *name, const QString &path)
{
    const std::vector<int> v = ReadIntArrayAttr(obj, name, path);
    if (v.size() != 1)
        throw TMotionFault{TranslateFmt("the attribute \"%s\" of \"%s\" is not one integer", {name, path})};
    return v[0];
}

std::vector<int> ReadIntArrayAttr(hid_t obj, const char *name, const QString &path)
{
    const QString apath = path + "/" + name;
    const THandle a = OpenAttr(obj, name, path);
    const THandle t = TypeOf(a.id(), true, apath);
    if (H5Tget_class(t.id()) != H5T_INTEGER)
        throw TMotionFault{TranslateFmt("the attribute \"%s\" of \"%s\" holds no integers", {name, path})};
    const hssize_t n = PointsOf(a.id(), true, apath);
    // An attribute lives in the object header (at most 64 KiB): n is small.
    std::vector<int> v(static_cast<std::size_t>(n));
    // An empty attribute skips the read and returns an empty vector.
    if (n > 0 && H5Aread(a.id(), H5T_NATIVE_INT, v.data()) < 0)
        Fail(TranslateText("cannot read the attribute"), apath);
    return v;
}

QString ReadStringAttr(hid_t obj, const char *name, const QString &path)
{
    const QString apath = path + "/" + name;
    const THandle a = OpenAttr(obj, name, path);
    const THandle t = TypeOf(a.id(), true, apath);
    if (H5Tget_class(t.id()) != H5T_STRING || PointsOf(a.id(), true, apath) != 1)
        throw TMotionFault{TranslateFmt("the attribute \"%s\" of \"%s\" is not one text", {name, path})};
    if (H5Tis_variable_str(t.id()) > 0) {
        THandle mem(H5Tcopy(H5T_C_S1), H5Tclose);
        H5Tset_size(mem.id(), H5T_VARIABLE);
        // The memory type takes over the stored character set, because HDF5 does not convert
        // strings between ASCII and UTF-8.
        H5Tset_cset(mem.id(), H5Tget_cset(t.id()));
        char *text = nullptr;
        if (H5Aread(a.id(), mem.id(), &text) < 0)
            Fail(TranslateText("cannot read the attribute"), apath);
        const QString r = text ? FixedText(text, std::strlen(text)) : QString();
        // The library allocated this text, so the library must free it, and only after FixedText
        // has copied it.
        H5free_memory(text);
        return r;
    }
    const std::size_t size = H5Tget_size(t.id());
    if (size > kMaxTextBytes)
        throw TMotionFault{TranslateFmt("the attribute \"%s\" of \"%s\" is not one text", {name, path})};
    std::vector<char> buf(size + 1, '\0');
    THandle mem(H5Tcopy(t.id()), H5Tclose);
    if (H5Aread(a.id(), mem.id(), buf.data()) < 0)
        Fail(TranslateText("cannot read the attribute"), apath);
    // The length is passed along because a fixed string that fills its field has no closing NUL.
    return FixedText(buf.data(), size);
}

std::vector<QString> ReadStrings(hid_t dset, const QString &path)
{
    const THandle t = TypeOf(dset, false, path);
    if (H5Tget_class(t.id()) != H5T_STRING)
        throw TMotionFault{TranslateFmt("\"%s\" holds no texts", {path})};
    const hssize_t n = PointsOf(dset, false, path);
    std::vector<QString> r;
    if (n == 0)
        return r;
    THandle space(H5Dget_space(dset), H5Sclose);
    if (H5Tis_variable_str(t.id()) > 0) {
        THandle mem(H5Tcopy(H5T_C_S1), H5Tclose);
        H5Tset_size(mem.id(), H5T_VARIABLE);
        H5Tset_cset(mem.id(), H5Tget_cset(t.id()));
        std::vector<char *> texts(static_cast<std::size_t>(n), nullptr);
        if (H5Dread(dset, mem.id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, texts.data()) < 0)
            Fail(TranslateText("cannot read"), path);
        for (char *text : texts)
            r.push_back(text ? FixedText(text, std::strlen(text)) : QString());
        // Frees the strings that the read allocated, using the same memory type and extent; the
        // vector itself holds only their pointers. It must come after the copies above.
        H5Dvlen_reclaim(mem.id(), space.id(), H5P_DEFAULT, texts.data());
        return r;
    }
    const std::size_t size = H5Tget_size(t.id());
    if (size == 0 || size > kMaxTextBytes)
        throw TMotionFault{TranslateFmt("\"%s\" holds texts of %d bytes", {path, static_cast<unsigned long>(size)})};
    std::vector<char> buf(static_cast<std::size_t>(n) * size);
    THandle mem(H5Tcopy(t.id()), H5Tclose);
    if (H5Dread(dset, mem.id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, buf.data()) < 0)
        Fail(TranslateText("cannot read"), path);
    // Fixed strings lie back to back: with size 8, string 2 starts at byte 16.
    for (hssize_t i = 0; i < n; ++i)
        r.push_back(FixedText(buf.data() + static_cast<std::size_t>(i) * size, size));
    return r;
}

} // namespace ravo::viewer::h5
