/*
 * Copies a name between double quotes and doubles inner ones: a"b becomes "a""b".
 */
#include "SqlText.h"

namespace ravo::platform {

std::string quoteIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

} // namespace ravo::platform
