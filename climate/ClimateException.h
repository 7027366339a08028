// An integer code raised inside the climate objects; the C functions turn it
// into their result.
#pragma once

namespace ravoclimate {

struct ClimateException {
    int code;
};

} // namespace ravoclimate
