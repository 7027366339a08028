// The climate library's file formats, through its C interface as the main
// program uses it: open, start, step with holding and with averaging, and
// ask for the climate at the station and on a surface.
#include "Entries.h"
#include "FuzzSupport.h"

#include "ravoclimate.h"

#include <string>
#include <vector>

namespace ravofuzz {

namespace {

// Steps of each kind after the start.
constexpr int kSteps = 30;

int climate(const char *extension, const std::uint8_t *data, std::size_t size)
{
    std::string path = scratch("climate") + "/input." + extension;
    writefile(path, data, size);
    const int wanted = getParamNumber(path.data());
    std::vector<double> params(static_cast<std::size_t>(wanted > 0 ? wanted : 0), 0.0);
    int id = -1;
    if (setClimateFile(&id, path.c_str(), static_cast<int>(params.size()), params.data()) != 0)
        return kRefused;
    // A caller may step a climate whose start failed: that must be harmless too.
    const int outcome = startCalcS(id, 2001, 1, 1, 0.0) == 0 ? kAccepted : kRefused;
    double v[12] = {};
    for (int step = 0; step < 2 * kSteps; ++step) {
        const bool average = step >= kSteps;
        if (nextTimeStepS(id, average ? 2.5 : 1.0, average ? 1 : 0) != 0)
            break;
        getClimateData(id, &v[0], &v[1], &v[2]);
        getOrientedClimateData(id, 0, 0.5, 1.2, 1.0, 1.0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                               &v[8], &v[9], &v[10], &v[11]);
    }
    finalizeClimateS(id);
    return outcome;
}

template <const char *Extension>
int format(const std::uint8_t *data, std::size_t size)
{
    return climate(Extension, data, size);
}

constexpr char kRac[] = "rac", kRbc[] = "rbc", kKli[] = "kli", kWet[] = "wet", kTry[] = "try", kDat[] = "dat",
               kEpw[] = "epw", kIwc[] = "iwc";

} // namespace

void addclimateentries(std::vector<Entry> &e)
{
    const std::vector<int> outcomes = {kAccepted, kRefused};
    e.push_back({"climate_rac", format<kRac>, outcomes});
    e.push_back({"climate_rbc", format<kRbc>, outcomes});
    e.push_back({"climate_kli", format<kKli>, outcomes});
    e.push_back({"climate_wet", format<kWet>, outcomes});
    e.push_back({"climate_try", format<kTry>, outcomes});
    e.push_back({"climate_dat", format<kDat>, outcomes});
    e.push_back({"climate_epw", format<kEpw>, outcomes});
    e.push_back({"climate_iwc", format<kIwc>, outcomes});
}

} // namespace ravofuzz
