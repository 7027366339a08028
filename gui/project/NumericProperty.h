// The computational parameters of a project: time stepping (a constant step
// or a step series file, a number of steps or a repeat-count file), the
// iteration and convergence controls, the solver settings of the six solved
// variables, the physics switches, the result selection, the start date and
// the initial-field files.
//
// Numbers typed by the user are held as texts exactly as typed and read where
// they are used (the kernel-input writer checks them); flags, the start date
// and four integers are typed.  Saved as the section "Numeric" with the
// registered fields, inside it "Solver" with "Property1" .. "Property6".
#pragma once

#include "DateTime.h"
#include "TIObj.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace ravo {

class IVarProperty : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{2B6A3F0E-5D1C-4E7A-9C41-7F0D3B8E2A61}");
    virtual QString GetVariableName() = 0;
    virtual bool GetSolve() = 0;
    virtual bool GetADISolver() = 0;
    virtual QString GetGDS() = 0;
    virtual QString GetURF() = 0;
    virtual QString GetSOR() = 0;
    virtual QString GetSNOR() = 0;
    virtual QString GetNSW() = 0;
    // The setters store what they are given.
    virtual void SetSolve(bool value) = 0;
    virtual void SetADISolver(bool value) = 0;
    virtual void SetGDS(const QString &text) = 0;
    virtual void SetURF(const QString &text) = 0;
    virtual void SetSOR(const QString &text) = 0;
    virtual void SetSNOR(const QString &text) = 0;
    virtual void SetNSW(const QString &text) = 0;
    virtual void AssignFrom(IInterface *source) = 0;
    virtual void Save() = 0;
    virtual void Load() = 0;

protected:
    ~IVarProperty() override = default;
};
RAVO_REGISTER_INTERFACE(IVarProperty);

constexpr int kVarPropertyCount = 6;
constexpr int kOutputFlagCount = 8;

class INumericProperties : public virtual IRavoModule {
public:
    static constexpr TGUID IID = TGUID::FromString("{8E1C5A27-4B93-4F0D-A6E2-19C7D54B0F38}");
    virtual QString GetVeloXIni() = 0;
    virtual QString GetVeloYIni() = 0;
    virtual QString GetTimestep() = 0;
    virtual QString GetTimestepFile() = 0;
    virtual bool GetConstTimestep() = 0;
    virtual QString GetMaxIt() = 0;
    // The effective number of time steps as decimal text: the typed count,
    // or with repeat counts the sum of the count file (8760 without it).
    virtual QString GetTimestepCount() = 0;
    virtual QString GetTimestepFileCount() = 0;
    virtual bool GetConstTimestepCount() = 0;
    virtual QString GetConvergenceCrit() = 0;
    virtual IVarProperty *GetVarProperty(int index) = 0;
    virtual int GetVarPropertyCount() = 0;
    // False for an index outside 0 .. 7.
    virtual bool GetOutputFlag(int index) = 0;
    virtual bool GetHasHeatOfEvaporation() = 0;
    virtual bool GetHasHeatOfFusion() = 0;
    virtual bool GetHasCapillaryConduction() = 0;
    virtual bool GetNaturalConvection() = 0;
    virtual QString GetGravityX() = 0;
    virtual QString GetGravityY() = 0;
    virtual TDateTime GetStartDate() = 0;
    virtual bool GetATSCEnabled() = 0;
    virtual std::int32_t GetATSCSteps() = 0;
    virtual std::int32_t GetATSCMaxStage() = 0;
    virtual std::int32_t GetIterMod() = 0;
    virtual QString GetR0() = 0;
    virtual QString GetThetaInitialFile() = 0;
    virtual QString GetPhiInitialFile() = 0;
    virtual std::int32_t GetIniPhiType() = 0;
    virtual void SetVeloXIni(const QString &text) = 0;
    virtual void SetVeloYIni(const QString &text) = 0;
    virtual void SetTimestep(const QString &text) = 0;
    virtual void SetConstTimestep(bool value) = 0;
    virtual void SetTimestepFile(const QString &name) = 0;
    virtual void SetMaxIt(const QString &text) = 0;
    // Stored only while ConstTimestepCount is set.
    virtual void SetTimestepCount(const QString &text) = 0;
    virtual void SetConstTimestepCount(bool value) = 0;
    virtual void SetTimestepFileCount(const QString &name) = 0;
    virtual void SetConvergenceCrit(const QString &text) = 0;
    // Ignored for an index outside 0 .. 7.
    virtual void SetOutputFlag(int index, bool value) = 0;
    virtual void SetHasHeatOfFusion(bool value) = 0;
    virtual void SetHasHeatOfEvaporation(bool value) = 0;
    virtual void SetHasCapillaryConduction(bool value) = 0;
    virtual void SetNaturalConvection(bool value) = 0;
    virtual void SetGravityX(const QString &text) = 0;
    virtual void SetGravityY(const QString &text) = 0;
    virtual void SetStartDate(TDateTime value) = 0;
    virtual void SetATSCEnabled(bool value) = 0;
    virtual void SetATSCSteps(std::int32_t value) = 0;
    virtual void SetATSCMaxStage(std::int32_t value) = 0;
    // Ignored unless greater than 0.
    virtual void SetIterMod(std::int32_t value) = 0;
    virtual void SetR0(const QString &text) = 0;
    virtual void SetThetaInitialFile(const QString &name) = 0;
    virtual void SetPhiInitialFile(const QString &name) = 0;
    virtual void SetIniPhiType(std::int32_t value) = 0;
    virtual void Save() = 0;
    virtual void Load() = 0;

protected:
    ~INumericProperties() override = default;
};
RAVO_REGISTER_INTERFACE(INumericProperties);

// The solver settings of one variable.
class TVarProperty : public TIObj, public virtual IVarProperty {
public:
    TVarProperty();

    QString GetVariableName() override { return VariableName; }
    bool GetSolve() override { return Solve; }
    bool GetADISolver() override { return ADISolver; }
    QString GetGDS() override { return GDS; }
    QString GetURF() override { return URF; }
    QString GetSOR() override { return SOR; }
    QString GetSNOR() override { return SNOR; }
    QString GetNSW() override { return NSW; }
    void SetSolve(bool value) override { Solve = value; }
    void SetADISolver(bool value) override { ADISolver = value; }
    void SetGDS(const QString &text) override { GDS = text; }
    void SetURF(const QString &text) override { URF = text; }
    void SetSOR(const QString &text) override { SOR = text; }
    void SetSNOR(const QString &text) override { SNOR = text; }
    void SetNSW(const QString &text) override { NSW = text; }
    // Name, Solve, GDS, URF, SOR and NSW of another variable; SNOR and the
    // ADI switch stay.
    void AssignFrom(IInterface *source) override;
    void Save() override { TObj::Save(); }
    void Load() override { TObj::Load(); }

    QString VariableName = QStringLiteral("dependent variable");
    QString GDS = QStringLiteral("0");
    QString URF = QStringLiteral("0.75");
    QString SOR = QStringLiteral("0.2");
    QString SNOR = QStringLiteral("1");
    QString NSW = QStringLiteral("1");
    bool Solve = true;
    bool ADISolver = false;
};

// Told the rational-interpolation switch (variable 5's ADI switch) of the
// storage tables whenever it is set up: at creation, after a load that finds
// the solver settings, and by the parameters dialog.  The program installs
// the Java bridge's SetRatC2 here; none by default.
using TRatC2Hook = std::function<void(bool value)>;
void SetRatC2Hook(TRatC2Hook hook);
void NotifyRatC2(bool value);

class TNumericProperty : public TIObj, public virtual INumericProperties {
public:
    TNumericProperty();

    // The time stepping, iteration controls, solver settings and initial
    // files of another parameter set (see the .cpp for what is kept).
    void AssignFrom(IInterface *source) override;
    std::int32_t GetLink() override { return TIObj::GetLink(); }

    QString GetVeloXIni() override { return VeloXIni; }
    QString GetVeloYIni() override { return VeloYIni; }
    QString GetTimestep() override { return Timestep; }
    QString GetTimestepFile() override { return TimestepFile; }
    bool GetConstTimestep() override { return ConstTimestep; }
    QString GetMaxIt() override { return MaxIt; }
    QString GetTimestepCount() override;
    QString GetTimestepFileCount() override { return TimestepFileCount; }
    bool GetConstTimestepCount() override { return ConstTimestepCount; }
    QString GetConvergenceCrit() override { return ConvergenceCrit; }
    IVarProperty *GetVarProperty(int index) override;
    int GetVarPropertyCount() override { return kVarPropertyCount; }
    bool GetOutputFlag(int index) override;
    bool GetHasHeatOfEvaporation() override { return HasHeatOfEvaporation; }
    bool GetHasHeatOfFusion() override { return HasHeatOfFusion; }
    bool GetHasCapillaryConduction() override { return HasCapillaryConduction; }
    bool GetNaturalConvection() override { return NaturalConvection; }
    QString GetGravityX() override { return GravityX; }
    QString GetGravityY() override { return GravityY; }
    TDateTime GetStartDate() override { return StartDate; }
    bool GetATSCEnabled() override { return ATSCEnabled; }
    std::int32_t GetATSCSteps() override { return ATSCSteps; }
    std::int32_t GetATSCMaxStage() override { return ATSCMaxStage; }
    std::int32_t GetIterMod() override { return IterMod; }
    QString GetR0() override { return R0; }
    QString GetThetaInitialFile() override { return ThetaInitialFile; }
    QString GetPhiInitialFile() override { return PhiInitialFile; }
    std::int32_t GetIniPhiType() override { return IniPhiType; }
    void SetVeloXIni(const QString &text) override { VeloXIni = text; }
    void SetVeloYIni(const QString &text) override { VeloYIni = text; }
    void SetTimestep(const QString &text) override { Timestep = text; }
    void SetConstTimestep(bool value) override { ConstTimestep = value; }
    void SetTimestepFile(const QString &name) override { TimestepFile = name; }
    void SetMaxIt(const QString &text) override { MaxIt = text; }
    void SetTimestepCount(const QString &text) override;
    void SetConstTimestepCount(bool value) override { ConstTimestepCount = value; }
    void SetTimestepFileCount(const QString &name) override { TimestepFileCount = name; }
    void SetConvergenceCrit(const QString &text) override { ConvergenceCrit = text; }
    void SetOutputFlag(int index, bool value) override;
    void SetHasHeatOfFusion(bool value) override { HasHeatOfFusion = value; }
    void SetHasHeatOfEvaporation(bool value) override { HasHeatOfEvaporation = value; }
    void SetHasCapillaryConduction(bool value) override { HasCapillaryConduction = value; }
    void SetNaturalConvection(bool value) override { NaturalConvection = value; }
    void SetGravityX(const QString &text) override { GravityX = text; }
    void SetGravityY(const QString &text) override { GravityY = text; }
    void SetStartDate(TDateTime value) override { StartDate = value; }
    void SetATSCEnabled(bool value) override { ATSCEnabled = value; }
    void SetATSCSteps(std::int32_t value) override { ATSCSteps = value; }
    void SetATSCMaxStage(std::int32_t value) override { ATSCMaxStage = value; }
    void SetIterMod(std::int32_t value) override;
    void SetR0(const QString &text) override { R0 = text; }
    void SetThetaInitialFile(const QString &name) override { ThetaInitialFile = name; }
    void SetPhiInitialFile(const QString &name) override { PhiInitialFile = name; }
    void SetIniPhiType(std::int32_t value) override { IniPhiType = value; }
    // Section "Numeric" with "Solver" and "Property1" .. "Property6".
    void Save() override;
    // Nothing is read without a "Numeric" section; missing variable sections
    // keep their values.
    void Load() override;

    QString Timestep = QStringLiteral("3600");
    QString TimestepFile;
    QString TimestepCount = QStringLiteral("8760");
    QString TimestepFileCount;
    QString ConvergenceCrit = QStringLiteral("1E-6");
    QString MaxIt = QStringLiteral("1.5E3");
    QString GravityX = QStringLiteral("0");
    QString GravityY = QStringLiteral("-1");
    QString VeloXIni;
    QString VeloYIni;
    QString R0 = QStringLiteral("-1");
    QString ThetaInitialFile;
    QString PhiInitialFile;
    bool ConstTimestep = true;
    bool ConstTimestepCount = true;
    bool ATSCEnabled = false;
    TDateTime StartDate = 0;
    std::array<bool, kOutputFlagCount> OutputFlags{true, true, true, true, false, false, false, false};
    bool HasHeatOfEvaporation = true;
    bool HasHeatOfFusion = true;
    bool HasCapillaryConduction = true;
    bool NaturalConvection = false;
    std::int32_t ATSCSteps = 3;
    std::int32_t ATSCMaxStage = 5;
    std::int32_t IterMod = 10;
    std::int32_t IniPhiType = 0;
    std::array<IPtr<TVarProperty>, kVarPropertyCount> Variables;
};

// 1 October, 00:00, of the year of `now`, or of the year before when `now`
// lies before October.
TDateTime DefaultStartDate(TDateTime now);
// An integer; else a number within 1e-5 of one; else the integer of the
// leading digits (0 without any).
std::int32_t StrToIntTolerant(const QString &text);

} // namespace ravo
