// The parameters of setClimateFile by parameter number: position k of the
// caller's list carries the parameter whose number stands at position k of
// the list that getParamInfo gives for the file.
#pragma once

#include "codes.h"

#include <array>

namespace ravoclimate {

struct ParameterSet {
    std::array<double, kParamNumberCount> value{};
    std::array<bool, kParamNumberCount> given{};

    double get(int number, double fallback = 0.0) const
    {
        return number >= 0 && number < kParamNumberCount && given[number] ? value[number] : fallback;
    }
};

// Rounded half up (trunc(x + 0.5)) and clamped to the int range; NaN gives fallback.
int roundHalfUp(double x, int fallback = -1);
// trunc(x + 0.5) as a 64-bit count, clamped to its range; NaN gives fallback.
// The record walk checks its times beforehand, so that the clamp never acts
// on the values it counts with.
long long roundHalfUpLL(double x, long long fallback = 0);

} // namespace ravoclimate
