// The climate of an outer surface: an outdoor climate read from a climate
// file and seen by a surface of given orientation, or an indoor climate
// derived by one of four models (WTA, EN 13788, EN 15026, ASHRAE 160).  The
// object holds and exchanges the settings; the climate library evaluates
// them (through the climate data connector, IClimate) and the climate export
// writes them for the kernel (StartExport).
//
// Number texts are kept as the user typed them ("," allowed);
// temperatures, temperature differences, the building volume and the
// moisture rate are in the display unit system, the others unit-free or SI.
//
// Persistence: the registered fields in the order of the constructor, then
// the nine bytes (ConstructionSideType .. ASHACSystem) as unsigned bytes by
// name, then a section "MoistureLoad" with the attribute "Count" and one
// section "XY" (attributes "Index", "X", "Y") per point of the EN 13788 user
// curve.  Missing elements leave their fields as they are.
#pragma once

#include "ClimateReaderExt.h"
#include "IClimate.h"
#include "IRavoModule.h"
#include "TCENFunction.h"
#include "TIObj.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace ravo {

// Called on the main thread with the failure of a climate export.
using TClimateErrorCallback = std::function<void(const EClimate &error)>;

// The editors set and read the settings through this interface, while the climate library reads
// the same object through the IClimate base. Both bases are inherited virtually, so a class that
// reaches one of them by several paths still holds a single copy of it. Where IClimate already has
// the getter of a setting, as for the climate file number or the temperature shift, only the
// setter may be added here.
class IRavoClimate : public virtual IClimate, public virtual IRavoModule {
public:
    // Has to stay unique among the interfaces and unchanged, because an object is asked for this
    // interface by its identifier.
    static constexpr TGUID IID = TGUID::FromString("{35DC0380-F4EE-4B1A-A5DF-29B9B57C71D7}");

    virtual bool GetSimpleNightTimeCooling() = 0;
    virtual void SetSimpleNightTimeCooling(bool value) = 0;
    virtual std::uint8_t GetConstructionSideType() = 0;
    // Side 0 also sets the WTA moisture load to 3, side 1 to 1.
    virtual void SetConstructionSideType(std::uint8_t side) = 0;
    virtual std::uint8_t GetClimateType() = 0;
    virtual void SetClimateType(std::uint8_t type) = 0;
    virtual void SetClimateFileNumber(std::int32_t number) = 0;
    virtual std::uint8_t GetClimateFileSelectType() = 0;
    virtual void SetClimateFileSelectType(std::uint8_t type) = 0;
    virtual QString GetFilename() = 0;
    virtual void SetFilename(const QString &name) = 0;
    virtual std::uint8_t GetKLIClimateSide() = 0;
    virtual void SetKLIClimateSide(std::uint8_t side) = 0;
    virtual std::uint8_t GetWETTemperature() = 0;
    virtual void SetWETTemperature(std::uint8_t choice) = 0;
    // The three flags are bool on the way in but are read back through the IClimate getters as
    // bytes of 0 or 1, which is why no getter of type bool stands beside them.
    virtual void SetWETUseWesternRadiation(bool value) = 0;
    virtual void SetWETUseDrivingRain(bool value) = 0;
    virtual void SetWETAdjustRH(bool value) = 0;
    virtual void SetWETConstantRH(const QString &text) = 0;
    virtual std::int32_t GetMapX() = 0;
    virtual void SetMapX(std::int32_t value) = 0;
    virtual std::int32_t GetMapY() = 0;
    virtual void SetMapY(std::int32_t value) = 0;
    virtual double GetMapZoomFactor() = 0;
    virtual void SetMapZoomFactor(double value) = 0;
    virtual std::uint8_t GetWTAMoistureLoad() = 0;
    // The coupling with the side runs one way: setting the side overwrites this value, setting
    // this value leaves the side alone. A caller that restores both has to set the side first. To
    // get side 0 with load 2, setting the load first would end with load 3.
    virtual void SetWTAMoistureLoad(std::uint8_t value) = 0;
    virtual bool GetWTATemperatureConstant() = 0;
    virtual void SetWTATemperatureConstant(bool value) = 0;
    virtual bool GetWTARHConstant() = 0;
    virtual void SetWTARHConstant(bool value) = 0;
    virtual QString GetWTATemperatureMean() = 0;
    virtual void SetWTATemperatureMean(const QString &text) = 0;
    virtual QString GetWTATemperatureAmplitude() = 0;
    virtual void SetWTATemperatureAmplitude(const QString &text) = 0;
    virtual TDateTime GetWTADateOfTemperatureMax() = 0;
    virtual void SetWTADateOfTemperatureMax(TDateTime date) = 0;
    virtual QString GetWTARHMean() = 0;
    virtual void SetWTARHMean(const QString &text) = 0;
    virtual QString GetWTARHAmplitude() = 0;
    virtual void SetWTARHAmplitude(const QString &text) = 0;
    virtual TDateTime GetWTADateOfRHMax() = 0;
    virtual void SetWTADateOfRHMax(TDateTime date) = 0;
    virtual QString GetCENTemperature() = 0;
    virtual void SetCENTemperature(const QString &text) = 0;
    virtual std::uint8_t GetCENMoistureLoad() = 0;
    virtual void SetCENMoistureLoad(std::uint8_t value) = 0;
    // There is no setter for the curve. It is edited through the object handed out here, which is
    // the same one the climate reads its points from, so a change takes effect without being
    // written back.
    virtual IPtr<IFunction> GetCENFunction() = 0;
    virtual std::uint8_t GetTC89MoistureLoad() = 0;
    virtual void SetTC89MoistureLoad(std::uint8_t value) = 0;
    // None until an exchange text was read.
    virtual IPtr<IFunction> GetTC89Function() = 0;
    virtual std::uint8_t GetASHACSystem() = 0;
    virtual void SetASHACSystem(std::uint8_t value) = 0;
    virtual QString GetASHFloatShift() = 0;
    virtual void SetASHFloatShift(const QString &text) = 0;
    virtual QString GetASHSetPointH() = 0;
    virtual void SetASHSetPointH(const QString &text) = 0;
    virtual QString GetASHSetPointC() = 0;
    virtual void SetASHSetPointC(const QString &text) = 0;
    virtual QString GetASHSetPointDehum() = 0;
    virtual void SetASHSetPointDehum(const QString &text) = 0;
    virtual std::int32_t GetASHBedroomCount() = 0;
    virtual void SetASHBedroomCount(std::int32_t value) = 0;
    virtual bool GetASHWhirlPool() = 0;
    virtual void SetASHWhirlPool(bool value) = 0;
    virtual bool GetASHUserDefMRate() = 0;
    virtual void SetASHUserDefMRate(bool value) = 0;
    virtual QString GetASHMoisRate() = 0;
    virtual void SetASHMoisRate(const QString &text) = 0;
    virtual std::int32_t GetASHConstruction() = 0;
    virtual void SetASHConstruction(std::int32_t value) = 0;
    virtual QString GetASHAirChangeRate() = 0;
    virtual void SetASHAirChangeRate(const QString &text) = 0;
    virtual QString GetASHVolume() = 0;
    virtual void SetASHVolume(const QString &text) = 0;
    // Unlike the set points and rates around it this is a plain number, so no conversion of a
    // typed text stands between the caller and the stored value.
    virtual double GetASHHumidityRatio() = 0;
    virtual void SetASHHumidityRatio(double value) = 0;
    // An interior climate's linked climate: always none here.
    virtual IPtr<IClimate> GetLinkedClimate() = 0;
    virtual bool GetUseClimateFileLink() = 0;
    virtual void SetUseClimateFileLink(bool value) = 0;
    // The text is read back through GetTempShift, which belongs to IClimate.
    virtual void SetTempShift(const QString &text) = 0;
    // The orientation the climate library is given; raises EConvertError
    // naming the field for a text it needs that is no number.
    virtual void GetOrientationParameters(TSurfaceParameters &parameters) = 0;

    // 0 when every setting agrees with the other climate (or with the climate
    // of the other outer surface), else nonzero.
    virtual int Compare(IInterface *other) = 0;
    virtual QString GetAzimut() = 0;
    virtual QString GetInclination() = 0;
    virtual QString GetR1() = 0;
    virtual QString GetR2() = 0;
    virtual QString GetFE() = 0;
    virtual QString GetFD() = 0;
    virtual QString GetCloudIndex() = 0;
    virtual QString GetGroundShortWaveReflectivity() = 0;
    virtual QString GetGroundLongWaveReflectivity() = 0;
    virtual QString GetGroundLongWaveEmissivity() = 0;
    virtual bool GetHTCContainsLongWaveParts() = 0;
    virtual bool GetIsRadiationBalanceEnabled() = 0;
    virtual bool GetIsAshraeRainEstimation() = 0;
    virtual void SetR2(const QString &text) = 0;
    virtual void SetR1(const QString &text) = 0;
    virtual void SetFE(const QString &text) = 0;
    virtual void SetFD(const QString &text) = 0;
    virtual void SetInclination(const QString &text) = 0;
    virtual void SetAzimut(const QString &text) = 0;
    virtual TDateTime GetStartDate() = 0;
    virtual void SetStartDate(TDateTime date) = 0;
    virtual void SetHTCContainsLongWaveParts(bool value) = 0;
    virtual void SetIsRadiationBalanceEnabled(bool value) = 0;
    virtual void SetIsAshraeRainEstimation(bool value) = 0;
    virtual void SetCloudIndex(const QString &text) = 0;
    virtual void SetGroundShortWaveReflectivity(const QString &text) = 0;
    virtual void SetGroundLongWaveReflectivity(const QString &text) = 0;
    virtual void SetGroundLongWaveEmissivity(const QString &text) = 0;
    // The exchange text of the weather editor.
    virtual QString ToXML() = 0;
    virtual void FromXML(const QString &text) = 0;
    // Writes the climate file of a surface for the kernel in a thread of its
    // own (TClimateExporter.h): the file named fileName in the cache
    // directory, ClimateFileName of the surface when it is empty.
    virtual void StartExport(TDateTime startDate, const QString &surfaceName,
                             const std::vector<std::int64_t> &timeSteps,
                             const std::vector<std::int64_t> &repeatCounts, double defaultHeatTransferCoefficient,
                             TClimateErrorCallback onError, const QString &fileName = {}) = 0;
    // Through the current filer.
    virtual void Load() = 0;
    virtual void Save() = 0;

protected:
    // Protected, so code that holds the interface cannot delete the climate through it; an IPtr is
    // the way to keep one.
    ~IRavoClimate() override = default;
};
RAVO_REGISTER_INTERFACE(IRavoClimate);

// The surface climate of an object: the object itself when it is one, else
// what it hands out for IRavoClimate (an outer surface hands out its
// climate); none otherwise.
IPtr<IRavoClimate> RavoClimateOf(IInterface *object);

// Holds one set of fields behind two groups of accessors, the IClimate getters for the climate
// library and the IRavoClimate pairs for the editors, so a value set through one group is at once
// seen through the other. Most accessors merely copy a field: they do not parse, check ranges or
// adjust related settings, and they take no lock, so calls from several threads have to be ordered
// by the callers. ExchangeId is const, which rules out the built-in assignment; settings are taken
// over through AssignFrom instead.
class TRavoClimate : public TIObj, public virtual IRavoClimate {
public:
    // Has to give ExchangeId its value, since the field is const and has no initialiser. The order
    // in which the fields are registered here is the order of their elements in the file, whatever
    // the order of the declarations.
    TRavoClimate();

    // The climate file name of a surface: every blank, control character and
    // every one of " ' * , . / : ; < > ? \ | becomes "_", then ".bcli" follows.
    static QString ClimateFileName(const QString &surfaceName);
    // The cache directory followed by ClimateFileName.
    static QString ClimateFilePath(const QString &surfaceName);

    // IRavoModule
    void AssignFrom(IInterface *source) override;

    // IClimate, as the climate data connector reads it
    bool IsIndoorDefinition() override { return ConstructionSideType == 1; }
    // A range test, so it relies on the derived kinds being numbered without a gap from ikWTA to
    // ikAshrae160; a new kind has to be placed between these two. The side is not looked at: with
    // ConstructionSideType 0 and ClimateType ikWTA this is true while IsIndoorDefinition is false,
    // so a caller that needs an indoor surface has to ask both.
    bool IsDerivedIndoor() override { return ClimateType >= ikWTA && ClimateType <= ikAshrae160; }
    std::int32_t GetClimateFileNumber() override { return ClimateFileNumber; }
    std::uint8_t GetSourceKind() override;
    // Differs from GetFilename of IRavoClimate just in the case of one letter. They are two
    // separate virtual methods and have to keep returning the same field.
    QString GetFileName() override { return Filename; }
    std::uint8_t GetKLISide() override { return KLIClimateSide; }
    std::uint8_t GetWETTemperatureColumn() override { return WETTemperature; }
    // IClimate wants a byte, so the flag is mapped to exactly 1 or 0 here and in the next two
    // getters.
    std::uint8_t GetWETUseWesternRadiation() override { return WETUseWesternRadiation ? 1 : 0; }
    std::uint8_t GetWETUseDrivingRain() override { return WETUseDrivingRain ? 1 : 0; }
    std::uint8_t GetWETAdjustRH() override { return WETAdjustRH ? 1 : 0; }
    QString GetWETConstantRH() override { return WETConstantRH; }
    // The link flag has no influence on this result, so a caller has to be ready for none even
    // while UsesClimateFileLink is true.
    IPtr<IClimate> GetLinkedSource() override { return {}; }
    bool UsesClimateFileLink() override { return UseClimateFileLink; }
    QString GetTempShift() override { return TempShift; }
    void GetSurfaceParameters(TSurfaceParameters &parameters) override;
    // Passes ClimateType on unchanged, also when it is none of the derived kinds. The result names
    // an indoor model only while IsDerivedIndoor is true.
    int GetIndoorClimateKind() override { return ClimateType; }
    // The class is the stored moisture load itself, so it follows SetConstructionSideType: 3 after
    // side 0 and 1 after side 1, until SetWTAMoistureLoad chooses another.
    int GetWTAClass() override { return WTAMoistureLoad; }
    QString GetWTAMeanRH() override { return WTARHMean; }
    // This one override also answers the getter of the same name in IRavoClimate, so only its
    // setter appears in the section below. The same holds for the temperature amplitude.
    QString GetWTARHAmplitude() override { return WTARHAmplitude; }
    // The flag does not clear the amplitude. With the initial mean of 80 and amplitude of 8 the
    // humidity swings between 72 and 88; once the flag is set, GetWTARHAmplitude still returns
    // "8", so a reader has to ask this first.
    bool GetWTANoRHAmplitude() override { return WTARHConstant; }
    // IClimate wants the day as a text whereas WTADateOfRHMax is kept as a date, so returning the
    // field is not enough here.
    QString GetWTARHMaximumDay() override;
    QString GetWTAMeanTemperature() override { return WTATemperatureMean; }
    QString GetWTATemperatureAmplitude() override { return WTATemperatureAmplitude; }
    // Works as for the humidity: the initial mean of 21 and amplitude of 1 give 20 to 22, and the
    // amplitude text survives while the flag is set.
    bool GetWTANoTemperatureAmplitude() override { return WTATemperatureConstant; }
    QString GetWTATemperatureMaximumDay() override;
    int GetCENChoice() override { return CENMoistureLoad; }
    QString GetCENIndoorTemperature() override { return CENTemperature; }
    // Without a curve the count is 0, so a loop over the points ends before it asks for a
    // coordinate. The null tests in the two coordinate getters cover a caller that asks without
    // counting first and give it an empty text.
    int GetCENMoistureLoadCount() override { return CENFunction ? CENFunction->GetCount() : 0; }
    // The index goes to the curve as it is. It has to lie between 0 and GetCENMoistureLoadCount()
    // - 1, and the count has to be read again after the curve was edited.
    QString GetCENMoistureLoadX(int index) override { return CENFunction ? CENFunction->GetX(index) : QString(); }
    QString GetCENMoistureLoadY(int index) override { return CENFunction ? CENFunction->GetY(index) : QString(); }
    int GetTC89Choice() override { return TC89MoistureLoad; }
    int GetAshraeAirConditioning() override { return ASHACSystem; }
    QString GetAshraeTemperatureShift() override { return ASHFloatShift; }
    QString GetAshraeHeatingSetPoint() override { return ASHSetPointH; }
    QString GetAshraeCoolingSetPoint() override { return ASHSetPointC; }
    QString GetAshraeHumiditySetPoint() override { return ASHSetPointDehum; }
    // Tells which source of the moisture rate applies. GetAshraeMoistureGenerationRate returns its
    // text whether or not this is true, so the text alone does not show that the user's rate is
    // wanted.
    bool GetAshraeUserMoistureGeneration() override { return ASHUserDefMRate; }
    int GetAshraeBedrooms() override { return ASHBedroomCount; }
    bool GetAshraeExtraMoisture() override { return ASHWhirlPool; }
    QString GetAshraeMoistureGenerationRate() override { return ASHMoisRate; }
    int GetAshraeAirChangeKind() override { return ASHConstruction; }
    QString GetAshraeAirChangeRate() override { return ASHAirChangeRate; }
    QString GetAshraeBuildingVolume() override { return ASHVolume; }
    // Any choice other than 0 forbids it, so a new temperature choice with a nonzero number is
    // covered without a change here.
    bool ForbidsDesignedIndoorWithWET() override { return WETTemperature != 0; }

    // IRavoClimate
    bool GetSimpleNightTimeCooling() override { return SimpleNightTimeCooling; }
    void SetSimpleNightTimeCooling(bool value) override { SimpleNightTimeCooling = value; }
    std::uint8_t GetConstructionSideType() override { return ConstructionSideType; }
    // The one setter of a byte setting that is not a plain store, because it moves the WTA
    // moisture load along with the side. Calling it again with the current side still resets a
    // load chosen in the meantime.
    void SetConstructionSideType(std::uint8_t side) override;
    std::uint8_t GetClimateType() override { return ClimateType; }
    // Leaves the side and the settings of the other models as they are, so switching from one
    // model to another and back loses nothing that was typed.
    void SetClimateType(std::uint8_t type) override { ClimateType = type; }
    void SetClimateFileNumber(std::int32_t number) override { ClimateFileNumber = number; }
    std::uint8_t GetClimateFileSelectType() override { return ClimateFileSelectType; }
    void SetClimateFileSelectType(std::uint8_t type) override { ClimateFileSelectType = type; }
    QString GetFilename() override { return Filename; }
    void SetFilename(const QString &name) override { Filename = name; }
    std::uint8_t GetKLIClimateSide() override { return KLIClimateSide; }
    void SetKLIClimateSide(std::uint8_t side) override { KLIClimateSide = side; }
    std::uint8_t GetWETTemperature() override { return WETTemperature; }
    void SetWETTemperature(std::uint8_t choice) override { WETTemperature = choice; }
    void SetWETUseWesternRadiation(bool value) override { WETUseWesternRadiation = value; }
    void SetWETUseDrivingRain(bool value) override { WETUseDrivingRain = value; }
    void SetWETAdjustRH(bool value) override { WETAdjustRH = value; }
    // Like the other number texts this is stored unparsed. A text that is no number is accepted
    // here and matters only when someone converts it.
    void SetWETConstantRH(const QString &text) override { WETConstantRH = text; }
    std::int32_t GetMapX() override { return MapX; }
    void SetMapX(std::int32_t value) override { MapX = value; }
    std::int32_t GetMapY() override { return MapY; }
    void SetMapY(std::int32_t value) override { MapY = value; }
    double GetMapZoomFactor() override { return MapZoomFactor; }
    void SetMapZoomFactor(double value) override { MapZoomFactor = value; }
    std::uint8_t GetWTAMoistureLoad() override { return WTAMoistureLoad; }
    void SetWTAMoistureLoad(std::uint8_t value) override { WTAMoistureLoad = value; }
    bool GetWTATemperatureConstant() override { return WTATemperatureConstant; }
    void SetWTATemperatureConstant(bool value) override { WTATemperatureConstant = value; }
    bool GetWTARHConstant() override { return WTARHConstant; }
    void SetWTARHConstant(bool value) override { WTARHConstant = value; }
    QString GetWTATemperatureMean() override { return WTATemperatureMean; }
    void SetWTATemperatureMean(const QString &text) override { WTATemperatureMean = text; }
    void SetWTATemperatureAmplitude(const QString &text) override { WTATemperatureAmplitude = text; }
    TDateTime GetWTADateOfTemperatureMax() override { return WTADateOfTemperatureMax; }
    void SetWTADateOfTemperatureMax(TDateTime date) override { WTADateOfTemperatureMax = date; }
    QString GetWTARHMean() override { return WTARHMean; }
    void SetWTARHMean(const QString &text) override { WTARHMean = text; }
    void SetWTARHAmplitude(const QString &text) override { WTARHAmplitude = text; }
    TDateTime GetWTADateOfRHMax() override { return WTADateOfRHMax; }
    void SetWTADateOfRHMax(TDateTime date) override { WTADateOfRHMax = date; }
    QString GetCENTemperature() override { return CENTemperature; }
    void SetCENTemperature(const QString &text) override { CENTemperature = text; }
    std::uint8_t GetCENMoistureLoad() override { return CENMoistureLoad; }
    void SetCENMoistureLoad(std::uint8_t value) override { CENMoistureLoad = value; }
    IPtr<IFunction> GetCENFunction() override { return CENFunction; }
    std::uint8_t GetTC89MoistureLoad() override { return TC89MoistureLoad; }
    void SetTC89MoistureLoad(std::uint8_t value) override { TC89MoistureLoad = value; }
    // May be none, so the result has to be tested before use, unlike the texts, which can always
    // be read.
    IPtr<IFunction> GetTC89Function() override { return TC89Function; }
    std::uint8_t GetASHACSystem() override { return ASHACSystem; }
    void SetASHACSystem(std::uint8_t value) override { ASHACSystem = value; }
    QString GetASHFloatShift() override { return ASHFloatShift; }
    void SetASHFloatShift(const QString &text) override { ASHFloatShift = text; }
    QString GetASHSetPointH() override { return ASHSetPointH; }
    void SetASHSetPointH(const QString &text) override { ASHSetPointH = text; }
    QString GetASHSetPointC() override { return ASHSetPointC; }
    void SetASHSetPointC(const QString &text) override { ASHSetPointC = text; }
    QString GetASHSetPointDehum() override { return ASHSetPointDehum; }
    void SetASHSetPointDehum(const QString &text) override { ASHSetPointDehum = text; }
    std::int32_t GetASHBedroomCount() override { return ASHBedroomCount; }
    void SetASHBedroomCount(std::int32_t value) override { ASHBedroomCount = value; }
    bool GetASHWhirlPool() override { return ASHWhirlPool; }
    void SetASHWhirlPool(bool value) override { ASHWhirlPool = value; }
    bool GetASHUserDefMRate() override { return ASHUserDefMRate; }
    void SetASHUserDefMRate(bool value) override { ASHUserDefMRate = value; }
    QString GetASHMoisRate() override { return ASHMoisRate; }
    void SetASHMoisRate(const QString &text) override { ASHMoisRate = text; }
    std::int32_t GetASHConstruction() override { return ASHConstruction; }
    void SetASHConstruction(std::int32_t value) override { ASHConstruction = value; }
    QString GetASHAirChangeRate() override { return ASHAirChangeRate; }
    void SetASHAirChangeRate(const QString &text) override { ASHAirChangeRate = text; }
    QString GetASHVolume() override { return ASHVolume; }
    void SetASHVolume(const QString &text) override { ASHVolume = text; }
    double GetASHHumidityRatio() override { return ASHHumidityRatio; }
    void SetASHHumidityRatio(double value) override { ASHHumidityRatio = value; }
    IPtr<IClimate> GetLinkedClimate() override { return {}; }
    bool GetUseClimateFileLink() override { return UseClimateFileLink; }
    void SetUseClimateFileLink(bool value) override { UseClimateFileLink = value; }
    void SetTempShift(const QString &text) override { TempShift = text; }
    // The strict reading of the orientation. The caller has to be prepared for EConvertError,
    // since the setters let any text through and this is where a wrong one comes to light.
    void GetOrientationParameters(TSurfaceParameters &parameters) override;

    // Zero means equal, so a plain test of the result as a condition is true on a difference. The
    // argument may be a climate or an outer surface, the same two cases RavoClimateOf accepts.
    int Compare(IInterface *other) override;
    QString GetAzimut() override { return Azimut; }
    QString GetInclination() override { return Inclination; }
    QString GetR1() override { return R1; }
    QString GetR2() override { return R2; }
    QString GetFE() override { return FE; }
    QString GetFD() override { return FD; }
    QString GetCloudIndex() override { return CloudIndex; }
    QString GetGroundShortWaveReflectivity() override { return GroundShortWaveReflectivity; }
    QString GetGroundLongWaveReflectivity() override { return GroundLongWaveReflectivity; }
    QString GetGroundLongWaveEmissivity() override { return GroundLongWaveEmissivity; }
    bool GetHTCContainsLongWaveParts() override { return HTCContainsLongWaveParts; }
    bool GetIsRadiationBalanceEnabled() override { return IsRadiationBalanceEnabled; }
    bool GetIsAshraeRainEstimation() override { return IsAshraeRainEstimation; }
    void SetR2(const QString &text) override { R2 = text; }
    void SetR1(const QString &text) override { R1 = text; }
    void SetFE(const QString &text) override { FE = text; }
    void SetFD(const QString &text) override { FD = text; }
    void SetInclination(const QString &text) override { Inclination = text; }
    void SetAzimut(const QString &text) override { Azimut = text; }
    TDateTime GetStartDate() override { return StartDate; }
    void SetStartDate(TDateTime date) override { StartDate = date; }
    void SetHTCContainsLongWaveParts(bool value) override { HTCContainsLongWaveParts = value; }
    void SetIsRadiationBalanceEnabled(bool value) override { IsRadiationBalanceEnabled = value; }
    void SetIsAshraeRainEstimation(bool value) override { IsAshraeRainEstimation = value; }
    void SetCloudIndex(const QString &text) override { CloudIndex = text; }
    void SetGroundShortWaveReflectivity(const QString &text) override { GroundShortWaveReflectivity = text; }
    void SetGroundLongWaveReflectivity(const QString &text) override { GroundLongWaveReflectivity = text; }
    void SetGroundLongWaveEmissivity(const QString &text) override { GroundLongWaveEmissivity = text; }
    QString ToXML() override;
    // Besides the plain settings this is the way a TC89 curve comes into the object; before the
    // first text was read GetTC89Function gives none.
    void FromXML(const QString &text) override;
    // The work goes on in another thread, so the file cannot be expected to exist when the call
    // returns, and onError reports failures only. With an empty fileName the surface "Wall A/1"
    // goes to "Wall_A_1.bcli"; "Wall A 1" would give the same name, so surfaces whose names differ
    // only in replaced characters need a fileName of their own. The default argument is taken from
    // the static type of the caller's pointer, so it has to be the same here and in IRavoClimate.
    void StartExport(TDateTime startDate, const QString &surfaceName, const std::vector<std::int64_t> &timeSteps,
                     const std::vector<std::int64_t> &repeatCounts, double defaultHeatTransferCoefficient,
                     TClimateErrorCallback onError, const QString &fileName = {}) override;
    // The current filer has to be in place before the call, as neither method takes one. Elements
    // that are absent do not reset anything: an object that is loaded a second time keeps the
    // earlier value of such a field, and a fresh object keeps the initial value below.
    void Load() override;
    void Save() override;

    // Persistent fields in their registration order.
    QString Filename;
    // The initial texts use a decimal point and carry no unit. They stand for a field until a
    // file, an exchange text or an editor replaces them, so changing one also changes what files
    // without that element mean.
    QString WETConstantRH = QStringLiteral("99");
    QString WTATemperatureMean = QStringLiteral("21");
    QString WTATemperatureAmplitude = QStringLiteral("1");
    QString WTARHMean = QStringLiteral("80");
    QString WTARHAmplitude = QStringLiteral("8");
    QString CENTemperature = QStringLiteral("20");
    QString Azimut = QStringLiteral("180");
    QString Inclination = QStringLiteral("90");
    QString R1 = QStringLiteral("0");
    QString R2 = QStringLiteral("0.07");
    QString ASHAirChangeRate = QStringLiteral("0.2");
    // A temperature difference, whereas the set points are temperatures, so a change of unit
    // scales it without an offset: 2.8 K becomes 2.8 * 1.8 = 5.04 F, but 21.1 C becomes 21.1 * 1.8
    // + 32 = 69.98 F.
    QString ASHFloatShift = QStringLiteral("2.8");
    // Written with an exponent, so code that checks or converts number texts has to accept that
    // form as well.
    QString ASHMoisRate = QStringLiteral("1.4e-4");
    QString ASHSetPointC = QStringLiteral("23.9");
    QString ASHSetPointDehum = QStringLiteral("50");
    QString ASHSetPointH = QStringLiteral("21.1");
    QString ASHVolume = QStringLiteral("500");
    QString CloudIndex = QStringLiteral("0.66");
    QString GroundShortWaveReflectivity = QStringLiteral("0.2");
    // Together with the emissivity of 0.9 this adds up to 1, as for a surface that lets no
    // radiation through. The two setters are independent, so whoever changes one has to adjust the
    // other to keep the sum.
    QString GroundLongWaveReflectivity = QStringLiteral("0.1");
    QString GroundLongWaveEmissivity = QStringLiteral("0.9");
    QString FD = QStringLiteral("0.35");
    QString FE = QStringLiteral("1");
    QString TempShift = QStringLiteral("0");
    bool WETUseWesternRadiation = false;
    bool WETUseDrivingRain = false;
    bool WETAdjustRH = false;
    bool WTATemperatureConstant = false;
    bool WTARHConstant = false;
    bool ASHUserDefMRate = false;
    bool ASHWhirlPool = false;
    // The only flag that starts as true, so a file without this element leaves it switched on.
    bool HTCContainsLongWaveParts = true;
    bool IsRadiationBalanceEnabled = false;
    bool IsAshraeRainEstimation = false;
    bool SimpleNightTimeCooling = false;
    TDateTime StartDate = 0;
    TDateTime WTADateOfTemperatureMax = 0;
    TDateTime WTADateOfRHMax = 0;
    std::int32_t ClimateFileNumber = 0;
    std::int32_t MapX = 0;
    std::int32_t MapY = 0;
    std::int32_t ASHBedroomCount = 2;
    std::int32_t ASHConstruction = 1;
    double MapZoomFactor = 1.0;
    // Starts below anything a ratio of masses can be. None of the IClimate getters above returns
    // it; it is reached through the IRavoClimate pair.
    double ASHHumidityRatio = -1.0;

    // Written after the registered fields.
    std::uint8_t ConstructionSideType = 0;
    std::uint8_t ClimateType = 0;
    std::uint8_t ClimateFileSelectType = 0;
    std::uint8_t KLIClimateSide = 0;
    std::uint8_t WETTemperature = 0;
    // The initialiser is the load that belongs to side 1, although the side starts at 0. The load
    // 3 of side 0 appears once SetConstructionSideType(0) is called.
    std::uint8_t WTAMoistureLoad = 1;
    std::uint8_t CENMoistureLoad = 0;
    std::uint8_t TC89MoistureLoad = 0;
    std::uint8_t ASHACSystem = 0;

    // Not persistent.
    IPtr<IFunction> CENFunction;
    IPtr<IFunction> TC89Function;
    // Has to be set again by whoever needs it after a load, because the file says nothing about
    // it.
    bool UseClimateFileLink = false;
    // Identifies the object in its exchange texts while the program runs.
    const int ExchangeId;

private:
    // The nine bytes as field records named by their keys.
    TPTList bytePTs();
    // The orientation; strict raises for a needed text that is no number,
    // otherwise such a text gives 0.
    void orientation(TSurfaceParameters &p, bool strict);
};

} // namespace ravo
