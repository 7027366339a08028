// A check of the object headers of an HDF5 file, made on the bytes of the
// file before the library loads or decodes them.
//
// The HDF5 library decodes an attribute message (name, datatype, dataspace,
// data) from the sizes the message states, without comparing them with the
// size of the message itself: a result file whose attribute metadata has a
// few bytes changed makes it read past its buffer as soon as any attribute of
// that object is looked up by name (H5Aexists_by_name, H5Aopen_by_name) or
// iterated (H5Aiterate); a changed message type can make it follow a header
// continuation of any length when the object is opened.  Object headers of
// version 1, which the kernel writes, carry no checksum; version 2 headers
// do, and the library refuses a damaged one before decoding it.  So an
// object's header is taken to be sound when it is of version 2, or when its
// version 1 chunks lie in the file, each message inside its chunk, and every
// attribute message describes a name, datatype, dataspace and data that lie
// inside the message.
#pragma once

#include <hdf5.h>

#include <cstdint>
#include <string>
#include <vector>

namespace v2d::h5 {

// Before the file at path is opened: empty when the header of its root group
// is sound, or when the file holds no HDF5 superblock (the library then says
// why it cannot open it); else what is wrong, for a message to the user.
std::string checkrootheader(const std::string &path);

// Before group/name is opened: empty when its header is sound, or when there
// is no such link (opening it then fails); else what is wrong.  A link to an
// object that is not in this file is wrong.
std::string checklinkedheader(hid_t group, const char *name);

// An attribute message of a version 1 object header: where its 8-byte
// message header begins in the file and how many bytes of data follow it.
struct AttributeMessage {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

// The attribute messages of an open object's header, in the order the header
// holds them.  False, with the cause, when the header cannot be walked; true
// with no messages for a version 2 header.
bool attributemessages(hid_t obj, std::vector<AttributeMessage> &messages, std::string &cause);

} // namespace v2d::h5
