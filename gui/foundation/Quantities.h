// Physical quantities: SI/IP conversion, the conductance forms of vapour and
// heat transfer, unit texts, names and range texts (rows of QuantityTable).
//
// Values are held in SI.  Unit system 0 is SI, 1 IP.  Form 0 is the
// resistance form, form 1 the conductance form: quantity 5 (vapour diffusion
// resistance factor) has the form 34 (permeability), 9 (sd value) has 35
// (permeance), 10 (heat transfer resistance) has 13 (heat transfer
// coefficient).
#pragma once

#include <QString>

#include <cstdint>

namespace ravo {

constexpr std::uint8_t kUnitSI = 0;
constexpr std::uint8_t kUnitIP = 1;

// The process-wide settings, fixed at their start values in the main program.
struct TQuantitySettings {
    std::uint8_t UnitSystem = kUnitSI;
    std::uint8_t WaterContentMode = 0;  // 0 related to volume (quantity 6), 1 mass percent (24)
    std::uint8_t DiffUnitMode = 0;      // 0 resistance form, 1 conductance form
    bool AsciiUnits = false;            // "^2", "^3", "deg" in unit texts
    double ReferenceAirTemperature = 10;   // [°C]
    double ReferenceAirPressure = 1013.25; // [hPa]
};
TQuantitySettings &QuantitySettings();

std::uint8_t UnitSystem();
std::uint8_t WaterContentMode();
std::uint8_t DiffUnitMode();

// The row used for a quantity in a form (its conductance row for form 1).
int QuantityRow(int index, int form);

double QuantitySIToIP(int index, double value);
double QuantityIPToSI(int index, double value);
// 1 / x, and 1e10 for x = 0.
double SafeReciprocal(double x);
// The vapour permeability of air at the reference temperature and pressure,
// in the unit of quantity 34 (ng/(s m Pa) in SI).
double AirVapourPermeability(std::uint8_t system);

// False for an index of 51 or more and for a change of form that the
// quantity does not have.
bool ConvertQuantity(int index, double value, std::uint8_t fromSystem, std::uint8_t toSystem, int fromForm,
                     int toForm, double &result);
// Every "," read as "."; true when the text is not empty and is a number.
bool TryStrToFloatDot(const QString &text, double &value);
// Parses, converts and writes the result with the target system's digits of
// row index (general format, digits also as the minimum exponent digits).
// False (result unchanged) for a text that is no number or a failed conversion.
bool ConvertQuantityText(int index, const QString &text, std::uint8_t fromSystem, std::uint8_t toSystem,
                         int fromForm, int toForm, QString &result);
bool IsOutOfRange(int index, std::uint8_t system, int form, double value);
// True for a text that is no number, else IsOutOfRange.
bool IsTextOutOfRange(int index, const QString &text, std::uint8_t system, int form);
// "[min..max]" in the system, "]0..max]" for a range open at 0; numbers with
// two significant digits and two exponent digits.
QString RangeText(int index, std::uint8_t system, int form);
// "???" for an index of 51 or more.
QString QuantityUnitText(int index, std::uint8_t system, bool brackets, int form);

// A unit as the programs show it, from the one table of unit texts: the
// text of a key of UnitText, trimmed (" - " shows as "-"), with the
// AsciiUnits replacements when that setting is on; BracketedUnit encloses it
// in "[" and "]".  Every unit a window shows is written this way.
QString UnitLabel(const QString &key);
QString BracketedUnit(const QString &key);
// A name followed by a blank and its bracketed unit: "Temp. [°C]".
QString NameWithUnit(const QString &name, const QString &key);
QString QuantityName(int index, int form);
QString QuantityShortName(int index, int form);

} // namespace ravo
