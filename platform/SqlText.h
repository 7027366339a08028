// Names in SQL text.
#pragma once

#include <string>
#include <string_view>

namespace ravo::platform {

// A table, column or schema name as a quoted SQL identifier: in double
// quotes, inner double quotes doubled.  Values never go into SQL text: they
// are bound as parameters.
std::string quoteIdentifier(std::string_view name);

} // namespace ravo::platform
