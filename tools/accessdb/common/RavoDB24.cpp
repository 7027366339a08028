/*
 * Matches catalogues, carries their parent column, and collects key changes while the inherited
 * pump runs. The material and construction variants are thin calls into shared helpers that differ
 * by table name or by map. The Set and Matched methods fill the two maps, and the Fix methods use
 * them to rewrite parent keys in the rows just written. The Fix methods therefore have to run
 * after the catalogues are written and before PumpFrom clears the maps.
 */
#include "RavoDB24.h"

#include "SqliteDatabase.h"

namespace ravo::accessdb {

bool TRavoDB24::PumpFrom(const IDBMapPumpPtr &Source, bool UpdateUserDefined, bool UpdateNotUserDefined,
                         bool DeleteUserDefined, const ITransReporterPtr &Reporter)
{
    // Cleared before as well as after: an exception from the inherited pump skips the clearing
    // below, and pairs left from that run would mistranslate parents in the next one.
    ConstructionCatalogueMap.Clear();
    MaterialCatalogueMap.Clear();
    const bool result = TRavoDB23::PumpFrom(Source, UpdateUserDefined, UpdateNotUserDefined, DeleteUserDefined, Reporter);
    ConstructionCatalogueMap.Clear();
    MaterialCatalogueMap.Clear();
    return result;
}

// The first name gives a number in the language table, and that number gives the data source and
// parent in the catalogue table. If only the parent differs the result is false, yet Nr and
// FoundDatasource then describe the catalogue that has the name. Without a matching name
// FoundDatasource stays as it was.
bool TRavoDB24::FindCatalogue(const char *Table, const char *LanguageTable, const DS &Item, std::int32_t &Nr,
                              std::int32_t &FoundDatasource)
{
    if (Item.Names.empty()) {
        Nr = 0;
        return false;
    }
    SqliteDatabase &db = Writer();
    const SqlRows named = db.query("SELECT \"Catalogue_Nr\" FROM " + quoteIdentifier(LanguageTable) +
                                       " WHERE \"Name\" = ? COLLATE ACCESSTEXT ORDER BY rowid LIMIT 1",
                                   {DbValue::text(Item.Names.front().Name)});
    if (named.rows.empty())
        return false;
    Nr = named.rows.front()[0].asInt32();
    const SqlRows catalogue = db.query("SELECT \"Datasource_Nr\", \"Catalogue_Nr_Parent\" FROM " +
                                           quoteIdentifier(Table) + " WHERE \"Catalogue_Nr\" = ? ORDER BY rowid LIMIT 1",
                                       {DbValue::integer(Nr)});
    if (catalogue.rows.empty()) {
        // A name row without its catalogue counts as one of the shipped data.
        FoundDatasource = -1;
        return false;
    }
    FoundDatasource = catalogue.rows.front()[0].asInt32();
    // A parent without value reads as 0, as the reader reads it.
    return catalogue.rows.front()[1].asInteger() == Item.Catalogue_Nr_Parent;
}

bool TRavoDB24::FindMaterialCatalogue(const DS &Item, std::int32_t &Nr, std::int32_t &FoundDatasource)
{
    return FindCatalogue("Materialcatalogue", "Materialcatalogue_Language", Item, Nr, FoundDatasource);
}

bool TRavoDB24::FindConstructionCatalogue(const DS &Item, std::int32_t &Nr, std::int32_t &FoundDatasource)
{
    return FindCatalogue("Constructioncatalogue", "Constructioncatalogue_Language", Item, Nr, FoundDatasource);
}

void TRavoDB24::ReadConstructionCatalogueParent(const TTableRows &Rows, std::size_t Row, DS &Item)
{
    // Without the column the item keeps the parent it had.
    if (Rows.HasColumn("Catalogue_Nr_Parent"))
        Item.Catalogue_Nr_Parent = Rows.Int(Row, "Catalogue_Nr_Parent");
}

void TRavoDB24::ReadMaterialCatalogueParent(const TTableRows &Rows, std::size_t Row, DS &Item)
{
    ReadConstructionCatalogueParent(Rows, Row, Item);
}

void TRavoDB24::WriteMaterialCatalogueParent(std::vector<std::string> &Columns, std::vector<DbValue> &Values,
                                             const DS &Item)
{
    Columns.emplace_back("Catalogue_Nr_Parent");
    Values.push_back(DbValue::integer(Item.Catalogue_Nr_Parent));
}

void TRavoDB24::WriteConstructionCatalogueParent(std::vector<std::string> &Columns, std::vector<DbValue> &Values,
                                                 const DS &Item)
{
    WriteMaterialCatalogueParent(Columns, Values, Item);
}

void TRavoDB24::Renumber(TCatalogueMap &Map, DS &Item, std::int32_t Nr)
{
    // A catalogue that keeps its key needs no pair, but the key still enters Written so that
    // FixParents looks at its parent. The old key has to be recorded before Item is overwritten:
    // -3 written as -7 leaves the pair (-3, -7).
    if (Nr != Item.Catalogue_Nr)
        Map.Map.emplace_back(Item.Catalogue_Nr, Nr);
    Map.Written.insert(Nr);
    Item.Catalogue_Nr = Nr;
}

void TRavoDB24::SetConstructionCatalogueNr(DS &Item, std::int32_t Nr)
{
    Renumber(ConstructionCatalogueMap, Item, Nr);
}

void TRavoDB24::SetMaterialCatalogueNr(DS &Item, std::int32_t Nr)
{
    Renumber(MaterialCatalogueMap, Item, Nr);
}

// A child of a user catalogue that was matched to one of this database's
// goes under the matched one.
void TRavoDB24::MatchedConstructionCatalogue(std::int32_t Old, std::int32_t Matched)
{
    if (Old != Matched)
        ConstructionCatalogueMap.Map.emplace_back(Old, Matched);
}

void TRavoDB24::MatchedMaterialCatalogue(std::int32_t Old, std::int32_t Matched)
{
    if (Old != Matched)
        MaterialCatalogueMap.Map.emplace_back(Old, Matched);
}

void TRavoDB24::FixParents(const char *Table, const TCatalogueMap &Map)
{
    SqliteDatabase &db = Writer();
    // Only the rows written in this pump carry keys of the source; the
    // user catalogues that were here before keep their parents.
    const SqlRows rows = db.query("SELECT \"Catalogue_Nr\", \"Catalogue_Nr_Parent\" FROM " + quoteIdentifier(Table) +
                                  " WHERE \"Catalogue_Nr\" < 0 ORDER BY rowid");
    // The rows were fetched before the first update, so each parent is translated once. With the
    // pairs (-3, -7) and (-7, -9), a child of -3 ends at -7 and is not carried on to -9.
    for (const auto &row : rows.rows) {
        const std::int32_t key = row[0].asInt32();
        if (!Map.Written.count(key))
            continue;
        const std::int64_t parent = row[1].asInteger();
        // The first fitting pair wins; a parent without one stays as written.
        for (const auto &[oldKey, newKey] : Map.Map)
            if (newKey < 0 && oldKey == parent) {
                db.exec("UPDATE " + quoteIdentifier(Table) + " SET \"Catalogue_Nr_Parent\" = ? WHERE \"Catalogue_Nr\" = ?",
                        {DbValue::integer(newKey), DbValue::integer(key)});
                break;
            }
    }
}

void TRavoDB24::FixConstructionCatalogueParents()
{
    FixParents("Constructioncatalogue", ConstructionCatalogueMap);
}

void TRavoDB24::FixMaterialCatalogueParents()
{
    FixParents("Materialcatalogue", MaterialCatalogueMap);
}

} // namespace ravo::accessdb
