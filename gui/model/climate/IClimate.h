// The climate definition of a surface as the climate conversion reads it:
// where the climate comes from (a climate file or a location of the weather
// database), whether it is an outdoor or a derived indoor climate, and the
// parameters of the surface and of the indoor-climate models.  Texts may use
// a decimal comma; temperatures, temperature differences, volumes and
// moisture rates are in the display unit system.
#pragma once

#include "Interface.h"
#include "TPT.h"

#include <QString>

#include <cstdint>

namespace ravo {

struct TSurfaceParameters {
    TDateTime StartDate = 0;  // start of the calculation
    double Azimuth = 0;       // [rad], 0 south, positive towards west
    double Inclination = 0;   // [rad], 0 horizontal facing up
    double R1 = 0;            // driving-rain coefficients
    double R2 = 0;
    int RadiationModel = 0;   // 2 explicit radiation balance, 1 simple night-time cooling, 0 none
    double CloudIndex = 0;
    double GroundLongWaveEmissivity = 0;
    double GroundLongWaveReflectivity = 0;
    double GroundShortWaveReflectivity = 0;
};

// Kinds of derived indoor climates.
enum TIndoorClimateKind { ikWTA = 1, ikCEN = 2, ikTC89 = 3, ikAshrae160 = 4 };

class IClimate : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{5E4B8764-B53F-460B-BCEE-6BF270C966D2}");
    virtual bool IsIndoorDefinition() = 0;
    // The indoor climate is made by an indoor-climate model over an outdoor file.
    virtual bool IsDerivedIndoor() = 0;
    virtual std::int32_t GetClimateFileNumber() = 0;
    // 1: a climate file; otherwise a location of the weather database.
    virtual std::uint8_t GetSourceKind() = 0;
    virtual QString GetFileName() = 0;
    // Which column pair of a ".KLI" file is read.
    virtual std::uint8_t GetKLISide() = 0;
    // Which temperature column of a ".WET" file is the air temperature.
    virtual std::uint8_t GetWETTemperatureColumn() = 0;
    virtual std::uint8_t GetWETUseWesternRadiation() = 0;
    virtual std::uint8_t GetWETUseDrivingRain() = 0;
    virtual std::uint8_t GetWETAdjustRH() = 0;
    virtual QString GetWETConstantRH() = 0;  // percent
    virtual IPtr<IClimate> GetLinkedSource() = 0;
    virtual bool UsesClimateFileLink() = 0;
    virtual QString GetTempShift() = 0;
    virtual void GetSurfaceParameters(TSurfaceParameters &parameters) = 0;

    // The indoor-climate models --------------------------------------------
    // 1 WTA sine curves, 2 moisture-load class (CEN), 3 humidity class
    // (TC89), 4 ASHRAE 160; other values: no derived climate.
    virtual int GetIndoorClimateKind() = 0;
    // WTA: class 0 to 4; for the user class 4 the sine curves.
    virtual int GetWTAClass() = 0;
    virtual QString GetWTAMeanRH() = 0;  // percent
    virtual QString GetWTARHAmplitude() = 0;  // percent
    virtual bool GetWTANoRHAmplitude() = 0;
    virtual QString GetWTARHMaximumDay() = 0;
    virtual QString GetWTAMeanTemperature() = 0;
    virtual QString GetWTATemperatureAmplitude() = 0;
    virtual bool GetWTANoTemperatureAmplitude() = 0;
    virtual QString GetWTATemperatureMaximumDay() = 0;
    // CEN: choice 0 to 5, the indoor temperature and, for choice 4, the
    // moisture-load function (outdoor temperature, moisture excess in g/m³).
    virtual int GetCENChoice() = 0;
    virtual QString GetCENIndoorTemperature() = 0;
    virtual int GetCENMoistureLoadCount() = 0;
    virtual QString GetCENMoistureLoadX(int index) = 0;
    virtual QString GetCENMoistureLoadY(int index) = 0;
    // TC89: choice 0 to 3.
    virtual int GetTC89Choice() = 0;
    // ASHRAE 160: air-conditioning 0 none, 1 heating and cooling, 2 also
    // humidity control; set points; moisture generation; air change kind 0
    // user, 1 0.2 1/h, 2 0.1 1/h; the building volume.
    virtual int GetAshraeAirConditioning() = 0;
    virtual QString GetAshraeTemperatureShift() = 0;
    virtual QString GetAshraeHeatingSetPoint() = 0;
    virtual QString GetAshraeCoolingSetPoint() = 0;
    virtual QString GetAshraeHumiditySetPoint() = 0;  // percent
    virtual bool GetAshraeUserMoistureGeneration() = 0;
    virtual int GetAshraeBedrooms() = 0;
    virtual bool GetAshraeExtraMoisture() = 0;
    virtual QString GetAshraeMoistureGenerationRate() = 0;
    virtual int GetAshraeAirChangeKind() = 0;
    virtual QString GetAshraeAirChangeRate() = 0;
    virtual QString GetAshraeBuildingVolume() = 0;
    // Designed indoor climates over a ".WET" file need the option "Air
    // Temperature".
    virtual bool ForbidsDesignedIndoorWithWET() = 0;

protected:
    ~IClimate() override = default;
};
RAVO_REGISTER_INTERFACE(IClimate);

} // namespace ravo
