// The material record: what the program sees of one material, over a
// TMaterial that holds its properties and functions.  The record adds an
// identity (a GUID text), a validity flag, a user mode, six options and the
// cached hatches, and reads and writes the material XML file and the older
// binary record.
//
// Material document: <RavoMaterial version="2" UnitSystem="0"> with the
// children ID, Valid ("TRUE"/"FALSE"), UserMode and the Material element
// (TMaterial::WriteXML, version 2); with a style sheet the instruction
// <?xml-stylesheet type="text/xsl" href="ravomaterial.xslt"?> follows the
// declaration.  Read: a root "Ravo-Material" (version 1 unless its "version"
// says otherwise: ID, Valid, UserMode and the material from "Data") or
// "RavoMaterial" (version 2: valid, the material from "Material").
//
// Older binary record (read only): version (16-bit, only 1 is read), the ID
// as a stream string, Valid (byte), an unused byte, UserMode (32-bit), the
// material body (TMaterial's record).  Every length is checked; a record cut
// short is a load error and leaves the record as it was.
#pragma once

#include "IListItem.h"
#include "MaterialInterface.h"
#include "TIObj.h"
#include "TMaterial.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace ravo {

class TXMLNode;

class TIMaterial : public TIObj, public virtual IMaterialProperties, public virtual IListItem {
public:
    // Over the given material (not owned), or over a material of its own
    // made editable by the user (SetLocked(false)).
    explicit TIMaterial(TMaterial *material = nullptr, std::int32_t userMode = 1);
    ~TIMaterial() override;

    // Takes ID, options, Valid, flags, type, NoMoistureTransport, the
    // thicknesses, name, database id, info, the quantities, the colour and
    // the functions of another material record; then checks the material.
    void AssignFrom(IInterface *source) override;
    void AssignKeepID(IInterface *source) override;

    // Operations the material assignments use.
    QString GetIDText() override { return ID; }
    QString GetDisplayName() override { return GetName(); }
    QString GetPorosityText() override { return GetPorosity(); }
    bool IsValid() override { return Valid; }
    bool GetNoMoistureTransport() override { return Material_->NoMoistureTransport; }
    std::uint8_t GetColorRed() override;
    std::uint8_t GetColorGreen() override;
    std::uint8_t GetColorBlue() override;
    // Name and info lengths, the functions' estimates and 40.
    int GetDataSize() override;
    IMaterialFunction *GetStorageFunction() override { return &Material_->MoistureStorage; }
    TPaletteBitmap *GetOwnHatchBitmap(int slot, const std::uint8_t *pattern) override;
    QString GetProblems() override { return Material_->Check(); }
    void FreeHatchBitmaps() override;

    std::int32_t GetDBID() override { return Material_->DbID; }
    QString GetID() override { return ID; }
    QString GetName() override { return Material_->DisplayName(); }
    void SetName(const QString &name) override { Material_->SetName(name); }
    std::int32_t GetTag() override { return -1; }
    void SetTag(std::int32_t) override {}
    QString GetInfo() override { return Material_->Info; }
    bool GetValid() override { return Valid; }
    void SetValid(bool valid) override;
    bool GetFlagBit(int bit) override;
    void SetFlagBit(int bit, bool value) override;
    std::int32_t GetMaterialType() override { return Material_->MaterialType; }
    void SetDBID(std::int32_t id) override { Material_->DbID = id; }
    void SetInfo(const QString &info) override { Material_->Info = info; }
    void SetMaterialType(std::int32_t type) override { Material_->MaterialType = type; }
    void SetNoMoistureTransport(bool value) override { Material_->SetNoMoistureTransport(value); }
    QString GetBulkDensity() override { return ScalarText(Material_->BulkDensity); }
    QString GetPorosity() override { return ScalarText(Material_->Porosity); }
    QString GetHeatCapacity() override { return ScalarText(Material_->HeatCapacity); }
    QString GetThermalConductivity() override { return ScalarText(Material_->ThermalConductivityDry); }
    QString GetDiffusionResistance() override;
    QString GetFreeWaterSaturation() override { return ScalarText(Material_->FreeWaterSaturation); }
    QString GetThickness() override { return ScalarText(Material_->Thickness); }
    QString GetReferenceRH() override;
    QString GetAdditionalPointRH() override { return ScalarText(Material_->AdditionalPointRH); }
    QString GetReferenceWaterContent() override { return ScalarText(Material_->ReferenceWaterContent); }
    QString GetAdditionalPointWaterContent() override { return ScalarText(Material_->AdditionalPointWaterContent); }
    QString GetWaterAbsorptionCoefficient() override { return ScalarText(Material_->WaterAbsorptionCoefficient); }
    QString GetConductivitySupplement() override { return ScalarText(Material_->ConductivitySupplement); }
    QString GetConductivityTempSupplement() override { return ScalarText(Material_->ConductivitySupplementTE); }
    QString GetBuiltInMoisture() override { return ScalarText(Material_->TypicalBuiltInMoisture); }
    QString GetWaterContentExtra() override { return ScalarText(Material_->ExtraWaterContent); }
    QString GetDryingFactor() override { return ScalarText(Material_->DryingFactor); }
    void SetBulkDensity(const QString &text) override { SetScalarText(Material_->BulkDensity, text); }
    void SetPorosity(const QString &text) override { SetScalarText(Material_->Porosity, text); }
    void SetHeatCapacity(const QString &text) override { SetScalarText(Material_->HeatCapacity, text); }
    void SetThermalConductivity(const QString &text) override { SetScalarText(Material_->ThermalConductivityDry, text); }
    void SetDiffusionResistance(const QString &text) override { SetScalarText(Material_->DiffusionResistanceDry, text); }
    void SetFreeWaterSaturation(const QString &text) override { SetScalarText(Material_->FreeWaterSaturation, text); }
    void SetThickness(const QString &text) override { SetScalarText(Material_->Thickness, text); }
    void SetAdditionalPointRH(const QString &text) override { SetScalarText(Material_->AdditionalPointRH, text); }
    void SetReferenceWaterContent(const QString &text) override { SetScalarText(Material_->ReferenceWaterContent, text); }
    void SetAdditionalPointWaterContent(const QString &text) override { SetScalarText(Material_->AdditionalPointWaterContent, text); }
    void SetWaterAbsorptionCoefficient(const QString &text) override { SetScalarText(Material_->WaterAbsorptionCoefficient, text); }
    void SetConductivitySupplement(const QString &text) override { SetScalarText(Material_->ConductivitySupplement, text); }
    void SetConductivityTempSupplement(const QString &text) override { SetScalarText(Material_->ConductivitySupplementTE, text); }
    void SetBuiltInMoisture(const QString &text) override { SetScalarText(Material_->TypicalBuiltInMoisture, text); }
    void SetWaterContentExtra(const QString &text) override { SetScalarText(Material_->ExtraWaterContent, text); }
    void SetDryingFactor(const QString &text) override { SetScalarText(Material_->DryingFactor, text); }
    void SetColorRed(std::uint8_t value) override { setColorComponent(0, value); }
    void SetColorGreen(std::uint8_t value) override { setColorComponent(1, value); }
    void SetColorBlue(std::uint8_t value) override { setColorComponent(2, value); }
    bool GetOption(int number) override;
    void SetOption(int number, bool value) override;
    std::int32_t GetUserMode() override { return UserMode; }
    int GetDefaultThicknessCount() override { return Material_->DefaultThickness.Count(); }
    QString GetDefaultThickness(int index) override;
    void SetDefaultThickness(int index, const QString &text) override;
    void SetDefaultThicknessCount(int count) override;
    IMaterialFunction *GetFunction(int index) override;
    IMaterialFunction *GetMoistureStorageFunction() override { return GetFunction(mfMoistureStorage); }
    IMaterialFunction *GetSuctionFunction() override { return GetFunction(mfSuction); }
    IMaterialFunction *GetRedistributionFunction() override { return GetFunction(mfRedistribution); }
    IMaterialFunction *GetConductivityFunction() override { return GetFunction(mfConductivity); }
    IMaterialFunction *GetDiffusionResistanceFunction() override { return GetFunction(mfDiffusionResistance); }
    IMaterialFunction *GetConductivityTempFunction() override { return GetFunction(mfConductivityTE); }
    IMaterialFunction *GetEnthalpyFunction() override { return GetFunction(mfEnthalpy); }
    TPaletteBitmap *GetHatchBitmap(bool flag, const std::uint8_t *pattern) override;
    void FreeBitmaps() override { FreeHatchBitmaps(); }
    QString GetErrors() override { return Material_->Check(); }
    QByteArray GetXMLText(bool withStyleSheet, QString *rootName = nullptr) override;
    // Raises EFilerError for text that is no XML document.
    void LoadFromXMLText(const QString &text) override;
    // Raises EFileError when the file cannot be read, EFilerError for a
    // damaged record (after telling the user "Could not load material %s").
    void LoadFromFile(const QString &fileName) override;
    QString SaveToFolder(const QString &folder, bool overwrite) override;
    TObj *GetObject() override { return this; }

    TMaterial *GetMaterial() const { return Material_; }

    QString ID;
    bool Valid = false;
    std::int32_t UserMode;
    std::array<bool, 6> Options{};
    // The cached hatches of the two flag values.
    std::array<std::unique_ptr<TPaletteBitmap>, 2> Hatches;

private:
    void setColorComponent(int component, std::uint8_t value);
    // Reads a material document into this record.
    void readDocument(const TXMLNode &root);
    void readBinary(QIODevice &stream);
    // Every field of another record, its material's data included.
    void copyAllFrom(const TIMaterial &other);
    // Runs a load on a scratch copy of this record and takes the result only
    // when the load succeeds.
    void loadThroughCopy(const std::function<void(TIMaterial &scratch)> &load);

    TMaterial *Material_;
    bool OwnsMaterial_;
};

// A new record over a material of its own, user mode 1.
IPtr<IMaterialProperties> NewMaterialProperties();
// Installs NewMaterialProperties as the factory CreateMaterial (at start).
void InstallMaterialFactory();

// The current RGB value of a system colour of the class library (index in
// the low byte), as the defaults of the desktop give it.
std::int32_t SystemColorRGB(std::uint8_t index);

} // namespace ravo
