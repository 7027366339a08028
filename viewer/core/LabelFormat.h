// Number formats that the user types for the view's labels.
#pragma once

#include <QString>

namespace ravo::viewer {

// True when the format, given to the foundation's Format, takes exactly one
// floating-point number (as "%4.1f" or "T=%g K" do).
bool TakesOneNumber(const QString &format);

} // namespace ravo::viewer
