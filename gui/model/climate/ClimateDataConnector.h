// The climate data connector: it turns the climate definition of a surface
// into an open climate of the climate library (through the binding of
// ClimateReaderExt), handing over the station-data callback that supplies
// the geographic data of weather-database locations.  The module also owns
// the texts of the climate dialogs and reads the descriptive header of
// monthly climate files for display.
#pragma once

#include "ClimateReaderExt.h"
#include "IClimate.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace ravo {

// The texts of the climate dialogs: English until the first
// InitClimateDataConnector translates them.
struct TClimateTexts {
    TClimateTexts();
    void Translate();

    QString SNoSelection;
    QString SOutdoorAirTemperature;
    QString SIndoorTemp;
    QString SIndoorRH;
    QString SHumidityClass;
    QString SUserDefined;
    QString SAdditionalGeographicData;
    QString SParameterNotFound;
    std::array<QString, 3> SineCurveLabels;
    QString SDerivedFrom;
    std::array<QString, 5> IndoorConditions;
    // "Humidity Class 1" to "Humidity Class 4", "User Defined", "Humidity Class 5".
    std::array<QString, 6> HumidityClasses;
    std::array<QString, 4> MoistureLoads;
    QString SACType;
    QString SFloatingTemperatureShift;
    QString SHeatingSetPoint;
    QString SCoolingSetPoint;
    QString SRHSetPoint;
    QString SBuildingVolume;
    QString SDate;
    QString STime;
    QString SHours;
    // "Temperature Shift %s °C" once translated.
    QString STemperatureShiftLabel;
    QString SNoClimateFileForLocation;
    QString SSelectClimateFile;
    QString SMoreThanOneYear;
    QString SRainNotSupported;
    QString SWest;
    QString SEast;
    QString SNorth;
    QString SSouth;
    QString SGeographicLongitude;
    QString SGeographicLatitude;
    QString SHeightAMSL;
    QString SFile;
    std::array<QString, 10> StatisticsLabels;
    QString SInvalidInputFor;
    QString STemperatureShift;
    std::array<QString, 8> CompassDirections;
    // The labels of ReadClimateFileInfo, in the order of kInfo... below.
    std::array<QString, 18> InfoLabels;
    QString SLocation;
    QString SIndoorClimate;
    QString SWTARecommendation;
    QString SDerivedFrom2;
    QString STemperature;
    QString SHeatingOnly;
    QString SAirConditioning;
    QString SACWithDehumidification;
    QString SNoWeatherDatabase;
};
TClimateTexts &ClimateTexts();

enum TInfoLabel {
    kInfoToSelectedFile, kInfoTimePeriod, kInfoSourceFile, kInfoLatitude, kInfoLongitude, kInfoHeight,
    kInfoInclination, kInfoAzimuth, kInfoRain1, kInfoRain2, kInfoMeanTemperature, kInfoTemperatureAmplitude,
    kInfoMeanRH, kInfoRHAmplitude, kInfoGlobalAverage, kInfoMaxTemperatureOn, kInfoMaxRHOn, kInfoAirPressure,
};

// The slot of the surface-climate module through which the export of a
// surface climate gets its climate data; empty until InitClimateDataConnector.
using TConvertClimateHook = std::function<void(IClimate *definition, IPtr<IClimateData> &result)>;
TConvertClimateHook &ConvertClimateHook();

// The climate file of a weather-database location (by its climate file
// number).  Until the Java bridge installs its own, it raises that the
// weather database is not available.
using TWeatherFileNameFunction = std::function<QString(std::int32_t climateFileNumber)>;
TWeatherFileNameFunction &WeatherFileName();

class TClimateDataConnector {
public:
    explicit TClimateDataConnector(TStationDataCallback stationData) : StationData(std::move(stationData)) {}

    // The climate data of a definition: a derived indoor climate or the
    // climate of a file; none when the library refuses it.  A temperature
    // shift that is no number raises "Unable to read Temperatur Shift
    // \"%s\"" before the library is called; the binding's errors pass.
    void ConvertClimate(IClimate *definition, IPtr<IClimateData> &result);

    IPtr<IClimate> Climate;  // the source definition of the last conversion
    TStationDataCallback StationData;
};

// The connector, or none before the first InitClimateDataConnector.
TClimateDataConnector *ClimateDataConnector();
// The first call creates the connector, installs its ConvertClimate in
// ConvertClimateHook and translates the climate texts and those of the
// binding (once); every call makes the given callback the connector's, so
// that no callback outlives the module that gave it.
void InitClimateDataConnector(TStationDataCallback stationData);

// The definition itself, or for an indoor definition that uses a climate
// file link its linked source.
IPtr<IClimate> GetSourceDefinition(IClimate *definition);
// The definition's file, or the weather-database file of its location.
QString ClimateFileNameOf(IClimate *definition);
// Trimmed, a final ":" dropped, then ": ".
QString FormatInfoLabel(const QString &text);
// No blank before a ":", one blank after it (unless it ends the text);
// trimmed.
QString NormalizeColons(const QString &text);
// The descriptive header of a monthly climate file (".KLI") as labelled
// lines.  Raises EFileError when the file cannot be read or ends early; the
// list then holds the lines read so far.
void ReadClimateFileInfo(const QString &fileName, QStringList &lines);
// The description of a monthly climate file: the lines of
// ReadClimateFileInfo from "Time period" on (its errors pass).
void KLIFileSummary(const QString &fileName, QStringList &lines);

} // namespace ravo
