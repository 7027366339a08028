// Constructions of the shipped database.
#include "queries.h"
#include "records.h"

#include <sqlite3.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace ravodb {

namespace {

// The date and update of shipped constructions are the quoted texts 'date'
// and 'update', which read as 0: every shipped construction carries date 0
// and update 0.
const char *const kConstructionColumns = "select c.id,t.value,c.info,rt_value,'date','update' ";

// The layers of construction id by ascending position.  -21 when they
// cannot be read.
int32_t selectLayers(MdbInstance &instance, const std::string &sql, int32_t id, MdbCon &con)
{
    // The rows are gathered in a vector first, because their number is not known until the last
    // one is read, and then copied into the plain array of the C struct.
    Statement st(&instance, instance.db, sql);
    if (!st)
        return MDB_E_OPEN;
    st.bind(1, id);
    std::vector<MdbConLayer> layers;
    while (st.next())
        layers.push_back({st.int32(0), st.int32(1), st.real(2), st.int32(3)});
    // next() ends the loop on a failure as well as after the last row; without this check a
    // partial list would pass as complete.
    if (st.failed())
        return MDB_E_OPEN;
    // A construction without layers is valid: no array is allocated and layerCount becomes 0.
    if (!layers.empty()) {
        con.layers = static_cast<MdbConLayer *>(std::calloc(layers.size(), sizeof(MdbConLayer)));
        if (!con.layers)
            throw std::bad_alloc();
        std::copy(layers.begin(), layers.end(), con.layers);
    }
    // Set after the array is filled, so a failed allocation leaves no count without an array
    // behind it.
    con.layerCount = static_cast<int32_t>(layers.size());
    return MDB_OK;
}

// The row loop of the construction queries; params are bound in order, the
// product mask last.
int32_t selectConstruction(MdbInstance &instance, const char *tail, std::vector<int32_t> params, void *context,
                           MdbConCallback onConstruction)
{
    Statement st(&instance, instance.db, std::string(kConstructionColumns) + tail);
    if (!st)
        return MDB_E_OPEN;
    // The mask goes last because "RAVO_Version&?" is the last placeholder in every tail; a new
    // tail must keep this order. With mask 4, a row with RAVO_Version 6 is found (6&4 = 4) and one
    // with 3 is not (3&4 = 0).
    params.push_back(instance.productMask);
    st.bindAll(params);

    // Older databases name the element column material_id and have no type.
    const std::string layerSql =
        format("select %s, f.position, f.thickness, %s from Construction_Material f where f.construction_id=? "
               "order by f.position",
               hasColumn(instance.db, "main", "Construction_Material", "element_id") ? "f.element_id"
                                                                                      : "f.material_id",
               hasColumn(instance.db, "main", "Construction_Material", "type") ? "type" : "0");
    while (st.next()) {
        const int32_t id = st.int32(0);
        const std::string info = infoText(instance, st, 2, "ConstructionInfoText.", id);
        // Made anew for each row and still owned here during the callback, which must copy
        // whatever it wants to keep.
        ConPtr con(createCon(st.text(1).c_str(), info.c_str(), st.real(3), st.int64(4) / 1000, st.int64(5) / 1000));
        getCatalogsById(instance, id, con->catalogs, CatalogFamily::construction);
        // Stops the whole query, although constructions from earlier rows have already been passed
        // to the callback.
        if (const int32_t rc = selectLayers(instance, layerSql, id, *con); rc != MDB_OK)
            return rc;
        onConstruction(context, id, con.get(), MDB_ROW);
    }
    return loopResult(st);
}

int32_t findConstructions(MdbHandle handle, void *context, MdbConCallback onConstruction, const char *tail,
                          std::vector<int32_t> params)
{
    // The end call carries id 0 and no construction, so a callback must look at MDB_END before it
    // uses the pointer.
    return runQuery(
        handle, onConstruction, [&] { onConstruction(context, 0, nullptr, MDB_END); },
        [&](MdbInstance &instance) { return selectConstruction(instance, tail, params, context, onConstruction); });
}

} // namespace

} // namespace ravodb

using namespace ravodb;

extern "C" {

int32_t mdbFindAllConstructions(MdbHandle handle, void *context, MdbConCallback onConstruction)
{
    // The join with the translations also filters: construction 12 appears only if the key
    // "ConstructionName.12" exists. The other two queries share this condition.
    return findConstructions(handle, context, onConstruction,
                             "from Construction c, translation.kvps t where (c.RAVO_Version&?) "
                             "and t.key = ('ConstructionName.'||c.id) order by c.id asc",
                             {});
}

int32_t mdbFindConstructionsByCatalog(MdbHandle handle, int32_t catalogId, void *context,
                                      MdbConCallback onConstruction)
{
    // catalogId binds to the first placeholder and the mask to the second. Each matching row of
    // Construction_Catalog gives one result row.
    return findConstructions(handle, context, onConstruction,
                             "from Construction c, Construction_Catalog mc, translation.kvps t "
                             "where mc.catalog_id=? and mc.construction_id=c.id and (c.RAVO_Version&?) "
                             "and t.key = ('ConstructionName.'||c.id) order by c.id asc",
                             {catalogId});
}

int32_t mdbGetConstruction(MdbHandle handle, int32_t id, void *context, MdbConCallback onConstruction)
{
    // An id that is unknown, hidden by the mask or without a translated name matches no row, so
    // the callback gets no MDB_ROW for it.
    return findConstructions(handle, context, onConstruction,
                             "from Construction c, translation.kvps t where c.id=? and (c.RAVO_Version&?) "
                             "and t.key = ('ConstructionName.'||c.id) order by c.id asc",
                             {id});
}

} // extern "C"
