// Damage to a result file of the kernel, for the fuzz entries of its readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ravofuzz {

// Applies the edits that the input describes to the HDF5 result file at
// path, three bytes each: what (a value, an extent, an attribute, a dataset
// of another kind), where and how.
void damageresult(const std::string &path, const std::uint8_t *data, std::size_t size);

// Changes bytes of the attribute messages of the root group, the group
// "results" and its datasets "rh" and "teta" in the file at path, three
// input bytes each: the message (the low four bits of the first, counted
// over those objects' messages in the order of their headers), the position
// in the message (its 8-byte header first, modulo the message's length) and
// the new byte.  The file's own bytes change, as a damaged disk or copy
// changes them, where the library's decoder meets them unchecked.
void damageattributes(const std::string &path, const std::uint8_t *data, std::size_t size);

} // namespace ravofuzz
