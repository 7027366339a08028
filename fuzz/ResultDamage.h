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

} // namespace ravofuzz
