// The readers of the material databases of versions 9 and 12: material
// functions and quantities in the tables with the suffix "_0", the colour in
// three columns, a U_Value per construction.  They cannot be written to.
// The two versions differ only in how a quantity without value is stored
// (QuantityText).
#pragma once

#include "AbstractRavoMDB.h"

namespace ravo::accessdb {

class TTableRows;

class TRavoDB0912 : public TAbstractRavoMDB {
public:
    using TAbstractRavoMDB::TAbstractRavoMDB;

    void GetDataSources(DSArray &Items) override;
    void GetMaterials(MaterialArray &Items, bool UserDefined) override;
    void GetMaterialCatalogues(DSArray &Items, bool UserDefined) override;
    void GetConstructions(ConstructionArray &Items, bool UserDefined) override;
    void GetConstructionCatalogues(DSArray &Items, bool UserDefined) override;
    // 0, without reading the database.
    std::int32_t GetStockNumber() override { return 0; }
    // Raises ENotSupported "Error #05: ...": these versions are not written.
    bool PumpFrom(const IDBMapPumpPtr &Source, bool UpdateUserDefined, bool UpdateNotUserDefined,
                  bool DeleteUserDefined, const ITransReporterPtr &Reporter) override;
    void SetOnProgress(TPumpProgressEvent Event) override { OnProgress = std::move(Event); }
    void SetOnReadProgress(TPumpProgressEvent Event) override { OnProgress = std::move(Event); }

protected:
    // The text of a quantity that may be without value; empty when it has
    // none.  forceText: taken as text whatever it holds (version 9's
    // supplement of a material with Gener_F4).
    virtual std::string QuantityText(const TTableRows &rows, std::size_t row, const char *column,
                                     bool forceText) = 0;

    TPumpProgressEvent OnProgress;
};

} // namespace ravo::accessdb
