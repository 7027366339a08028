/*
 * Ties channel numbers to their text codes; the table's order must follow the Channel enum, since
 * an index is a channel number.
 */
#include "codes.h"

namespace ravoclimate {

const std::array<std::string_view, kChannelCount> kChannelNames = {
    "TA", "TBS", "TWS", "TGS", "TG05", "TG1", "HREL", "HRAT", "HWB", "HSP", "HWC", "ISGH",
    "ISDH", "ISDN", "ISD", "ISM", "ILAH", "ILTH", "ILM", "RN", "RM", "WD", "WS", "WV",
    "PSTA", "PMSL", "CI", "TIME", "RG", "IS", "X", "W", "IK", "IL",
};

// Case matters: "TA" gives 0, "ta" gives -1.
int channelOfName(std::string_view name)
{
    for (int c = 0; c < kChannelCount; ++c)
        if (kChannelNames[c] == name)
            return c;
    return -1;
}

} // namespace ravoclimate
