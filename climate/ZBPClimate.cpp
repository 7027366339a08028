/*
 * Reads records of 22 columns, the last five of which carry wind sector weights as raw bytes, and
 * derives the loads on a surface from them. setParameters chooses the reported temperature, the
 * treatment of humidity and the kind of surface; it must run before readData, which drops a
 * channel by that kind. Later queries use the current record: sectors() unpacks the weights for
 * the wind methods, and columnTemperature() feeds the long-wave terms.
 */
#include "ZBPClimate.h"

#include "ClimateFile.h"
#include "SplitBuffer.h"
#include "textutil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ravoclimate {

namespace {

constexpr int kHeaderLines = 21;
constexpr int kColumns = 22;
constexpr int kSectorColumn = 17;     // columns 17-21 hold the sector bytes
constexpr int kSectorCount = 16;
constexpr int kSectorValues = 17;
constexpr double kSectorUnits = 30.0;  // sector weights are given in units of 1/30
constexpr double kSectorWidth = kPi / 8.0;
// Default location of the format.
constexpr double kDefaultHeight = 680.0;
constexpr double kDefaultLatitude = 47.9;
constexpr double kDefaultLongitude = 11.7;
constexpr double kDefaultTimeZone = 1.0;

} // namespace

ZBPClimate::ZBPClimate(std::string fileName)
    : RAClimate(std::move(fileName))
{
    setHeight(kDefaultHeight);
    setLatitude(kDefaultLatitude);
    setLongitude(kDefaultLongitude);
    setTimeZone(kDefaultTimeZone);
}

int ZBPClimate::setParameters(const ParameterSet &params)
{
    setParametersWithLocation(params);
    temperatureSelector_ = roundHalfUp(params.get(10), 0);
    convertHumidity_ = roundHalfUp(params.get(11), 0) == 1;
    fixedHumidity_ = params.get(12);
    surfaceKind_ = roundHalfUp(params.get(13), 0);
    // Parameter 14, a further switch of the format, is taken but changes nothing.
    return kOk;
}

bool ZBPClimate::getValue(int code, double &value)
{
    static const int kGroundChannels[3] = {TGS, TG05, TG1};
    static const double kGroundDepths[3] = {0.0, 0.5, 1.0};   // [m]
    switch (code) {
    case kValueHasLongWave: value = 0.0; return true;
    case kValueGroundDepthCount: value = 3.0; return true;
    case kValueGroundDepth:
    case kValueGroundTemperature: {
        // value brings the index in and takes the result out. The negated test also rejects NaN;
        // index 1 gives 0.5 m or the TG05 temperature.
        if (!(value >= 0.0 && value < 3.0))
            return false;
        const int index = int(value);
        value = code == kValueGroundDepth ? kGroundDepths[index] : channelValue(kGroundChannels[index]);
        return true;
    }
    default: return RAClimate::getValue(code, value);
    }
}

bool ZBPClimate::readHeader(ClimateFile &file)
{
    file.skipLines(kHeaderLines);
    clearChannels();
    setHourlyLayout(kColumns, {{TA, 0},   {HREL, 1}, {PMSL, 2}, {ISGH, 3}, {ISDN, 4}, {ISD, 5},
                               {ISM, 6},  {TBS, 7},  {TWS, 8},  {TGS, 9},  {TG05, 11}, {TG1, 12},
                               {WV, 13},  {WD, 14},  {RN, 15},  {RM, 16}});
    return true;
}

void ZBPClimate::readData(ClimateFile &file)
{
    SplitBuffer data(file.rest());
    beginRecords(kColumns);
    std::vector<float> row(kColumns, 0.0f);
    // Numbers 5 to 20 of a record and their columns.
    static const int kTargets[16] = {0, 7, 8, 9, 11, 12, 3, 5, 4, 1, 2, 13, 15, 15, 16, 16};
    while (data.hasToken()) {
        std::fill(row.begin(), row.end(), 0.0f);
        for (int i = 0; i < 4; ++i)
            data.nextFloat();
        // Columns 15 and 16 are targets twice, and the second number replaces the first. Column 10
        // is no target and stays 0.
        for (int target : kTargets)
            row[std::size_t(target)] = float(data.nextFloat());
        std::int8_t sector[20] = {};
        for (int k = 0; k < kSectorValues; ++k)
            sector[k] = std::int8_t(data.nextInt());
        // The 20 bytes fill columns 17 to 21 exactly: 17 weights and three zeros. These floats are
        // mere containers, so averaging or scaling them would destroy the weights.
        std::memcpy(&row[kSectorColumn], sector, sizeof sector);
        row[6] = row[4];   // ISM = ISDN
        double s = 0.0;
        for (int k = 0; k < kSectorCount; ++k)
            s += sector[k] * std::cos((k + 1) * kSectorWidth);
        // Rounded sector weights may give a sum a little beyond ±30.
        row[14] = float(std::acos(std::clamp(s / kSectorUnits, -1.0, 1.0)) / kDegToRad);
        appendRecord(row);
    }
    finishRecords();
    // Done once after reading; changing surfaceKind_ later does not bring the channel back.
    if (surfaceKind_ == kOutdoorSurface)
        columnOf_[ISM] = -1;
}

std::array<std::int8_t, 17> ZBPClimate::sectors() const
{
    // The weights stay zero while no full record is current, so sums over them give 0.
    std::array<std::int8_t, 17> s{};
    if (currentRow_.size() >= std::size_t(kColumns))
        std::memcpy(s.data(), &currentRow_[kSectorColumn], s.size());
    return s;
}

double ZBPClimate::columnTemperature() const
{
    return channelValue(TA) + temperatureOffset_;
}

double ZBPClimate::windFactor(double azimuth, double)
{
    // A sector counts where the cosine between azimuth and its direction is negative. With 15
    // units at 180° from the azimuth and 15 at 90° the sum is 15 · 1 + 15 · 0, which gives 0.5.
    const auto s = sectors();
    double sum = 0.0;
    for (int k = 0; k < kSectorCount; ++k)
        sum += std::max(0.0, -std::cos(azimuth - (k + 1) * kSectorWidth)) * s[std::size_t(k)];
    return sum / kSectorUnits;
}

double ZBPClimate::getTemperature()
{
    static const int kSelected[6] = {TA, TBS, TWS, TGS, TG05, TG1};
    // Selectors 1 to 5 return their column as it stands; the offset is added only for 0 and for
    // values outside that range.
    if (temperatureSelector_ == 0)
        return columnTemperature();
    if (temperatureSelector_ >= 1 && temperatureSelector_ <= 5)
        return channelValue(kSelected[temperatureSelector_]);
    return airTemperature_ + temperatureOffset_;
}

double ZBPClimate::getRelativeHumidity()
{
    if (temperatureSelector_ == 0)
        return relativeHumidity_;
    if (temperatureSelector_ == 4 || temperatureSelector_ == 5)
        return fixedHumidity_;
    if (!convertHumidity_)
        return relativeHumidity_;
    // Keeps the vapour pressure of the air and relates it to saturation at the selected
    // temperature. With 1000 Pa at the air and 2000 Pa at the selected temperature, 0.8 becomes
    // 0.4; the other way round, 1.6 is held at 1.
    const double value = saturationPressure(columnTemperature()) * relativeHumidity_ /
                         saturationPressure(getTemperature());
    return std::clamp(value, 0.0, 1.0);
}

double ZBPClimate::shortWaveOnSurface(double azimuth, double sinInclination, double cosInclination, double skyView,
                                      int mode)
{
    if (surfaceKind_ == kOutdoorSurface)
        return RAClimate::shortWaveOnSurface(azimuth, sinInclination, cosInclination, skyView, mode);
    // The column value is the whole short-wave load here: diffuseSkyPart and groundReflected
    // return 0 for this kind, so nothing is added to it.
    if (surfaceKind_ == kMeasuredSurface)
        return channelValue(ISM);
    return 0.0;
}

double ZBPClimate::diffuseSkyPart(double skyView)
{
    return surfaceKind_ == kOutdoorSurface ? RAClimate::diffuseSkyPart(skyView) : 0.0;
}

double ZBPClimate::groundReflected(double albedo, double skyView)
{
    return surfaceKind_ == kOutdoorSurface ? RAClimate::groundReflected(albedo, skyView) : 0.0;
}

double ZBPClimate::atmosphericLongWave(double cloudIndex, double skyView, double)
{
    if (surfaceKind_ == kSurfaceWithoutRadiation)
        return 0.0;
    // The air column replaces the temperature passed in, so the choice made by
    // temperatureSelector_ does not reach the long-wave terms. A measured surface still gets them,
    // unlike the computed short-wave parts.
    return RAClimate::atmosphericLongWave(cloudIndex, skyView, columnTemperature());
}

double ZBPClimate::longWaveEmission(double emissivity, double skyView, double)
{
    if (surfaceKind_ == kSurfaceWithoutRadiation)
        return 0.0;
    return RAClimate::longWaveEmission(emissivity, skyView, columnTemperature());
}

double ZBPClimate::reflectedLongWave(double cloudIndex, double reflectivity, double skyView, double)
{
    if (surfaceKind_ == kSurfaceWithoutRadiation)
        return 0.0;
    return RAClimate::reflectedLongWave(cloudIndex, reflectivity, skyView, columnTemperature());
}

double ZBPClimate::drivingRain(double rain1, double rain2, double windFactor)
{
    // With rain1 = 0, rain2 = 0.07, a wind factor of 0.5 and 4 m/s, 0.14 of the rain column
    // reaches the surface.
    if (surfaceKind_ == kOutdoorSurface)
        return (rain1 + windFactor * rain2 * windVelocity_) * channelValue(RN);
    if (surfaceKind_ == kMeasuredSurface)
        return channelValue(RM);
    return 0.0;
}

double ZBPClimate::heatTransferCoefficient(double azimuth, double, double sinInclination)
{
    const double v = windVelocity_;
    // Surfaces this close to horizontal have no lee side and take the windward factor for any
    // direction.
    if (sinInclination <= kLeewardSine)
        return windwardFactor_ * v + alphaBase_ + alphaRadiative_;
    const auto s = sectors();
    double windwardShare = 0.0;
    for (int k = 0; k < kSectorCount; ++k)
        if (std::cos(azimuth - (k + 1) * kSectorWidth) < 0.0)
            windwardShare += s[std::size_t(k)];
    // Weights count in full here, not by cosine as in windFactor. With 20 of 30 units windward,
    // the result is two thirds of the windward and one third of the leeward coefficient; units
    // outside the sixteen sectors fall to the leeward part.
    return (alphaBase_ + alphaRadiative_ + leewardFactor_ * v) * (kSectorUnits - windwardShare) / kSectorUnits +
           (alphaBase_ + alphaRadiative_ + windwardFactor_ * v) * windwardShare / kSectorUnits;
}

} // namespace ravoclimate
