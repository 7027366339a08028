// Status codes, channel codes and value codes of the climate library.
#pragma once

#include <array>
#include <string_view>

namespace ravoclimate {

// Status and error codes of the C functions and of the climate objects.
enum Code : int {
    kOk = 0,
    kStartBeforeData = 7,
    kMissingTemperature = 11,
    kMissingHumidity = 12,
    kUndefinedCloudIndex = 13,
    kUndefinedUtc = 14,
    kUndefinedLatitude = 15,
    kUndefinedLongitude = 16,
    kUndefinedHeight = 17,
    kFileNotFound = 20,
    kUndefinedValue = 21,
    kNoParamInfo = 25,
    kSeekError = 40,
    kInvalidHour = 101,
    kYearBelowZero = 102,
    kInvalidMonth = 103,
    kInvalidDay = 104,
    kMoreThan30Days = 105,
    kMoreThan29DaysFeb = 106,
    kLeapDayNotAllowed = 107,
    kDateDoesNotExist = 108,
    kNotLeapYearJulian = 109,
    kNotLeapYearGregorian = 110,
    kInvalidDate = 111,
    kInvalidHumidityClass = -13,
    kInvalidMoistureLoad = -14,
    kColumnsDoNotMatch = -31,
    kLatitudeNotFinite = -32,
    kLongitudeNotFinite = -33,
    kTimeZoneNotFinite = -34,
    kHeightNotFinite = -35,
    kTimeOutOfRange = -36,   // a data step or TIME value not finite or beyond its bound (RBClimate.h)
    kDataPeriodIncomplete = -37,  // the records end before the data period their header gives
    kTooFewParameters = -95,
    kInvalidParameter = -96,
    kInvalidParent = -97,
    kUnknownId = -98,
    kUnspecified = -99,
    kNotImplemented = -100,
};

// Channel codes: index = channel number.
enum Channel : int {
    TA, TBS, TWS, TGS, TG05, TG1, HREL, HRAT, HWB, HSP, HWC, ISGH, ISDH, ISDN, ISD, ISM, ILAH,
    ILTH, ILM, RN, RM, WD, WS, WV, PSTA, PMSL, CI, TIME, RG, IS, X, W, IK, IL,
};
constexpr int kChannelCount = 34;
extern const std::array<std::string_view, kChannelCount> kChannelNames;

// The channel whose code is name, or -1.
int channelOfName(std::string_view name);

// Value codes of getValue beyond the channels.
enum ValueCode : int {
    kValueHeight = 129,
    kValueDayOfYear = 130,
    kValueHourOfYear = 131,
    kValueDayNumber = 132,
    kValueDataStep = 133,
    kValueTimeZone = 134,
    kValuePeriodOver = 135,
    kValueHasLongWave = 136,
    kValueParameter4 = 137,
    kValueLatitude = 138,
    kValueLongitude = 139,
    kValueTemperatureShift = 140,
    kValueGroundDepthCount = 141,
    kValueGroundDepth = 142,
    kValueGroundTemperature = 143,
    kValueSunHeight = 144,
    kValueSunAzimuth = 145,
    kValueMeanCloudIndex = 146,
    kValueHasWind = 147,
    kValueGroundTemperatureManualMonth = 148,
};

// Parameter numbers of setClimateFile and setClimateDerivated.
constexpr int kParamNumberCount = 36;

// Reference pressure [Pa] and the height at which a height counts as unknown.
constexpr double kStandardPressure = 101300.0;
constexpr double kUnknownBelow = -1e10;
constexpr double kStefanBoltzmann = 5.67e-8;     // [W/m²K⁴]
constexpr double kKelvin = 273.15;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;
// One second in hours: the shortest data step.
constexpr double kOneSecondHours = 1.0 / 3600.0;
// A surface steeper than 10 degrees can be leeward (sine of 10°).
constexpr double kLeewardSine = 0.173648;

} // namespace ravoclimate
