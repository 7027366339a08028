/*
 * Follows a material write with a link row if the database has the link table, which the
 * constructor looks for once so that writes need not search the schema again.
 */
#include "RavoDB25.h"

#include "SqliteDatabase.h"

namespace ravo::accessdb {

TRavoDB25::TRavoDB25(const std::string &FileName, DbOpenMode Mode) : TRavoDB25(openDatabase(FileName, Mode)) {}

TRavoDB25::TRavoDB25(std::unique_ptr<DbBackend> Backend) : TRavoDB24(std::move(Backend))
{
    for (const std::string &table : Container->userTables())
        if (table == "Material_Datasource")
            HasMaterialDatasource = true;
}

void TRavoDB25::WriteMaterial(const TMaterial &Item)
{
    TRavoDB24::WriteMaterial(Item);
    if (!HasMaterialDatasource)
        return;
    const std::vector<DbValue> pair{DbValue::integer(Item.Material_Nr), DbValue::integer(Item.Datasource_Nr)};
    // Counting first keeps a material that is written twice from getting a second link row.
    const DbValue count = Writer().scalar(
        "SELECT count(*) FROM \"Material_Datasource\" WHERE material_nr = ? AND datasource_nr = ?", pair);
    if (count.asInteger() == 0)
        InsertInto("Material_Datasource", {"material_nr", "datasource_nr"}, pair);
}

} // namespace ravo::accessdb
