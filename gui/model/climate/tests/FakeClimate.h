// A surface climate definition for the tests: every operation answers a
// public field.
#pragma once

#include "IClimate.h"
#include "TObj.h"
#include "TRefCounted.h"

// Getters read their field at the moment of the call, so one object can serve several creations
// with a field changed in between. Settings stay text where the interface hands out text, which
// lets a test pass a decimal comma or a word that is no number and leaves the parsing to the code
// under test.
class TFakeClimate : public ravo::TRefCounted, public virtual ravo::IClimate {
public:
    bool IndoorDefinition = false;
    bool DerivedIndoor = false;
    std::int32_t FileNumber = 0;
    std::uint8_t SourceKind = 1;
    QString FileName;
    std::uint8_t KLISide = 0;
    std::uint8_t WETTemperatureColumn = 0;
    std::uint8_t WETWesternRadiation = 0;
    std::uint8_t WETDrivingRain = 0;
    std::uint8_t WETAdjustRH = 0;
    QString WETConstantRH = QStringLiteral("0");
    ravo::IPtr<ravo::IClimate> LinkedSource;
    bool ClimateFileLink = false;
    // Text with either decimal sign: "1,5" shifts a file temperature of 1 to 2.5 in the library
    // tests.
    QString TempShift = QStringLiteral("0");
    // Set Surface.StartDate before a creation through the connector, because the calculation
    // starts on that date.
    ravo::TSurfaceParameters Surface;
    // Chooses which group of the fields below is read. A value outside the known kinds, such as 9,
    // makes no indoor climate and raises no error.
    int IndoorKind = 0;
    int WTAClass = 0;
    // These six have no default. A test with a class that sends the sine curve has to fill them,
    // since text that is no number is refused.
    QString WTAMeanRH, WTARHAmplitude, WTARHMaximumDay, WTAMeanTemperature, WTATemperatureAmplitude,
        WTATemperatureMaximumDay;
    // A set flag wins over the amplitude text: with "1,5" in the text the binding still sends 0.
    bool WTANoRHAmplitude = false, WTANoTemperatureAmplitude = false;
    // Choice 4 sends the pairs of CENMoistureLoad, choice 5 sends a fixed curve under the number
    // 4, and choice 1 sends no curve.
    int CENChoice = 0;
    QString CENIndoorTemperature = QStringLiteral("20");
    std::vector<std::pair<QString, QString>> CENMoistureLoad;
    int TC89Choice = 0;
    int AshraeAirConditioning = 0;
    // Together with the numbers below these defaults form a complete valid input, so an error test
    // has to spoil just one of them.
    QString AshraeShift = QStringLiteral("0"), AshraeHeating = QStringLiteral("21"),
            AshraeCooling = QStringLiteral("24"), AshraeRH = QStringLiteral("60"),
            AshraeRate = QStringLiteral("0"), AshraeAirChangeRate = QStringLiteral("0.5"),
            AshraeVolume = QStringLiteral("250");
    bool AshraeUserMoisture = false, AshraeExtra = false;
    // With kind 1 the tests expect an air change of 0.2 whatever AshraeAirChangeRate says; kind 0
    // takes that text, 0.5 by default.
    int AshraeBedrooms = 2, AshraeAirChangeKind = 1;
    bool ForbidWET = false;

    bool IsIndoorDefinition() override { return IndoorDefinition; }
    bool IsDerivedIndoor() override { return DerivedIndoor; }
    std::int32_t GetClimateFileNumber() override { return FileNumber; }
    std::uint8_t GetSourceKind() override { return SourceKind; }
    QString GetFileName() override { return FileName; }
    std::uint8_t GetKLISide() override { return KLISide; }
    std::uint8_t GetWETTemperatureColumn() override { return WETTemperatureColumn; }
    std::uint8_t GetWETUseWesternRadiation() override { return WETWesternRadiation; }
    std::uint8_t GetWETUseDrivingRain() override { return WETDrivingRain; }
    std::uint8_t GetWETAdjustRH() override { return WETAdjustRH; }
    QString GetWETConstantRH() override { return WETConstantRH; }
    ravo::IPtr<ravo::IClimate> GetLinkedSource() override { return LinkedSource; }
    bool UsesClimateFileLink() override { return ClimateFileLink; }
    QString GetTempShift() override { return TempShift; }
    // Replaces the caller's whole structure, including members it filled before the call.
    void GetSurfaceParameters(ravo::TSurfaceParameters &p) override { p = Surface; }
    int GetIndoorClimateKind() override { return IndoorKind; }
    int GetWTAClass() override { return WTAClass; }
    QString GetWTAMeanRH() override { return WTAMeanRH; }
    QString GetWTARHAmplitude() override { return WTARHAmplitude; }
    bool GetWTANoRHAmplitude() override { return WTANoRHAmplitude; }
    QString GetWTARHMaximumDay() override { return WTARHMaximumDay; }
    QString GetWTAMeanTemperature() override { return WTAMeanTemperature; }
    QString GetWTATemperatureAmplitude() override { return WTATemperatureAmplitude; }
    bool GetWTANoTemperatureAmplitude() override { return WTANoTemperatureAmplitude; }
    QString GetWTATemperatureMaximumDay() override { return WTATemperatureMaximumDay; }
    int GetCENChoice() override { return CENChoice; }
    QString GetCENIndoorTemperature() override { return CENIndoorTemperature; }
    int GetCENMoistureLoadCount() override { return static_cast<int>(CENMoistureLoad.size()); }
    // The checked at() throws std::out_of_range for a bad index; a negative one becomes a huge
    // std::size_t and is caught the same way.
    QString GetCENMoistureLoadX(int i) override { return CENMoistureLoad.at(static_cast<std::size_t>(i)).first; }
    QString GetCENMoistureLoadY(int i) override { return CENMoistureLoad.at(static_cast<std::size_t>(i)).second; }
    int GetTC89Choice() override { return TC89Choice; }
    int GetAshraeAirConditioning() override { return AshraeAirConditioning; }
    QString GetAshraeTemperatureShift() override { return AshraeShift; }
    QString GetAshraeHeatingSetPoint() override { return AshraeHeating; }
    QString GetAshraeCoolingSetPoint() override { return AshraeCooling; }
    QString GetAshraeHumiditySetPoint() override { return AshraeRH; }
    bool GetAshraeUserMoistureGeneration() override { return AshraeUserMoisture; }
    int GetAshraeBedrooms() override { return AshraeBedrooms; }
    bool GetAshraeExtraMoisture() override { return AshraeExtra; }
    QString GetAshraeMoistureGenerationRate() override { return AshraeRate; }
    int GetAshraeAirChangeKind() override { return AshraeAirChangeKind; }
    QString GetAshraeAirChangeRate() override { return AshraeAirChangeRate; }
    QString GetAshraeBuildingVolume() override { return AshraeVolume; }
    bool ForbidsDesignedIndoorWithWET() override { return ForbidWET; }
};

// The IPtr has to outlive a call that is given d.get(), because the raw pointer holds no
// reference.
inline ravo::IPtr<TFakeClimate> MakeFakeClimate()
{
    return ravo::IPtr<TFakeClimate>(ravo::MakeObj<TFakeClimate>());
}
