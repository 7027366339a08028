// The main program's binding of the climate library libravoclimate.so.
//
// The library is never linked: it is loaded at run time from the program's
// own folder, else by name through the system's library search (never from
// the current folder), and its 22 entry points are bound by name into a
// table that tests may replace.  Every call goes through a wrapper that
// answers 0 and writes nothing when its entry point is missing.  Creating a
// climate needs the library, though: without it the creation raises an
// error that names the library and the loader's reason, so that no
// calculation runs on climate values of 0.
//
// A climate of the library is offered as a reference-counted TClimateDataExt
// behind IClimateData and IClimateDataExt; the last reference finalizes it
// in the library (a derived indoor climate before its parent).
//
// The library is not thread-safe and neither is this binding: callers
// serialise (the climate exporters step under one critical section).
#pragma once

#include "Exceptions.h"
#include "IClimate.h"
#include "Interface.h"
#include "TPT.h"
#include "TRefCounted.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ravo {

// A failure of a climate: of the library or its binding (Kind -1), or of
// the export of a surface's climate for the kernel, which names the surface:
//   0 "Error during initializing converting climate for "%s"."
//   1 "Unassigned climate for "%s"."
//   2 "Error converting climate for "%s"."
//   3 the message, CR, "For climate at surface "%s"."
//   4 the message, " (", the surface name, ")"
// Kinds 0 and 2 add the cause, when one is given, after a CR.
class EClimate : public Exception {
public:
    using Exception::Exception;
    EClimate(int kind, const QString &message, const QString &surfaceName);

    int Kind = -1;
    QString SurfaceName;
};

// The entry points of the library, in the order they are bound.
struct TClimateEntryPoints {
    int (*setDebug)(int level) = nullptr;
    int (*getInfoToParam)(const char *fileName, int paramNumber, int *count, double *values) = nullptr;
    int (*getFaultyLineNumber)(int id) = nullptr;
    void (*getParamInfo)(const char *fileName, int *count, int *numbers) = nullptr;
    int (*setClimateFile)(int *id, const char *fileName, int nparams, const double *params) = nullptr;
    void (*getParamInfoDerivated)(int type, int *count, int *numbers) = nullptr;
    int (*setClimateDerivated)(int *id, int parentId, int type, int count, const double *params) = nullptr;
    int (*startCalcS)(int id, int year, int month, int day, double hour) = nullptr;
    int (*startCalc)(int year, int month, int day, double hour) = nullptr;
    int (*nextTimeStepS)(int id, double hours, int averageOverStep) = nullptr;
    int (*nextTimeStep)(double hours, int averageOverStep) = nullptr;
    int (*getClimateData)(int id, double *pressure, double *temperature, double *relHumidity) = nullptr;
    int (*getOrientedClimateData)(int id, int mode, double azimuth, double inclination, double rain1, double rain2,
                                  double *o1, double *o2, double *o3, double *o4, double *o5, double *o6,
                                  double *o7, double *o8, double *o9, double *o10, double *o11,
                                  double *o12) = nullptr;
    int (*getOrientedClimateData2)(int id, int mode, double azimuth, double inclination, double rain1,
                                   double rain2, double coef1, double coef2, double coef3, double coef4,
                                   double *o1, double *o2, double *o3, double *o4, double *o5, double *o6,
                                   double *o7, double *o8, double *o9, double *o10, double *o11,
                                   double *o12) = nullptr;
    int (*finalizeClimate)() = nullptr;
    int (*finalizeClimateS)(int id) = nullptr;
    int (*average)(const double *src, double *dst, int n, int width) = nullptr;
    int (*DateToRVJD)(int day, int month, int year, double hour, int flag, double *dayNumber) = nullptr;
    int (*RVJDToDate)(double dayNumber, int flag, int *day, int *month, int *year, double *hour) = nullptr;
    int (*getValue)(int id, int code, double *value) = nullptr;
    double (*getMGR)(int userDefined, int bedrooms, int extra, double userRate) = nullptr;
    double (*getHL)(double rate, int type, double airChange, double volume) = nullptr;
    const char *(*decodeError)(int code) = nullptr;
};

// The name of the library file.
extern const char *const kClimateLibraryName;

// The table in use.  The first call loads the library (LoadClimateLibrary),
// sets its debug level to 0 and fills the default dates; at program end
// every climate is finalized.  Tests may assign a table of their own.
TClimateEntryPoints &ClimateEntryPoints();

struct TClimateLibraryStatus {
    bool Loaded = false;
    QString Path;    // the file that was loaded
    QString Reason;  // why nothing was loaded
};
const TClimateLibraryStatus &ClimateLibraryStatus();
// Clears the table and loads the library again (the previous one is not
// unloaded).
void LoadClimateLibrary();

// The four default dates of the current year at 0 h: 16 August, 15
// December, 3 June and 15 July.
const std::array<TDateTime, 4> &ClimateDefaultDates();

// The wrappers: the entry point's result, or 0 (and nothing written) when
// the entry point is missing.  Arrays are passed as vectors.
namespace ClimateLib {
int setDebug(int level);
int getInfoToParam(const QString &fileName, int paramNumber, int &count, std::vector<double> &values);
int getFaultyLineNumber(int id);
// numbers is made 37 long (unused positions -1 in the library).
void getParamInfo(const QString &fileName, int &count, std::vector<int> &numbers);
int setClimateFile(int &id, const QString &fileName, const std::vector<double> &params);
int setClimateDerivated(int &id, int parentId, int type, const std::vector<double> &params);
int startCalcS(int id, int year, int month, int day, double hour);
int nextTimeStepS(int id, double hours, int averageOverStep);
int getClimateData(int id, double &pressure, double &temperature, double &relHumidity);
int getOrientedClimateData(int id, int mode, double azimuth, double inclination, double rain1, double rain2,
                           std::array<double, 12> &outputs);
int getOrientedClimateData2(int id, int mode, double azimuth, double inclination, double rain1, double rain2,
                            double coef1, double coef2, double coef3, double coef4, std::array<double, 12> &outputs);
int finalizeClimate();
int finalizeClimateS(int id);
int RVJDToDate(double dayNumber, int flag, int &day, int &month, int &year, double &hour);
int getValue(int id, int code, double &value);
double getMGR(int userDefined, int bedrooms, int extra, double userRate);
double getHL(double rate, int type, double airChange, double volume);
// The library's text of an error code; empty when it has none.
QString decodeError(int code);
} // namespace ClimateLib

// The main program's climate file types by the upper-cased extension:
// ".TRY" 0, ".WET" 1, ".RBC" 2, ".KLI" 3, ".RAC" 4, ".IWC" 5, ".DAT" 6,
// ".EPW" 7, anything else 8 (they differ from the library's own codes).
constexpr std::uint8_t kClimateFileUnsupported = 8;
std::uint8_t ClimateFileTypeOfExt(const QString &fileName);

class TClimateDataExt;

// One stepped climate of the library.
class IClimateData : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{8F3C2A61-5D47-4B9E-A0C3-71E2B4D6F019}");
    virtual QString GetFileName() = 0;
    virtual std::uint8_t IsIndoor() = 0;
    virtual std::uint8_t GetFileType() = 0;
    virtual double GetDayNumber() = 0;
    virtual double GetHourOfYear() = 0;
    virtual double GetSpareValue() = 0;
    virtual double GetRain() = 0;
    virtual double GetWindSpeed() = 0;
    virtual double GetWindDirection() = 0;
    virtual double GetRelativeHumidity() = 0;
    virtual double GetTemperature() = 0;
    virtual double GetOrientedValue1() = 0;
    virtual double GetOrientedValue2() = 0;
    virtual double GetOrientedValue3() = 0;
    virtual double GetOrientedValue4() = 0;
    virtual double GetOrientedValue5() = 0;
    virtual double GetOrientedValue6() = 0;
    virtual double GetPressure() = 0;
    virtual double GetOrientedValue8() = 0;
    virtual double GetHeight() = 0;
    virtual double GetLatitude() = 0;
    virtual double GetLongitude() = 0;
    virtual double GetSurfaceParameter4() = 0;
    virtual double GetTimeZone() = 0;
    virtual double GetTimeStep() = 0;
    virtual double GetDayOfYear() = 0;
    virtual QString GetDateText() = 0;
    // Advances by hours; true while the period is not over.
    virtual bool Step(double hours) = 0;
    virtual bool IsOver() = 0;
    virtual bool HasLongWave() = 0;
    virtual bool HasWind() = 0;
    virtual double GetTemperatureShift() = 0;
    virtual bool HasRain() = 0;
    virtual double GetCloudIndex() = 0;
    // The sums of the short-wave outputs 1 to 3 and of the long-wave outputs
    // 4 to 6, the driving rain (7) and the heat transfer coefficient (8, in
    // and out).
    virtual void GetOrientedSums(int mode, double azimuth, double inclination, double rain1, double rain2,
                                 double &shortWave, double &longWave, double &drivingRain,
                                 double &heatTransfer) = 0;
    virtual void GetOrientedClimate(int mode, double azimuth, double inclination, double rain1, double rain2,
                                    std::array<double, 10> &outputs) = 0;
    virtual void GetOrientedClimate2(int mode, double azimuth, double inclination, double rain1, double rain2,
                                     double coef1, double coef2, double coef3, double coef4,
                                     std::array<double, 10> &outputs) = 0;
    virtual TClimateDataExt *GetObject() = 0;

protected:
    ~IClimateData() override = default;
};
RAVO_REGISTER_INTERFACE(IClimateData);

class IClimateDataExt : public virtual IClimateData {
public:
    static constexpr TGUID IID = TGUID::FromString("{2B7E9D14-6A03-4C58-9F21-D0E85A3C47B6}");
    virtual int GetClimateId() = 0;

protected:
    ~IClimateDataExt() override = default;
};
RAVO_REGISTER_INTERFACE(IClimateDataExt);

class TClimateDataExt : public TRefCounted, public virtual IClimateDataExt {
public:
    explicit TClimateDataExt(const QString &fileName);
    // Finalizes the climate in the library, then lets the parent go.
    ~TClimateDataExt() override;

    QString GetFileName() override { return FileName; }
    std::uint8_t IsIndoor() override { return Indoor; }
    std::uint8_t GetFileType() override { return FileType; }
    double GetDayNumber() override;
    double GetHourOfYear() override;
    double GetSpareValue() override { return Spare; }
    double GetRain() override;
    double GetWindSpeed() override;
    double GetWindDirection() override;
    double GetRelativeHumidity() override { return RelativeHumidity; }
    double GetTemperature() override { return Temperature; }
    double GetOrientedValue1() override { return Oriented[0]; }
    double GetOrientedValue2() override { return Oriented[1]; }
    double GetOrientedValue3() override { return Oriented[2]; }
    double GetOrientedValue4() override { return Oriented[3]; }
    double GetOrientedValue5() override { return Oriented[4]; }
    double GetOrientedValue6() override { return Oriented[5]; }
    double GetPressure() override { return Pressure; }
    double GetOrientedValue8() override { return Oriented[7]; }
    double GetHeight() override;
    double GetLatitude() override;
    double GetLongitude() override;
    double GetSurfaceParameter4() override;
    double GetTimeZone() override;
    double GetTimeStep() override;
    double GetDayOfYear() override;
    // The current date and time as "yyyy-mm-dd hh:mm:ss", or "Error: date:
    // %f, code: %d" when the library cannot convert the day number.
    QString GetDateText() override;
    bool Step(double hours) override;
    bool IsOver() override;
    bool HasLongWave() override;
    bool HasWind() override;
    double GetTemperatureShift() override;
    bool HasRain() override;
    double GetCloudIndex() override;
    void GetOrientedSums(int mode, double azimuth, double inclination, double rain1, double rain2,
                         double &shortWave, double &longWave, double &drivingRain, double &heatTransfer) override;
    void GetOrientedClimate(int mode, double azimuth, double inclination, double rain1, double rain2,
                            std::array<double, 10> &outputs) override;
    void GetOrientedClimate2(int mode, double azimuth, double inclination, double rain1, double rain2,
                             double coef1, double coef2, double coef3, double coef4,
                             std::array<double, 10> &outputs) override;
    TClimateDataExt *GetObject() override { return this; }
    int GetClimateId() override { return ClimateId; }

    int ClimateId = 0;
    bool Registered = false;  // the library gave the id
    IPtr<IClimateData> Parent;
    std::uint8_t FileType = kClimateFileUnsupported;
    std::uint8_t Indoor = 0;
    QString FileName;
    double Height = 0;
    double Latitude = 0;
    double Longitude = 0;
    double TimeZone = 0;
    double Pressure = 0;
    double Temperature = 0;
    double RelativeHumidity = 0;
    std::array<double, 8> Oriented{};
    double Spare = 0;
    int StepCount = 0;  // steps with a positive length

private:
    // getValue of a code, the fallback when the library does not define it.
    double value(int code, double fallback);
    bool defined(int code, double *v = nullptr);
    void storeOriented(const std::array<double, 12> &o);
};

// What the station-data callback delivers for a climate file: the
// geographic data of a weather-database location and the fifth surface
// parameter.
struct TStationData {
    double Height = 0;
    double Latitude = 0;
    double Longitude = 0;
    double TimeZone = 0;
    double Parameter4 = 0;
};
// (request, file name, data); the binding asks with request 0.
using TStationDataCallback = std::function<void(int request, const QString &fileName, TStationData &data)>;

// The climate of one file.  An empty file name gives none.  The bytes are
// the parameters 33 (side of a ".KLI" file), 10, 11, 13 and 14 and the text
// parameter 12 (a relative humidity in percent) of the ".WET" reader.
void CreateOuterClimateData(const QString &fileName, int unused, int radiationModel, TDateTime start,
                            double azimuth, double inclination, double rain1, double rain2,
                            const TStationDataCallback &stationData, double cloudIndex,
                            double groundLongWaveEmissivity, double groundShortWaveReflectivity,
                            double groundLongWaveReflectivity, double temperatureShift, std::uint8_t kliSide,
                            std::uint8_t wetTemperatureColumn, std::uint8_t wetAdjustRH,
                            const QString &wetConstantRH, std::uint8_t wetRadiation, std::uint8_t wetRain,
                            IPtr<IClimateData> &result);
// The derived indoor climate of a definition over the outdoor climate of a
// file (started at 0 h of the start day).  None when the library refuses the
// parent (-97).
void CreateIndoorClimateData(IClimate *definition, const QString &fileName, IPtr<IClimateData> &result,
                             TDateTime start, double temperatureShift, const TStationDataCallback &stationData);

// Raises EClimate with the message of a climate error code for a file (line:
// the faulty line, named where the library gives one; text: what code 10
// misses).  A code without a text of the program's own gets the library's
// text.
[[noreturn]] void RaiseClimateError(int code, const QString &fileName, int line = 0, const QString &text = {});

// The texts of the binding: English until InitClimateDataConnector
// translates them.
struct TClimateBindingTexts {
    TClimateBindingTexts();
    void Translate();

    QString SAirConditioningSystem;
    QString SHourlyValuesRequired;
    QString SBeyondEndOfFile;
    QString SUnsupportedType;
    QString SNoClimateFile;
    QString SUnableToReadStartdate;
    QString SFileformatUnknown;
    QString SErrorOpening;
    QString SClimateFile;
    QString SClimateFileNotFound;
    QString SNoGeographicData;
    QString SInvalidDate;
    QString STimeNotAscending;
    QString SUnableToReadRH;
    QString SUnableToReadShift;
    QString SStartBeforeFile;
    QString SRadiationBalanceWithWET;
    QString SAirTemperature;
    QString SAirHumidity;
    QString SFileContainsNo;
    QString SGeographicLongitude;
    QString SGeographicLatitude;
    QString STimeZone;
    QString SHeightAMSL;
    QString SInvalidSineCurve;
    QString SInvalidIndoorTemperature;
    QString SShorterThanOneYear;
    QString SKLINotForDesignedIndoor;
    QString SDesignedIndoorWithWET;
    QString SInvalidMoistureFunction;
    QString SInvalidMoistureLoadFunction;
    QString SMoistureLoadFunction;
    QString SInvalidInputForCloudIndex;  // "Invalid input for %s" with "Mean Cloud Index"
    QString SInvalidInputAt;
    QString SInvalidInputFor;
    QString SMeanCloudIndex;
    QString SErrorIn;
    QString SCode;
    QString SLine;
    QString SDataLine;
    QString SColumnsDoNotMatch;
    QString SErrorCode;
    QString SDateError;
    QString SInvalidMoistureGeneration;
    QString SInvalidAirChange;
    QString SInvalidVolume;
    QString SLibraryNotLoaded;
};
TClimateBindingTexts &ClimateBindingTexts();

} // namespace ravo
