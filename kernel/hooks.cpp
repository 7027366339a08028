#include "hooks.h"

namespace v2d {

// Empty on purpose: see hooks.h.  No routine named by the input is ever loaded.

void stephook(double &, double &) {}

void climatehook(int, double &, double &, double &, double &, double &, double &, double &, double &) {}

void sourcehook(int, const std::string &, int, int, std::span<const double>, std::span<const double>, int) {}

void sourcevaluehook(int, double, double, int, int, std::span<const double>, std::span<const double>,
                     std::span<const double>, double &result)
{
    result = 0.0;
}

} // namespace v2d
