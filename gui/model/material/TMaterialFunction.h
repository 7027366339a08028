// The seven material functions of a material: tabulated curves of text
// points, five of which can instead be generated from the scalar parameters
// of their material by a fixed formula and sampled on a fixed grid.
//
//   type  class                            x                    y
//   0     TMoistureStorageFunction         relative humidity    water content [kg/m³]
//   1     TTransportCoefSuction            water content        liquid transport coefficient [m²/s]
//   2     TTransportCoefRedistribution     water content        liquid transport coefficient [m²/s]
//   3     TThermalConductivityFunction     water content        thermal conductivity [W/(m K)]
//   4     TDiffusionResistanceFunction     relative humidity    vapour diffusion resistance factor [-]
//   5     TThermalConductivityTEFunction   temperature [°C]     thermal conductivity [W/(m K)]
//   6     TEnthalpyFunction                temperature [°C]     enthalpy [J/kg]
//
// The parameters of a generated function are copied from the material by its
// check (CheckParameters); Approximate and Value use the copies of the last
// check.  Checks never raise: they return message texts.  Evaluating a point
// text that is no number raises "string conversion %s->%f".
#pragma once

#include "Interface.h"
#include "TFunction.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace ravo {

class TMaterial;

constexpr int kMaterialFunctionCount = 7;
enum TMaterialFunctionType {
    mfMoistureStorage = 0,
    mfSuction = 1,
    mfRedistribution = 2,
    mfConductivity = 3,
    mfDiffusionResistance = 4,
    mfConductivityTE = 5,
    mfEnthalpy = 6,
};

// The largest relative humidity the system models, where the storage
// function reaches the material's maximum water content.
constexpr double kMaxRelativeHumidity = 1.01;

// A material function as the rest of the program reads and edits it.  It is
// not reference-counted: the material owns its functions.
class IMaterialFunction : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{9CC67FC2-FFF8-4E70-B9FA-3A362EC41BFD}");
    // The point list: GetCount is the number of abscissae (GridCount).
    virtual int GetCount() = 0;
    // Appends empty points or removes points from the end.
    virtual void SetCount(int count) = 0;
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Exchange(int index1, int index2) = 0;

    virtual std::int32_t GetKind() = 0;
    virtual bool GetGenerated() = 0;
    virtual std::int32_t GetGenerationMode() = 0;
    // The texts of point i; empty outside the points.
    virtual QString GetYText(int index) = 0;
    virtual QString GetXText(int index) = 0;
    virtual double Value(double x) = 0;
    virtual double GridX(int index) = 0;
    virtual double InverseValue(double y) = 0;
    virtual int DataSize() = 0;
    // Replace one coordinate of point i (nothing outside the points).
    virtual void SetYText(int index, const QString &text) = 0;
    virtual void SetXText(int index, const QString &text) = 0;
    virtual void SetGenerated(bool generated) = 0;
    virtual void SetGenerationMode(std::int32_t mode) = 0;
    virtual void SetKind(std::int32_t kind) = 0;
    // Copies the points (as many as the source's GetCount, taken with its
    // Generated flag off), Generated and GenerationMode; an absent source
    // leaves the function empty.
    virtual void AssignFrom(IMaterialFunction *source) = 0;
    // Sets Generated; answers -1.
    virtual std::int32_t MarkGenerated() = 0;

protected:
    ~IMaterialFunction() override = default;
};
RAVO_REGISTER_INTERFACE(IMaterialFunction);

// Indexed by function type: "Moisture Storage Function", then "~, Suction",
// "~, Redistribution", "~, moisture-dependent" (twice), "~,
// temperature-dependent" and "Enthalpy, temperature-dependent", with "~"
// replaced once by the quantity names (Liquid Transport Coefficient, Thermal
// Conductivity, Water Vapour Diffusion Resistance Factor).
const std::array<QString, kMaterialFunctionCount> &MaterialFunctionNames();

// caption + separator + "out of Range" + " " + range: the message of a value
// outside its range.
QString OutOfRangeText(const QString &caption, const QString &separator, const QString &range);

class TMaterialFunction : public TFunction, public virtual IMaterialFunction {
public:
    ~TMaterialFunction() override = default;

    // The kind's formula at x; false when the parameters do not allow it.  y
    // is left NaN when the formula produces no value at all (a failing
    // formula may still produce one).
    virtual bool Approximate(double &y, double x) = 0;
    // Copies the kind's parameters from the material, checks them and fills
    // Grid where the kind has one; an empty message means valid.
    virtual void CheckParameters(QString &message) = 0;
    virtual int GridCount();
    virtual double GridX(int index) override;
    virtual double Value(double x) override;
    // Checks the whole function; notes that are not faults go to warnings
    // (which may be absent).
    virtual void Check(QStringList *warnings, QString &message) = 0;
    virtual double InverseValue(double y) override;

    // The first point outside the ranges of the kind's quantities: its
    // quantity's name and range text; the name "Invalid Input" when the
    // points are no numbers.  False when every point is in range or the kind
    // has no quantities.
    bool CheckPointRanges(QString &name, QString &range) const;

    // Version 1, Generated, GenerationMode, then the tabulated function.
    void SaveToStream(QIODevice &stream) const override;
    void LoadFromStream(QIODevice &stream) override;

    // IInterface: no reference count.
    std::int32_t QueryInterface(const TGUID &iid, void **obj) override;
    std::int32_t _AddRef() override { return -1; }
    std::int32_t _Release() override { return -1; }

    // IMaterialFunction
    int GetCount() override { return GridCount(); }
    void SetCount(int count) override;
    void Clear() override { TStringKurve::Clear(); }
    void Delete(int index) override { TStringKurve::Delete(index); }
    void Exchange(int index1, int index2) override;
    std::int32_t GetKind() override { return Kind; }
    bool GetGenerated() override { return Generated; }
    std::int32_t GetGenerationMode() override { return GenerationMode; }
    QString GetYText(int index) override { return GetSPoint(*this, index).y; }
    QString GetXText(int index) override { return GetSPoint(*this, index).x; }
    int DataSize() override { return Count() * 8; }
    void SetYText(int index, const QString &text) override;
    void SetXText(int index, const QString &text) override;
    void SetGenerated(bool generated) override { Generated = generated; }
    void SetGenerationMode(std::int32_t mode) override { GenerationMode = mode; }
    void SetKind(std::int32_t kind) override { Kind = kind; }
    void AssignFrom(IMaterialFunction *source) override;
    std::int32_t MarkGenerated() override;

    bool Generated = false;
    std::int32_t GenerationMode = 0;
    TMaterial *Material;  // not owned
    std::vector<double> Grid;

protected:
    TMaterialFunction(TMaterial *material, int kind, TPQ *quantity, bool registerIt);

    // TRealKurve::Assign succeeds: every point text is a number.
    bool PointsAreNumbers() const;
    // "Invalid Input" with the first point whose text is no number, counted
    // from 1 as the user counts, and what is wrong with it: "Invalid Input
    // (point 2: the y value is empty)".
    QString InvalidInputText() const;
    // The number in a point text.
    double PointX(int index) const;
    double PointY(int index) const;
    // Point 0 becomes (x, y); a function without points gets it.
    void SetFirstPoint(const QString &x, const QString &y);
    // The value of the tabulated function: bisection and linear
    // interpolation over the points, extrapolated along the end segments.
    double TableValue(double x) const;
    double GeneratedValue(double x);
    // The common tail of the checks: the points are numbers, x ascends
    // (named after the x quantity), and the last x is below the limit
    // (limit check skipped for NaN).
    bool CheckPointsAscending(const QString &xName, double lastXLimit, const QString &limitSeparator,
                              QString &message) const;
    // The message of CheckPointRanges, when a point is out of range.
    void ReportPointRanges(QString &message) const;
};

class TMoistureStorageFunction : public TMaterialFunction {
public:
    TMoistureStorageFunction(TMaterial *material, TPQ *bulkDensity, bool registerIt);
    bool Approximate(double &y, double x) override;
    void CheckParameters(QString &message) override;
    double Value(double x) override;
    void Check(QStringList *warnings, QString &message) override;
    double InverseValue(double y) override;

    // Parameters of the last check.
    double W80 = 0;
    double Wf = 0;
    double AdditionalRH = 0;
    double AdditionalW = 0;

private:
    bool ApproximateMode0(double &y, double x) const;
};

class TTransportCoefSuction : public TMaterialFunction {
public:
    TTransportCoefSuction(TMaterial *material, TPQ *bulkDensity, bool registerIt);
    bool Approximate(double &y, double x) override;
    void CheckParameters(QString &message) override;
    void Check(QStringList *warnings, QString &message) override;

    // Parameters of the last check.
    double W80 = 0;
    double Wf = 0;
    double A = 0;
    double DryingFactor = 0;

    // The mode-1 solve: the ratio of the coefficients at wf and below, and
    // the coefficient below wf.  False when it fails.
    bool SolveMode1(double &d0, double &dwf) const;

protected:
    TTransportCoefSuction(TMaterial *material, int kind, TPQ *bulkDensity, bool registerIt);

private:
    void checkParameters(QString &message, QStringList *warnings);
};

class TTransportCoefRedistribution : public TTransportCoefSuction {
public:
    TTransportCoefRedistribution(TMaterial *material, TPQ *bulkDensity, bool registerIt);
    bool Approximate(double &y, double x) override;
};

// A function whose first point is its material's dry value: the thermal
// conductivity by water content and the diffusion resistance factor.
class TDryValueFunction : public TMaterialFunction {
public:
    // At least 1.
    int GridCount() override;
    // The dry value of the last check while the function has no points.
    double Value(double x) override;

    double DryValue = 0;

protected:
    using TMaterialFunction::TMaterialFunction;
    // Reads the dry value; out of its range the message is the quantity's
    // and the answer false, else point 0 becomes ("0", its text).
    bool TakeDryValue(const TPQ &dry, int quantity, QString &message);
};

class TThermalConductivityFunction : public TDryValueFunction {
public:
    TThermalConductivityFunction(TMaterial *material, TPQ *bulkDensity, bool registerIt);
    bool Approximate(double &y, double x) override;
    void CheckParameters(QString &message) override;
    void Check(QStringList *warnings, QString &message) override;

    double Supplement = 0;
    double Porosity = 0;
    double BulkDensity = 1.0;
};

class TDiffusionResistanceFunction : public TDryValueFunction {
public:
    TDiffusionResistanceFunction(TMaterial *material, bool registerIt);
    bool Approximate(double &y, double x) override;
    void CheckParameters(QString &message) override;
    double GridX(int index) override;
    void Check(QStringList *warnings, QString &message) override;
};

class TThermalConductivityTEFunction : public TMaterialFunction {
public:
    TThermalConductivityTEFunction(TMaterial *material, bool registerIt);
    bool Approximate(double &y, double x) override;
    void CheckParameters(QString &message) override;
    void Check(QStringList *warnings, QString &message) override;

    double DryConductivity = 0;
    double TemperatureSupplement = 0;
};

class TEnthalpyFunction : public TMaterialFunction {
public:
    TEnthalpyFunction(TMaterial *material, bool registerIt);
    bool Approximate(double &y, double x) override;
    void CheckParameters(QString &message) override;
    void Check(QStringList *warnings, QString &message) override;
};

} // namespace ravo
