// Version 24: material and construction catalogues form a hierarchy through
// the column Catalogue_Nr_Parent.  Catalogues are matched by their first name
// and their parent; the user catalogues written in one pump are renumbered
// and their parents translated from the source's keys to this database's.
#pragma once

#include "RavoDB23.h"

#include <set>
#include <utility>

namespace ravo::accessdb {

// Pairs of an old and a new catalogue key.
using IDArray = std::vector<std::pair<std::int32_t, std::int32_t>>;

class TRavoDB24 : public TRavoDB23 {
public:
    using TRavoDB23::TRavoDB23;

    bool PumpFrom(const IDBMapPumpPtr &Source, bool UpdateUserDefined, bool UpdateNotUserDefined,
                  bool DeleteUserDefined, const ITransReporterPtr &Reporter) override;
    bool FindMaterialCatalogue(const DS &Item, std::int32_t &Nr, std::int32_t &FoundDatasource) override;
    bool FindConstructionCatalogue(const DS &Item, std::int32_t &Nr, std::int32_t &FoundDatasource) override;
    void ReadConstructionCatalogueParent(const TTableRows &Rows, std::size_t Row, DS &Item) override;
    void ReadMaterialCatalogueParent(const TTableRows &Rows, std::size_t Row, DS &Item) override;
    void WriteMaterialCatalogueParent(std::vector<std::string> &Columns, std::vector<DbValue> &Values,
                                      const DS &Item) override;
    void WriteConstructionCatalogueParent(std::vector<std::string> &Columns, std::vector<DbValue> &Values,
                                          const DS &Item) override;
    void SetConstructionCatalogueNr(DS &Item, std::int32_t Nr) override;
    void SetMaterialCatalogueNr(DS &Item, std::int32_t Nr) override;
    void MatchedConstructionCatalogue(std::int32_t Old, std::int32_t Matched) override;
    void MatchedMaterialCatalogue(std::int32_t Old, std::int32_t Matched) override;
    void FixConstructionCatalogueParents() override;
    void FixMaterialCatalogueParents() override;

protected:
    // The user catalogues of one pump: how their keys changed, and the keys
    // of the rows written.
    struct TCatalogueMap {
        IDArray Map;
        std::set<std::int32_t> Written;
        void Clear()
        {
            Map.clear();
            Written.clear();
        }
    };
    TCatalogueMap ConstructionCatalogueMap;
    TCatalogueMap MaterialCatalogueMap;

private:
    bool FindCatalogue(const char *Table, const char *LanguageTable, const DS &Item, std::int32_t &Nr,
                       std::int32_t &FoundDatasource);
    void FixParents(const char *Table, const TCatalogueMap &Map);
    static void Renumber(TCatalogueMap &Map, DS &Item, std::int32_t Nr);
};

} // namespace ravo::accessdb
