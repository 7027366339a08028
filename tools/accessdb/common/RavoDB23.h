// The material database of version 23: reader and writer.
//
// As a source it delivers its rows like the older versions, from the tables
// of version 23 (optional columns Kind, Gener_F6, Date, Update,
// Thermal_Conductivity_Supplement_T and Thermal_Conductivity_DesignValue).
// As a destination, PumpFrom deletes the selected part of its own data and
// writes the data sources, the shipped data and the user's data of a source
// inside one transaction: shipped rows keep their keys, user rows get new
// negative keys and every reference to them is translated; name clashes get
// "_USERDEFINED"; every written record gets a name in each language of this
// database.  Only an SQLite stand-in can be written; an Access file is
// refused.
//
// Versions 24 and 25 derive from this class and add the catalogue hierarchy
// through the parent operations, which do nothing here.
#pragma once

#include "AbstractRavoMDB.h"

#include <QString>

namespace ravo::accessdb {

class TRavoDB23 : public TAbstractRavoMDB {
public:
    // Connects and reads the languages of the database (table Language_).
    explicit TRavoDB23(const std::string &FileName, DbOpenMode Mode = DbOpenMode::ReadOnly);
    explicit TRavoDB23(std::unique_ptr<DbBackend> Backend);

    void GetDataSources(DSArray &Items) override;
    void GetMaterials(MaterialArray &Items, bool UserDefined) override;
    void GetMaterialCatalogues(DSArray &Items, bool UserDefined) override;
    void GetConstructions(ConstructionArray &Items, bool UserDefined) override;
    void GetConstructionCatalogues(DSArray &Items, bool UserDefined) override;
    bool PumpFrom(const IDBMapPumpPtr &Source, bool UpdateUserDefined, bool UpdateNotUserDefined,
                  bool DeleteUserDefined, const ITransReporterPtr &Reporter) override;
    void SetOnProgress(TPumpProgressEvent Event) override { OnProgress = std::move(Event); }
    void SetOnReadProgress(TPumpProgressEvent Event) override { OnReadProgress = std::move(Event); }

    const std::vector<std::int32_t> &GetLanguages() const { return Languages; }

    // Destination lookup of a catalogue by name: true when found, with the
    // key in Nr and its data source in FoundDatasource.
    virtual bool FindMaterialCatalogue(const DS &Item, std::int32_t &Nr, std::int32_t &FoundDatasource);
    virtual bool FindConstructionCatalogue(const DS &Item, std::int32_t &Nr, std::int32_t &FoundDatasource);
    virtual void WriteMaterial(const TMaterial &Item);

    // The hooks of the catalogue hierarchy.
    virtual void ReadConstructionCatalogueParent(const TTableRows &, std::size_t, DS &) {}
    virtual void ReadMaterialCatalogueParent(const TTableRows &, std::size_t, DS &) {}
    virtual void WriteMaterialCatalogueParent(std::vector<std::string> &, std::vector<DbValue> &, const DS &) {}
    virtual void WriteConstructionCatalogueParent(std::vector<std::string> &, std::vector<DbValue> &, const DS &) {}
    virtual void SetConstructionCatalogueNr(DS &Item, std::int32_t Nr) { Item.Catalogue_Nr = Nr; }
    virtual void SetMaterialCatalogueNr(DS &Item, std::int32_t Nr) { Item.Catalogue_Nr = Nr; }
    // The pump also keeps a user catalogue that it matched to one of this
    // database's: its key in the source and the key it was matched to.
    virtual void MatchedConstructionCatalogue(std::int32_t, std::int32_t) {}
    virtual void MatchedMaterialCatalogue(std::int32_t, std::int32_t) {}
    virtual void FixConstructionCatalogueParents() {}
    virtual void FixMaterialCatalogueParents() {}

protected:
    void WriteDataSource(const DS &Item);
    void WriteCatalogue(const DS &Item, bool Material);
    void WriteMaterialCatalogue(const DS &Item);
    void WriteConstructionCatalogue(const DS &Item);
    void WriteConstruction(const TConstruction &Item);
    bool FindMaterial(const TMaterial &Item, std::int32_t &Nr, std::int32_t &FoundDatasource, bool AllMaterials);
    bool FindConstruction(const TConstruction &Item, std::int32_t &Nr, std::int32_t &FoundDatasource);
    static void RemapMaterialCatalogueNr(std::int32_t Old, std::int32_t New, MaterialArray &Materials);
    static void RemapConstructionCatalogueNr(std::int32_t Old, std::int32_t New, ConstructionArray &Constructions);
    static void RemapMaterialNr(std::int32_t Old, std::int32_t New, ConstructionArray &Constructions);
    bool MarkLanguage(std::int32_t LanguageNr);
    void DeleteAll();
    void DeleteNotUserDefined();
    void DeleteUserDefined();
    void SetStockNumber(std::int32_t Stock);
    void ReportProgress(int Percent);

    // Finding by name in a language table: the first row whose Name equals
    // one of Names (compared as Access compares texts), with the data source
    // of its main row.  KeyFilter is added to the condition.
    bool FindByName(const char *LanguageTable, const char *MainTable, const char *Key,
                    const std::vector<std::string> &Names, const char *KeyFilter, std::int32_t &Nr,
                    std::int32_t &FoundDatasource);
    // Appends "_USERDEFINED" to every name of the row with key Nr in the
    // language table; the new first name.
    std::string ExtendNames(const char *LanguageTable, const char *Key, std::int32_t Nr);
    // The name rows of a record and the names of the languages it lacks.
    void WriteNames(const char *Table, const char *Key, std::int32_t Nr, const std::vector<Mat_Lan> &Names,
                    bool WithInfo, std::int32_t Datasource_Nr, const std::string &FallbackName);
    // A quantity text as the number it stands for; NULL for an empty text.
    static DbValue NumberValue(const std::string &Text, const char *Table, const char *Column);

    TPumpProgressEvent OnProgress;
    TPumpProgressEvent OnReadProgress;
    std::vector<std::int32_t> Languages;
    std::vector<bool> LanguageMissing;
    double StepWeight = 0;
    int Accumulated = 0;
};

} // namespace ravo::accessdb
