// A check of the attribute messages of an object in an HDF5 file, made on the
// bytes of the file before the library decodes any of them.
//
// The HDF5 library decodes an attribute message (name, datatype, dataspace,
// data) from the sizes the message states, without comparing them with the
// size of the message itself: a result file whose attribute metadata has a
// few bytes changed makes it read past its buffer as soon as any attribute of
// that object is looked up by name (H5Aexists_by_name, H5Aopen_by_name) or
// iterated (H5Aiterate).  Object headers of version 1, which the kernel
// writes, carry no checksum; version 2 headers do, and the library refuses a
// damaged one before decoding it.  So the attributes of an object are taken
// to be sound when its header is of version 2, or when every attribute
// message of its version 1 header describes a name, datatype, dataspace and
// data that lie inside the message.
#pragma once

#include <hdf5.h>

#include <cstdint>
#include <string>
#include <vector>

namespace v2d::h5 {

// An attribute message of a version 1 object header: where its 8-byte
// message header begins in the file and how many bytes of data follow it.
struct AttributeMessage {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

// The attribute messages of the object's header, in the order the header
// holds them, read from the file the object belongs to (the library's
// information on the object gives only the header's address).  False, with
// the cause, when the header cannot be walked; true with no messages for a
// version 2 header.
bool attributemessages(hid_t obj, std::vector<AttributeMessage> &messages, std::string &cause);

// Empty when the library can decode every attribute of the object without
// leaving its message, else what is wrong (for a message to the user).
std::string checkattributes(hid_t obj);

} // namespace v2d::h5
