// The data of one building material: descriptive fields, the flags that
// decide whether the user may edit it, its scalar properties as quantity
// values (texts in SI, water contents related to volume), its seven material
// functions and a list of default layer thicknesses.  It checks itself
// (never raising: the problems come back as text) and reads and writes
// itself as a binary record and as an XML element.
//
// Binary record (little-endian; texts as 16-bit length and UTF-8 bytes):
//   version 2 (16-bit; versions 1 and 2 are read), DbID (32-bit), the
//   display name, Info, the packed flags (byte), MaterialType, Color
//   (32-bit each), the value texts of BulkDensity, Porosity, HeatCapacity,
//   ThermalConductivityDry, DiffusionResistanceDry, ReferenceWaterContent,
//   AdditionalPointRH, AdditionalPointWaterContent, FreeWaterSaturation,
//   WaterAbsorptionCoefficient, DryingFactor, ConductivitySupplement,
//   TypicalBuiltInMoisture, ExtraWaterContent and Thickness, the stream
//   forms of the functions of types 0 to 4, the default thicknesses as a
//   tabulated function, and (version 2) NoMoistureTransport as a byte.
//
// XML element: attributes version and dbID; children Name, Info, Flags,
// Type, Color ("$" and hexadecimal), Func6ReadOnlyIndex, IsProduct,
// ManufacturerID, ProductWebLink, DateDB, UpdateDB, IsLocked,
// NoMoistureTransport, Scalars (Count 15; Scalar id/name/unit/value for the
// ids 1 to 15), Functions (Function id = type + 1, name, version 1 with
// Generated, GenerationMode and Items: count, version 2, xunit, yunit and
// Item index/x/y) and DefaultThickness (Thickness texts).  Read back under an
// element named "Material" function ids count from 1, under any other name
// (the older "Data") from 0.
#pragma once

#include "TMaterialFunction.h"
#include "TPQ.h"
#include "TPQDiff.h"
#include "TPQWaterContent.h"

#include <QIODevice>
#include <QStringList>

#include <array>
#include <cstdint>

namespace ravo {

class TXMLNode;

struct TMaterialFlags {
    bool ReadOnly = false;   // bit 0
    bool Protected = false;  // bit 1
    bool UserCopy = true;    // bit 2
    bool Editable = false;   // bit 3
};

class TMaterial {
public:
    // Every quantity and function is registered in the process-wide lists
    // when registerIt is set.
    explicit TMaterial(bool registerIt = false);
    TMaterial(const TMaterial &) = delete;
    TMaterial &operator=(const TMaterial &) = delete;

    // The problems, one line each followed by CR LF; an empty text when
    // there are none.  With a target list the problems are appended to it
    // under the heading DisplayName + ":" (after an empty line when the list
    // already holds lines).  Sets Wmax and the parameters of the generated
    // functions.
    QString Check(QStringList *target = nullptr);

    // Name with "*" in front while the material is the user's unlocked copy.
    QString DisplayName() const;
    // Stores the text with every "*" removed.
    void SetName(const QString &text);
    bool IsLocked() const { return !Flags.Editable || Flags.ReadOnly; }
    bool IsPristine() const { return !Flags.Editable && !Flags.Protected && !Flags.ReadOnly; }
    // Locked: not editable.  Unlocked and pristine: the user's own copy
    // (DbID 0, editable).  Otherwise nothing changes.
    void SetLocked(bool locked);
    void SetReadOnly(bool flag) { Flags.ReadOnly = flag; }
    void SetProtected(bool flag) { Flags.Protected = flag; }
    void SetEditable(bool flag) { Flags.Editable = flag; }
    void SetDbID(std::int32_t id) { DbID = id; }
    std::uint8_t GetFlags() const;
    void SetFlags(std::uint8_t flags);
    // Switching on keeps the dry diffusion resistance factor aside,
    // switching off takes it back.
    void SetNoMoistureTransport(bool flag);
    TPQDiff &DiffusionResistance() { return DiffusionResistanceDry; }

    // Raise EFileError or EFilerError; a record of an unknown version is
    // skipped after its version word.  Reading ends with Check.
    void LoadFromStream(QIODevice &stream);
    void SaveToStream(QIODevice &stream) const;
    // Raises EConvertError for an integer element that is not an integer.
    // Ends with Check.
    void ReadXML(const TXMLNode &element);
    void WriteXML(TXMLNode &element, int version) const;

    std::int32_t DbID = 0;
    QString Name = QStringLiteral("Material");
    QString Info;
    TMaterialFlags Flags;
    std::int32_t MaterialType = 0;
    std::int32_t Color = 0x808080;  // red in the low byte
    std::int32_t Func6ReadOnlyIndex = 0;
    bool IsProduct = false;
    std::int32_t ManufacturerID = 0;
    QString ProductWebLink;
    QString DateDB;
    QString UpdateDB;
    bool NoMoistureTransport = false;
    double Wmax = 0;  // maximum water content [kg/m³], 1000 x porosity, set by Check

    TPQ BulkDensity;
    TPQ Porosity;
    TPQ HeatCapacity;
    TPQ ThermalConductivityDry;
    TPQDiff DiffusionResistanceDry;
    TPQWaterContent ReferenceWaterContent;  // w80
    TPQ AdditionalPointRH;
    TPQWaterContent AdditionalPointWaterContent;
    TPQWaterContent FreeWaterSaturation;    // wf
    TPQ WaterAbsorptionCoefficient;         // A
    TPQ DryingFactor;
    TPQ ConductivitySupplement;
    TPQWaterContent TypicalBuiltInMoisture;
    TPQ ConductivitySupplementTE;
    TPQ Thickness;
    TPQWaterContent ExtraWaterContent;
    TPQDiff DiffusionResistanceBackup;

    TMoistureStorageFunction MoistureStorage;
    TTransportCoefSuction Suction;
    TTransportCoefRedistribution Redistribution;
    TThermalConductivityFunction Conductivity;
    TDiffusionResistanceFunction DiffusionResistanceFunction;
    TThermalConductivityTEFunction ConductivityTE;
    TEnthalpyFunction Enthalpy;
    std::array<TMaterialFunction *, kMaterialFunctionCount> Functions;
    // The x text of each point is one default layer thickness.
    TFunction DefaultThickness;
};

// The value text of a quantity in SI (water contents related to volume,
// resistance form) and setting it from such a text.
QString ScalarText(const TPQ &quantity);
void SetScalarText(TPQ &quantity, const QString &text);
// The value in SI; true when it is a number within the quantity's range,
// otherwise range holds the range text.
bool ScalarValue(const TPQ &quantity, double &value, QString &range);

} // namespace ravo
