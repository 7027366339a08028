// Sun position and surface geometry of an outdoor climate against an
// independent solar-position computation (libnova).
#include "climatetest.h"

#include <libnova/julian_day.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace climatetest;

namespace {

// Multiplying by this turns degrees into radians, dividing turns radians into degrees. The climate
// library works in radians, libnova in degrees.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A year of hourly records at a location.
std::string hourlyYear(const std::string &dir, double lon, double lat, double zone)
{
    // The header announces 8760 records, 365 days of 24 hours, and three channels. The count must
    // match the loop below and the number of names.
    std::string text = "sun test_2\n10\nSun station\n-\n" + std::to_string(lon) + "\n" + std::to_string(lat) +
                       "\n100\n" + std::to_string(zone) + "\n1\n8760\n3\nTA HREL ISGH\n";
    for (int h = 0; h < 8760; ++h)
        text += "10 0.5 0\n";
    // Only the whole degrees of the latitude enter the name, so two locations in one directory
    // need latitudes that differ there.
    const std::string path = dir + "/sun" + std::to_string(int(lat)) + ".rac";
    ravotest::writeFile(path, text);
    return path;
}

// Difference of two directions in degrees, brought into -180 to 180 so that the two sides of the
// zero direction count as close: 359 and 1 give 358, then -2.
double angleDifference(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

struct Location {
    double lon, lat, zone;
};

TEST(SolarGeometry, SunAnglesAgreeWithLibnovaOverAYear)
{
    const std::string dir = ravotest::makeTempDir("climate-sun");
    const Location locations[] = {{8.0, 45.0, 1.0}, {13.4, 52.5, 1.0}, {-74.0, 40.7, -5.0},
                                  {151.2, -33.9, 10.0}, {-47.9, -15.8, -3.0}, {25.0, 66.0, 2.0}, {78.5, 17.4, 5.5}};
    // The locations cover both hemispheres, east and west longitudes, a place near the polar
    // circle and a zone with a half hour.
    for (const Location &loc : locations) {
        SCOPED_TRACE("latitude " + std::to_string(loc.lat));
        const int id = openClimate(hourlyYear(dir, loc.lon, loc.lat, loc.zone));
        ASSERT_GT(id, 0);
        ASSERT_EQ(startCalcS(id, 2019, 1, 1, 0), 0);
        double worstHeight = 0, worstAzimuth = 0, worstAt = 0;
        int compared = 0;
        for (int hour = 0; hour < 8760; ++hour) {
            // The first record is current right after startCalcS, so hour 0 is checked without a
            // step.
            if (hour > 0) {
                ASSERT_EQ(nextTimeStepS(id, 1.0, 0), 0);
            }
            double height = 0, azimuth = 0;
            ASSERT_EQ(getSunAngles(id, &height, &azimuth), 0);
            // The record's sun stands at the middle of its hour, in the station's standard time.
            const double dayNumber = value(id, 132);
            int day, month, year;
            double clock;
            ASSERT_EQ(RVJDToDate(dayNumber, 0, &day, &month, &year, &clock), 0);
            // Midnight of the day; the hours are added as a fraction below. The year can be fixed
            // because 8760 hours from the start of 2019 do not leave it.
            ln_date date{2019, month, day, 0, 0, 0.0};
            // Subtracting the zone gives universal time. A record at 11:00 in zone 5.5 has its
            // middle at 11 + 0.5 - 5.5 = 6 h, a quarter of a day.
            const double jd = ln_get_julian_day(&date) + (clock + 0.5 - loc.zone) / 24.0;
            ln_equ_posn equ;
            ln_get_solar_equ_coords(jd, &equ);
            ln_lnlat_posn observer{loc.lon, loc.lat};
            ln_hrz_posn hrz;
            ln_get_hrz_from_equ(&equ, &observer, jd, &hrz);
            if (hrz.alt < -2.0)
                continue;
            ++compared;
            worstHeight = std::max(worstHeight, std::fabs(height / kDeg - hrz.alt));
            // Near the zenith the azimuth is ill-conditioned: a few tenths of a
            // degree on the sky turn into degrees of azimuth.
            if (hrz.alt < 60.0) {
                // Libnova counts azimuth from south towards west. The difference is folded first,
                // since one side may give 350 where the other gives -10.
                const double d = std::fabs(angleDifference(azimuth / kDeg, hrz.az));
                if (d > worstAzimuth) {
                    worstAzimuth = d;
                    worstAt = hrz.alt;
                }
            }
        }
        // Guards against a run in which nearly all hours were skipped as night and the limits
        // below held for nothing.
        EXPECT_GT(compared, 3000);
        EXPECT_LT(worstHeight, 0.5);
        EXPECT_LT(worstAzimuth, 1.0) << "at elevation " << worstAt << ", height error " << worstHeight;
        finalizeClimateS(id);
    }
}

TEST(SolarGeometry, IncidenceOnAWallAndARoof)
{
    const std::string dir = ravotest::makeTempDir("climate-incidence");
    const int id = openClimate(hourlyYear(dir, 8.0, 45.0, 1.0));
    ASSERT_EQ(startCalcS(id, 2019, 3, 1, 0), 0);
    int daylight = 0;
    for (int hour = 0; hour < 24 * 40; ++hour) {
        nextTimeStepS(id, 1.0, 0);
        double h = 0, a = 0;
        ASSERT_EQ(getSunAngles(id, &h, &a), 0);
        double wall = 0, roof = 0, wallView = 0, tanHeight = 0, tanAzimuth = 0;
        // A vertical wall facing south. Outputs that are not needed are passed as null.
        getOrientedClimateData(id, 0, 0.0, kDeg * 90.0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, &wall, nullptr, nullptr, &tanAzimuth);
        // With tilt 0 the orientation 0.7 must not matter, so the expected cosine is simply the
        // sine of the sun's height.
        getOrientedClimateData(id, 0, 0.7, 0.0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, &roof, nullptr, &tanHeight, nullptr);
        // Compared at night too, so the cosine must come out negative and not be cut off at 0 when
        // the sun is behind the surface.
        EXPECT_NEAR(wall, std::cos(h) * std::cos(a), 1e-12);
        EXPECT_NEAR(roof, std::sin(h), 1e-12);
        // The tangent grows without bound towards 90 degrees, so the tolerance grows with it.
        EXPECT_NEAR(tanHeight, std::tan(h), 1e-9 * (1 + std::fabs(std::tan(h))));
        EXPECT_NEAR(tanAzimuth, std::tan(-a), 1e-9 * (1 + std::fabs(std::tan(a))));
        const int numbers[2] = {11, 4};
        double ext[2] = {};
        getClimateDataExt(id, 0, 0.0, kDeg * 90.0, 0, 0, 2, numbers, ext);
        EXPECT_EQ(ext[0], wall);
        (void)wallView;
        if (h > 0)
            ++daylight;
        // Twelve steps after midnight the record starts at 12:00. Its middle in zone 1 at 8
        // degrees east is 12.5 - 1 + 8/15, about 12.03 h solar time before the equation of time.
        if (hour % 24 == 11) {
            EXPECT_LT(std::fabs(a), 0.35) << "near solar noon the sun stands in the south";
        }
    }
    EXPECT_GT(daylight, 300);
    finalizeClimate();
}

} // namespace
