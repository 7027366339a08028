// Texts compared as an Access database compares them: without regard to
// letter case (in every alphabet, not only ASCII).
#pragma once

#include <string_view>

namespace ravo::accessdb {

// <0, 0, >0 like strcmp, on UTF-8 texts.
int compareAccessText(std::string_view a, std::string_view b);
inline bool sameAccessText(std::string_view a, std::string_view b) { return compareAccessText(a, b) == 0; }

} // namespace ravo::accessdb
