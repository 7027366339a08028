// Damage to a result file, done through the HDF5 library so that the readers
// of result files see it rather than the library's own file parser.
#include "ResultDamage.h"

#include "FuzzEntries.h"
#include "h5headercheck.h"

#include <hdf5.h>

#include <fstream>
#include <limits>
#include <vector>

namespace ravofuzz {

namespace {

// An edit picks a name by its byte modulo 13, so 16 means index 3, "rh". Adding or reordering
// names changes what the kept inputs do.
const char *const kSets[] = {"time", "resi", "bounds", "rh", "teta", "wc", "pvap",
                             "hf_x", "hf_y", "df_x", "df_y", "cf_x", "cf_y"};
constexpr int kSetCount = sizeof kSets / sizeof kSets[0];

// The low four bits of b choose among the 16 values: 0x13 gives index 3, 1e30.
float special(std::uint8_t b)
{
    static const float v[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              1e30f,
                              -1e30f,
                              0.0f,
                              -1.0f,
                              1.0f,
                              0.5f,
                              1e-45f,
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              100.0f,
                              0.1666667f,
                              1e6f,
                              24.0f};
    return v[b % (sizeof v / sizeof v[0])];
}

// Writes value into element index (along every axis the same index, clamped
// to the extent) of a dataset.
void poke(hid_t file, const char *name, std::uint8_t index, float value)
{
    const hid_t d = H5Dopen2(file, (std::string("results/") + name).c_str(), H5P_DEFAULT);
    if (d < 0)
        return;
    const hid_t space = H5Dget_space(d);
    const int rank = H5Sget_simple_extent_ndims(space);
    // The arrays below hold three extents, so a dataset of higher rank is left alone, as is a
    // scalar, which has no axis to index.
    if (rank >= 1 && rank <= 3) {
        hsize_t dims[3] = {}, start[3] = {}, count[3] = {1, 1, 1};
        H5Sget_simple_extent_dims(space, dims, nullptr);
        bool empty = false;
        for (int r = 0; r < rank; ++r) {
            empty = empty || dims[r] == 0;
            // The index wraps round each extent: 7 in a dataset of 5 by 4 selects element 2, 3. An
            // extent of zero has no element, and the write is then skipped.
            start[r] = dims[r] > 0 ? index % dims[r] : 0;
        }
        const hsize_t one = 1;
        // HDF5 wants as many elements selected in memory as in the file, here one on each side.
        const hid_t mem = H5Screate_simple(1, &one, nullptr);
        if (!empty && H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr) >= 0)
            H5Dwrite(d, H5T_NATIVE_FLOAT, mem, space, H5P_DEFAULT, &value);
        H5Sclose(mem);
    }
    H5Sclose(space);
    H5Dclose(d);
}

// Sets the number of records along the first axis and keeps the other extents. HDF5 can do this
// only for chunked datasets within their maximum extents; for others the call fails and the
// dataset stays as it was.
void resize(hid_t file, const char *name, hsize_t records)
{
    const hid_t d = H5Dopen2(file, (std::string("results/") + name).c_str(), H5P_DEFAULT);
    if (d < 0)
        return;
    const hid_t space = H5Dget_space(d);
    hsize_t dims[3] = {};
    const int rank = H5Sget_simple_extent_ndims(space);
    if (rank >= 1 && rank <= 3) {
        H5Sget_simple_extent_dims(space, dims, nullptr);
        dims[0] = records;
        H5Dset_extent(d, dims);
    }
    H5Sclose(space);
    H5Dclose(d);
}

void setattr(hid_t obj, const char *name, hid_t type, const void *value)
{
    // HDF5 does not create an attribute over one of the same name, and the new one may have
    // another type, so the old one goes first.
    if (H5Aexists(obj, name) > 0)
        H5Adelete(obj, name);
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t a = H5Acreate2(obj, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
    if (a >= 0) {
        H5Awrite(a, type, value);
        H5Aclose(a);
    }
    H5Sclose(space);
}

// A dataset of another rank and type in place of one of the file.
void replace(hid_t file, const char *name, std::uint8_t how)
{
    const std::string path = std::string("results/") + name;
    H5Ldelete(file, path.c_str(), H5P_DEFAULT);
    // The low two bits of how give the rank and the next one the type: 6 makes a 2 by 2 dataset of
    // integers, 0 a single float.
    const int rank = how % 4;
    const hsize_t dims[3] = {2, 2, 2};
    const hid_t space = rank == 0 ? H5Screate(H5S_SCALAR) : H5Screate_simple(rank, dims, nullptr);
    const hid_t type = how & 4 ? H5T_NATIVE_INT : H5T_NATIVE_FLOAT;
    const hid_t d = H5Dcreate2(file, path.c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    if (d >= 0)
        H5Dclose(d);
    H5Sclose(space);
}

} // namespace

// Applies edits of three bytes in order to the same open file, ignoring one or two bytes left
// over. A later edit may name something that an earlier one removed; its HDF5 calls then fail and
// the loop goes on.
void damageresult(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    // Edits that miss their target are expected, so HDF5's automatic error printing is turned off.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    if (file < 0)
        fault("cannot open the result file of the model " + path);
    for (std::size_t p = 0; p + 3 <= size; p += 3) {
        const std::uint8_t op = data[p], a = data[p + 1], b = data[p + 2];
        const char *set = kSets[a % kSetCount];
        switch (op % 9) {
        case 0: poke(file, "time", a, special(b)); break;
        // The index takes a without its lowest bit plus the low half of b, cut to eight bits. With
        // a = 7 and b = 0x21 it is 0x13, element 19 before wrapping, in "teta", and the value is
        // special(2), minus infinity.
        case 1: poke(file, a & 1 ? "teta" : "rh", a >> 1 | b << 4, special(b >> 4)); break;
        // Gives 0 to 9 records, so a dataset can also become empty.
        case 2: resize(file, set, b % 10); break;
        case 3: {
            const hid_t d = H5Oopen(file, (std::string("results/") + set).c_str(), H5P_DEFAULT);
            if (d >= 0) {
                // Separate bits of b steer the two deletions: 6 removes "min" from the dataset and
                // "dim_y" from the group, 1 removes "max" only.
                H5Adelete(d, b & 1 ? "max" : "min");
                H5Oclose(d);
            }
            const hid_t g = H5Gopen2(file, "results", H5P_DEFAULT);
            if (g >= 0) {
                if (b & 2)
                    H5Adelete(g, b & 4 ? "dim_y" : "dim_x");
                H5Gclose(g);
            }
            break;
        }
        case 4: {
            const hid_t g = H5Gopen2(file, "results", H5P_DEFAULT);
            // Shifts the byte to -128 up to 127, so that zero (b = 128) and negative dimensions
            // occur.
            const int v = static_cast<int>(b) - 128;
            if (g >= 0) {
                setattr(g, a & 1 ? "dim_y" : "dim_x", H5T_NATIVE_INT, &v);
                H5Gclose(g);
            }
            break;
        }
        case 5: H5Ldelete(file, (std::string("results/") + set).c_str(), H5P_DEFAULT); break;
        case 6: {
            const hid_t d = H5Oopen(file, (std::string("results/") + set).c_str(), H5P_DEFAULT);
            const float v = special(b);
            if (d >= 0) {
                // Bit 16 lies outside the four bits that special() uses, so attribute and value
                // vary independently: 0x12 sets "max" to minus infinity.
                setattr(d, b & 16 ? "max" : "min", H5T_NATIVE_FLOAT, &v);
                H5Oclose(d);
            }
            break;
        }
        case 7: {
            const hid_t root = H5Gopen2(file, "/", H5P_DEFAULT);
            if (root >= 0) {
                if (b & 1)
                    H5Adelete(root, a & 1 ? "version" : "source");
                else {
                    const hid_t t = H5Tcopy(H5T_C_S1);
                    // The type is 16 bytes long, so the text's 16 characters are stored without
                    // the array's closing zero.
                    H5Tset_size(t, 16);
                    const char text[17] = "damaged source  ";
                    setattr(root, a & 1 ? "version" : "source", t, text);
                    H5Tclose(t);
                }
                H5Gclose(root);
            }
            break;
        }
        default: replace(file, set, b); break;
        }
    }
    if (H5Fclose(file) < 0)
        fault("cannot close the damaged result file " + path);
}

// Works in two passes: HDF5 first tells where the attribute messages lie, then single bytes are
// overwritten in the plain file. The file has to be closed in between, so that the library holds
// no open view of it during the change.
void damageattributes(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return;
    std::vector<v2d::h5::AttributeMessage> messages;
    {
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        if (file < 0)
            fault("cannot open the result file of the model " + path);
        for (const char *name : {"/", "/results", "/results/rh", "/results/teta"}) {
            const hid_t obj = H5Oopen(file, name, H5P_DEFAULT);
            std::vector<v2d::h5::AttributeMessage> found;
            std::string cause;
            // Objects that damageresult() deleted or replaced may fail to open or to list their
            // messages; they add nothing.
            if (obj >= 0 && v2d::h5::attributemessages(obj, found, cause))
                messages.insert(messages.end(), found.begin(), found.end());
            if (obj >= 0)
                H5Oclose(obj);
        }
        if (H5Fclose(file) < 0)
            fault("cannot close the result file " + path);
    }
    if (messages.empty())
        return;
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    for (std::size_t p = 0; p + 3 <= size; p += 3) {
        // The low half of the first byte picks the message, since continuation() passes only bytes
        // from 0xF0 on: 0xF5 with four messages picks number 1. The second byte wraps within the
        // message's size plus 8, so with size 40 a byte of 100 lands at offset 4.
        const v2d::h5::AttributeMessage &m = messages[(data[p] & 0x0F) % messages.size()];
        f.seekp(static_cast<std::streamoff>(m.offset + data[p + 1] % (8 + m.size)));
        f.put(static_cast<char>(data[p + 2]));
    }
    // The stream keeps an earlier failure, so this one check also covers the opening, the seeks
    // and the writes.
    if (!f.flush())
        fault("cannot change the result file " + path);
}

} // namespace ravofuzz
