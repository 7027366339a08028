// The pump interface of the material databases and its transfer records.
//
// Every database taking part in a pump (the Access readers of each version,
// their SQLite stand-ins and the SQLite user database) is one IDBMapPump: it
// delivers its content as arrays of these records and pulls another
// database's content into itself with PumpFrom.  Physical quantities and
// function points travel as the texts their fields show; an empty text
// stands for NULL.  Texts are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ravo::accessdb {

class ITransReporter;

// The name of a catalogue or data source in one language.
struct LanName {
    std::int32_t Language_Nr = 0;
    std::string Name;
};
using LanNameArray = std::vector<LanName>;

// One data source, material catalogue or construction catalogue.
struct DS {
    std::int32_t Datasource_Nr = 0;
    std::int32_t Catalogue_Nr = 0;
    std::int32_t Catalogue_Nr_Parent = 0;
    std::string Internet_address;
    bool Ver_0 = false, Ver_1 = false, Ver_2 = false, Ver_4 = false;
    bool Ravo_2D = false;
    LanNameArray Names;
};
using DSArray = std::vector<DS>;

// One point of a material function.
struct Func {
    std::int32_t Function_Nr = 0;
    std::string Value_X;
    std::string Value_Y;
};

// Name and description in one language.
struct Mat_Lan {
    std::int32_t Language_Nr = 0;
    std::string Name;
    std::string Info_Text;
};

struct TMaterial {
    std::int32_t Material_Nr = 0;
    std::vector<std::string> Thicknesses;
    std::string Bulk_Density;
    std::string Porosity;
    std::string Specific_Heat_Capacity_Dry;
    std::string Thermal_Conductivity_Dry;
    std::string Vapour_Diffusion_Resistance_Dry;
    std::string Additional_RH;
    std::string Additional_water_Content;
    std::string Reference_Water_Content;
    std::string Free_Water_Saturation;
    std::string Water_Absorption_Coefficient;
    std::string Thermal_Conductivity_Supplement;
    std::string Typical_Water_Content;
    std::string Drying_Factor;
    std::vector<Func> Functions;
    std::vector<std::int32_t> Catalogues;
    std::vector<bool> CatalogueRemapped;  // a writer's marks, one per catalogue
    std::vector<Mat_Lan> Names;
    std::int32_t Datasource_Nr = 0;
    std::int32_t Color = 0;
    bool Gener_F1 = false;
    std::int32_t Gener_Methode_F1 = 0;
    bool Gener_F2 = false;
    bool Gener_F3 = false;
    std::int32_t Gener_Methode_F23 = 0;
    bool Gener_F4 = false;
    bool Ver_0 = false, Ver_1 = false, Ver_2 = false, Ver_4 = false;
    bool Ravo_2D = false;
    std::int32_t Change_Nr = 0;
    bool Prog_M_Ravo = false;
    std::int32_t Kind = 0;
    bool Ravo_Mat = false;
    std::string Date;    // "yyyy-mm-dd" or empty
    std::string Update;  // "yyyy-mm-dd" or empty
    bool Gener_F6 = false;
    std::string Thermal_Conductivity_DesignValue;
    std::string Thermal_Conductivity_Supplement_T;
};
using MaterialArray = std::vector<TMaterial>;

// One layer of a construction.
struct ConstMat {
    std::int32_t Material_Nr = 0;
    std::int32_t Position_ = 0;
    std::string Thickness;
    bool Remapped = false;  // a writer's mark
};

struct TConstruction {
    std::int32_t Construction_Nr = 0;
    std::vector<ConstMat> Layers;
    std::vector<Mat_Lan> Names;
    std::vector<std::int32_t> Catalogues;
    std::vector<bool> CatalogueRemapped;  // a writer's marks, one per catalogue
    std::int32_t Datasource_Nr = 0;
    std::string Value;
    bool Ver_0 = false, Ver_1 = false, Ver_2 = false, Ver_4 = false;
    bool Ravo_2D = false;
    bool Frame_Construction = false;
};
using ConstructionArray = std::vector<TConstruction>;

// Progress in percent.
using TPumpProgressEvent = std::function<void(int)>;

class IDBMapPump;
using IDBMapPumpPtr = std::shared_ptr<IDBMapPump>;
using ITransReporterPtr = std::shared_ptr<ITransReporter>;

class IDBMapPump {
public:
    virtual ~IDBMapPump() = default;

    virtual void GetDataSources(DSArray &Items) = 0;
    // UserDefined: the rows of data source 0, else those of all others.
    virtual void GetMaterials(MaterialArray &Items, bool UserDefined) = 0;
    virtual void GetMaterialCatalogues(DSArray &Items, bool UserDefined) = 0;
    virtual void GetConstructions(ConstructionArray &Items, bool UserDefined) = 0;
    virtual void GetConstructionCatalogues(DSArray &Items, bool UserDefined) = 0;
    virtual std::int32_t GetStockNumber() = 0;
    virtual std::int32_t GetVersionNumber() = 0;
    // Writes the selected content of Source into this database; true when
    // the whole pump was committed.
    virtual bool PumpFrom(const IDBMapPumpPtr &Source, bool UpdateUserDefined, bool UpdateNotUserDefined,
                          bool DeleteUserDefined, const ITransReporterPtr &Reporter) = 0;
    virtual void SetOnProgress(TPumpProgressEvent Event) = 0;
    virtual void SetOnReadProgress(TPumpProgressEvent Event) = 0;
};

} // namespace ravo::accessdb
