// Indoor-climate models derived from outdoor climates.
#include "climatetest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace climatetest;

namespace {

// Checks room climates that are computed from an outdoor climate. A test writes a small hourly
// file with outdoor(), attaches a model to its handle with derive(), starts the model and reads
// temperature and humidity with basic(). The model type picks the method and the first parameter
// its class or mode, so the meaning and the number of the other parameters depend on both. Wrong
// parameters show when deriving, while faults that depend on the parent's data or its lifetime
// show when starting. The parent has to outlive the model.
class Indoor : public ClimateFolderTest {
protected:
    Indoor() : ClimateFolderTest("climate-indoor") {}

    // An hourly outdoor climate of records temperature(i), humidity(i).
    template <typename T, typename H>
    int outdoor(const std::string &name, int records, T temperature, H humidity)
    {
        // The record count stands in the header and must equal the number of lines written below.
        // The last header line names the two columns in the order in which the loop fills them.
        std::string text = "indoor test_2\n10\nParent\n-\n10\n50\n0\n1\n1\n" + std::to_string(records) +
                           "\n2\nTA HREL\n";
        for (int i = 0; i < records; ++i)
            text += std::to_string(temperature(i)) + " " + std::to_string(humidity(i)) + "\n";
        return openClimate(write(name, text));
    }
    // Turns a failed call into the id -1 and hands out the code on request, so a test can look at
    // either. The vector's size is passed as the parameter count, which the models check.
    int derive(int parent, int type, std::vector<double> params, int *status = nullptr)
    {
        int id = -1;
        const int s = setClimateDerivated(&id, parent, type, int(params.size()), params.data());
        if (status)
            *status = s;
        return s == 0 ? id : -1;
    }
    static void basic(int id, double &t, double &rh)
    {
        double p = 0;
        getClimateData(id, &p, &t, &rh);
        // The models report one constant pressure, so it is checked with each reading and not
        // handed back to the tests.
        EXPECT_EQ(p, 101300.0);
    }
};

TEST_F(Indoor, SinusoidalCurvesByMoistureLoad)
{
    const int wta = derive(0, 0, {0});   // no parent
    ASSERT_GT(wta, 0);
    // By 3 June 23 h, 153 * 24 + 23 = 3695 hours have passed. Counted from one this is hour 3696 =
    // 154 * 24, the full day at which the temperature curve is expected to peak.
    ASSERT_EQ(startCalcS(wta, 2001, 6, 3, 23), 0);   // hour of year 3696: day 154
    double t = 0, rh = 0;
    basic(wta, t, rh);
    EXPECT_DOUBLE_EQ(t, 22.0);
    ASSERT_EQ(startCalcS(wta, 2001, 8, 16, 23), 0);   // day 228
    basic(wta, t, rh);
    EXPECT_DOUBLE_EQ(rh, 0.60);
    int steps = 0;
    getNumberOfTimeStepsS(wta, &steps);
    EXPECT_EQ(steps, 8760);
    // After the class come mean, amplitude and peak day, first for the humidity and then for the
    // temperature.
    const int user = derive(0, 0, {4, 0.5, 0.1, 100, 18, 2, 200});
    ASSERT_EQ(startCalcS(user, 2001, 1, 1, 0), 0);
    nextTimeStepS(user, 2399.0, 0);   // hour of year 2400: day 100
    basic(user, t, rh);
    // Day 100 is the humidity's own peak, 0.5 + 0.1. The temperature peaks at day 200, so the
    // cosine of -100 days is about -0.15 and gives roughly 17.7 °C.
    EXPECT_NEAR(rh, 0.6, 1e-12);
    EXPECT_NEAR(t, 2 * std::cos(-100 * 0.01721420632103996) + 18, 1e-12);
    int status = 0;
    derive(0, 0, {5}, &status);
    EXPECT_EQ(status, -14);
    // Six numbers are passed, but the first is the class, so just five values are left for the two
    // curves.
    derive(0, 0, {4, 1, 2, 3, 4, 5}, &status);
    EXPECT_EQ(status, -96) << "class 4 needs six values";
    double v = 0;
    EXPECT_EQ(getValue(wta, 0, &v), 21) << "no parent to ask";
    EXPECT_STREQ(getFileName(wta), "not Outer");
}

TEST_F(Indoor, CurvesOverTheSmoothedOutdoorTemperature)
{
    const int mild = outdoor("mild.rac", 48, [](int) { return 5; }, [](int) { return 0.8; });
    const int warm = outdoor("warm.rac", 48, [](int) { return 25; }, [](int) { return 0.5; });
    const int tc89 = derive(mild, 1, {1});
    ASSERT_EQ(startCalcS(tc89, 2001, 1, 1, 0), 0);
    double t = 0, rh = 0;
    basic(tc89, t, rh);
    // Together with the smoothing test this fixes the humidity curve: 0.4 at 0 °C, 0.45 at 5 °C
    // and 0.5 at 10 °C. At 25 °C it has levelled off at 0.6 instead of reaching 0.65.
    EXPECT_DOUBLE_EQ(rh, 0.45);
    EXPECT_DOUBLE_EQ(t, 20.0);
    const int hot = derive(warm, 1, {1});
    ASSERT_EQ(startCalcS(hot, 2001, 1, 1, 0), 0);
    basic(hot, t, rh);
    EXPECT_DOUBLE_EQ(rh, 0.6);
    EXPECT_DOUBLE_EQ(t, 25.0);
    int steps = 0;
    getNumberOfTimeStepsS(hot, &steps);
    EXPECT_EQ(steps, 48) << "the parent's count";
    // User curves (class 4): 2 humidity points, 1 temperature point.
    const int user = derive(mild, 1, {4, 2, 0, 0.2, 10, 0.4, 1, 0, 19});
    ASSERT_GT(user, 0);
    ASSERT_EQ(startCalcS(user, 2001, 1, 1, 0), 0);
    basic(user, t, rh);
    EXPECT_DOUBLE_EQ(rh, 0.3);
    EXPECT_DOUBLE_EQ(t, 19.0);
    // Parameter tables that do not fit, or negative counts.
    for (const std::vector<double> &p : std::vector<std::vector<double>>{
             {4}, {4, 2, 0, 0.2, 10}, {4, -1, 0, 19}, {4, 1, 0, 0.2, 3, 0, 19}, {4, 1, 0, 0.2, 1e12, 0, 19},
             {4, 0, 1, 0, 19}, {4, NAN, 0, 0}}) {
        // The tables fail in different ways: no count, pairs missing, a negative or zero count,
        // three points announced but one given, a count too large for an int, and one that is not
        // a number. None may lead to a read past the parameters.
        int status = 0;
        derive(mild, 1, p, &status);
        EXPECT_EQ(status, -96) << p.size();
    }
    // The valid classes differ by model. Class 0 is accepted by type 0 and class 3 by type 2, yet
    // both are unknown here.
    for (double bad : {0.0, 3.0}) {
        int status = 0;
        derive(mild, 1, {bad}, &status);
        EXPECT_EQ(status, -14);
    }
}

TEST_F(Indoor, SmoothingFollowsTheWindow)
{
    // A day of 0 °C and a day of 20 °C: the 24-hour mean at the change is 10 °C.
    const int parent = outdoor("days.rac", 48, [](int i) { return i < 24 ? 0 : 20; }, [](int) { return 0.5; });
    // The window reaches twelve hours to either side. At hour 0 it takes the last half of the warm
    // day and the first half of the cold one, (12 * 20 + 12 * 0) / 24 = 10 °C.
    const int tc89 = derive(parent, 1, {1});
    ASSERT_EQ(startCalcS(tc89, 2001, 1, 1, 0), 0);
    double t = 0, rh = 0;
    basic(tc89, t, rh);
    EXPECT_DOUBLE_EQ(rh, 0.5) << "hour 0 lies between the days of the cyclic series: mean 10 °C";
    EXPECT_DOUBLE_EQ(t, 20.0);
    nextTimeStepS(tc89, 12.0, 0);
    basic(tc89, t, rh);
    EXPECT_DOUBLE_EQ(rh, 0.4) << "hour 12: the window holds the first day only, 0 °C";
    // Fewer records than the window leave the series as collected.
    const int shortParent = outdoor("short.rac", 3, [](int i) { return i * 10; }, [](int) { return 0.5; });
    const int raw = derive(shortParent, 1, {1});
    ASSERT_EQ(startCalcS(raw, 2001, 1, 1, 0), 0);
    nextTimeStepS(raw, 2.0, 0);
    basic(raw, t, rh);
    // The third record is 20 °C, which the curve turns into 25 °C. A mean over the three records
    // would be 10 °C and give 20 °C.
    EXPECT_DOUBLE_EQ(t, 25.0) << "20 °C unsmoothed";
    // The parent's own walk is where it was after its start.
    EXPECT_EQ(temperature(shortParent), 0.0);
}

TEST_F(Indoor, MoistureExcessWithConstantIndoorTemperature)
{
    const int parent = outdoor("cold.rac", 800, [](int) { return 0; }, [](int) { return 0.8; });
    double t = 0, rh = 0;
    double previous = 0;
    for (int humidityClass = 0; humidityClass <= 3; ++humidityClass) {
        const int cen = derive(parent, 2, {double(humidityClass), 20.0});
        ASSERT_EQ(startCalcS(cen, 2001, 1, 1, 0), 0);
        basic(cen, t, rh);
        EXPECT_EQ(t, 20.0);
        // excess e0 = 2, 4, 6, 8 g/m³ over the outdoor content at 0 °C and 80 %
        auto content = [](double temp) {
            const double ps = 610.78 * std::exp(17.08 * temp / (234.18 + temp));
            const double z = 1.0 - ((0.1 * temp + 1.0) * (0.1 * temp + 1.0) + 4.0) * 0.0001;
            return ps / z / 461.51 / (temp + 273.15) * 1000.0;
        };
        // The outdoor air holds about 0.8 * 4.85 = 3.88 g/m³ and saturated air at 20 °C about
        // 17.33 g/m³. Class 0 thus gives (2 + 3.88) / 17.33 = 0.34 and class 3 about 0.69, both
        // inside the limits of 0.1 and 0.9.
        const double expected = (2.0 * (humidityClass + 1) + 0.8 * content(0.0)) / content(20.0);
        EXPECT_NEAR(rh, std::clamp(expected, 0.1, 0.9), 1e-7) << "the file's humidity is a float";
        EXPECT_GT(rh, previous);
        previous = rh;
    }
    // The values after the class are the indoor temperature, the number of points and pairs of
    // outdoor temperature and excess. Both points say 20 g/m³, so 23.88 / 17.33 would be about
    // 1.38 before the limit applies.
    const int user = derive(parent, 2, {4, 20.0, 2, -10, 20, 10, 20});
    ASSERT_EQ(startCalcS(user, 2001, 1, 1, 0), 0);
    basic(user, t, rh);
    EXPECT_EQ(rh, 0.9) << "20 g/m³ excess, clamped";
    int status = 0;
    derive(parent, 2, {0}, &status);
    EXPECT_EQ(status, -96) << "count 1";
    derive(parent, 2, {4, 20.0}, &status);
    EXPECT_EQ(status, -96) << "count 2";
    derive(parent, 2, {4, 20.0, 3, 0, 1, 10, 1}, &status);
    EXPECT_EQ(status, -96) << "table does not fit";
    derive(parent, 2, {5, 20.0}, &status);
    // This model reports an unknown class with -13, whereas types 0 and 1 use -14.
    EXPECT_EQ(status, -13);
}

TEST_F(Indoor, AshraeSetpointsAndCaps)
{
    const int hot = outdoor("hot.rac", 48, [](int) { return 30; }, [](int) { return 0.5; });
    // The order is mode, rise over the outdoor temperature, heating setpoint, cooling setpoint,
    // humidity cap and vapour pressure added indoors.
    std::vector<double> p = {1, 2.0, 21.0, 24.0, 0.6, 500.0};
    const int cooled = derive(hot, 3, p);
    ASSERT_EQ(startCalcS(cooled, 2001, 1, 1, 0), 0);
    double t = 0, rh = 0;
    basic(cooled, t, rh);
    // The uncapped value would be 30 + 2 = 32 °C, which mode 0 returns below.
    EXPECT_EQ(t, 24.0) << "capped at the cooling setpoint";
    EXPECT_GT(rh, 0.0);
    p[0] = 0;
    const int floating = derive(hot, 3, p);
    ASSERT_EQ(startCalcS(floating, 2001, 1, 1, 0), 0);
    basic(floating, t, rh);
    EXPECT_EQ(t, 32.0) << "mode 0 never caps from above";
    const double ps32 = 610.78 * std::exp(17.08 * 32 / (234.18 + 32));
    const double ps30 = 610.78 * std::exp(17.08 * 30 / (234.18 + 30));
    // The outdoor vapour pressure plus the added 500 Pa is set against saturation at the indoor 32
    // °C: (2124 + 500) / 4760 is about 0.55. The upper limit of this model is 0.7, not 0.9.
    EXPECT_NEAR(rh, std::clamp((0.5 * ps30 + 500) / ps32, 0.1, 0.7), 1e-12);
    const int cold = outdoor("cold.rac", 48, [](int) { return -5; }, [](int) { return 0.9; });
    p = {2, 2.0, 21.0, 24.0, 0.3, 2000.0};
    const int capped = derive(cold, 3, p);
    ASSERT_EQ(startCalcS(capped, 2001, 1, 1, 0), 0);
    basic(capped, t, rh);
    // With the rise alone the room would have -3 °C, so the lower setpoint takes over.
    EXPECT_EQ(t, 21.0) << "the heating setpoint";
    // The added 2000 Pa alone are about 0.8 of the saturation pressure at 21 °C, so the result
    // comes from the cap and not from the moisture balance.
    EXPECT_EQ(rh, 0.3) << "mode 2 caps the humidity";
    int status = 0;
    derive(hot, 3, {1, 2, 21, 24, 0.6}, &status);
    EXPECT_EQ(status, -96);
}

TEST_F(Indoor, AshraeDesignRatioNeedsAYearOfHours)
{
    std::vector<double> params = {0, 0, 0, 0, -1, 0};   // parameter 4 = -1: compute the design ratio
    int id = -1;
    const std::string shortPath = dir + "/short.rac";
    ravotest::writeFile(shortPath, "s_2\n10\nS\n-\n0\n50\n0\n1\n1\n3\n2\nTA HREL\n1 0.5\n2 0.5\n3 0.5\n");
    ASSERT_EQ(setClimateFile(&id, shortPath.c_str(), 6, params.data()), 0);
    const int model = derive(id, 3, {1, 2, 21, 24, 0.6, 300});
    // Deriving works because the parent itself is valid. The missing hours matter when the start
    // has to compute the design ratio from the parent's series.
    EXPECT_EQ(startCalcS(model, 2001, 1, 1, 0), -96) << "fewer than 8760 records";

    std::string year = "y_2\n10\nY\n-\n0\n50\n0\n1\n1\n8760\n2\nTA HREL\n";
    // The hours 0, 98 and so on up to 8722 are hot, 90 in all. One percent of 8760 is 87.6 hours,
    // so the 1 % temperature still falls among them.
    for (int h = 0; h < 8760; ++h)
        year += std::to_string(h % 98 == 0 ? 30 : 10) + " " + (h % 98 == 0 ? "0.5" : "0.9") + "\n";
    const std::string yearPath = dir + "/year.rac";
    ravotest::writeFile(yearPath, year);
    int yearId = -1;
    ASSERT_EQ(setClimateFile(&yearId, yearPath.c_str(), 6, params.data()), 0);
    const int designed = derive(yearId, 3, {1, 2, 21, 24, 0.6, 300});
    ASSERT_EQ(startCalcS(designed, 2001, 1, 1, 0), 0);
    // 90 hours of 30 °C: the 1 % temperature is 30 °C, their humidity 0.5.
    const double pv = 610.78 * std::exp(17.08 * 30 / (234.18 + 30)) * 0.5;
    // The vapour pressure is about 2124 Pa, which gives a ratio near 0.0133. It is read through
    // the parent's handle, so starting a model changes what the parent reports.
    EXPECT_NEAR(value(yearId, 137), 0.6219800221013629 * pv / (101300 - pv), 1e-12) << "stored in the parent";
}

TEST_F(Indoor, ParentsAndCodes)
{
    const int parent = outdoor("p.rac", 48, [](int) { return 5; }, [](int) { return 0.8; });
    const int kli = openClimate(fixture("monthly.kli"), {0, 0});
    int status = 0;
    // An arbitrary start value, which a failed call has to leave alone.
    int id = 7;
    EXPECT_EQ(setClimateDerivated(&id, parent, 0, 0, nullptr), -95);
    EXPECT_EQ(id, 7);
    derive(parent, 5, {1}, &status);
    EXPECT_EQ(status, -100);
    derive(987654, 1, {1}, &status);
    EXPECT_EQ(status, -97);
    const int indoor = derive(parent, 1, {1});
    derive(indoor, 1, {1}, &status);
    EXPECT_EQ(status, -97) << "an indoor climate is no parent";
    for (int type = 1; type <= 3; ++type) {
        // The six values satisfy the count and class checks of all three types, so the refusal
        // must come from the kind of parent.
        derive(kli, type, {1, 20, 21, 24, 0.6, 300}, &status);
        EXPECT_EQ(status, -97) << "a monthly climate is no outdoor parent, type " << type;
    }
    ASSERT_EQ(startCalcS(indoor, 2001, 1, 1, 0), 0);
    // Channels that make no sense inside a room give 0 instead of an error, while site data such
    // as the latitude below come from the parent.
    EXPECT_EQ(value(indoor, 19), 0.0);
    EXPECT_EQ(value(indoor, 147), 0.0);
    EXPECT_EQ(value(indoor, 138), 50.0) << "passed to the parent";
    EXPECT_EQ(value(indoor, 131), 1.0);
    EXPECT_EQ(value(indoor, 135), 0.0);
    // The series has 48 records, so a step of 48 hours from the start passes its end and raises
    // the flag in channel 135.
    nextTimeStepS(indoor, 48.0, 0);
    EXPECT_EQ(value(indoor, 135), 1.0);
    const int numbers[4] = {0, 1, 2, 9};
    double values[4] = {-1, -1, -1, -1};
    // The array starts at -1, so the 0 expected for entry 9 must have been written although the
    // room model has nothing to report there.
    getClimateDataExt(indoor, 2, 0, 1, 1, 1, 4, numbers, values);
    EXPECT_EQ(values[0], 101300.0);
    EXPECT_EQ(values[3], 0.0);
    double shortWave = -1;
    getOrientedClimateData(indoor, 2, 0, 1, 0, 0, &shortWave, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(shortWave, 0.0);
    // A parent finalised first: its derived climate no longer reaches it.
    EXPECT_EQ(finalizeClimateS(parent), 0);
    EXPECT_EQ(startCalcS(indoor, 2001, 1, 1, 0), -99);
    double v = 0;
    EXPECT_EQ(getValue(indoor, 138, &v), 21);
}

} // namespace
