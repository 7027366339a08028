// User constructions: saving them with a check that every layer's element
// exists, deleting and reading them back; and the exports that remove and
// restore whole user constructions.
#include "records.h"
#include "userdata.h"

#include <sqlite3.h>

#include <cstdlib>
#include <new>

namespace ravodb {

namespace {

// 0 when the element of the layer exists: a negative id in the user tables
// of the alias, any other in the shipped database; 787 when it does not; an
// SQLite code when the lookup cannot be prepared.
int elementExists(UserChange &change, const MdbConLayer &layer)
{
    // Type 0 makes elementId a material, any other type a construction. A layer of type 0 with
    // element -3 is looked up as Material_Nr=-3 in the alias's Material table; type 1 with element
    // 12 becomes id=12 in main.Construction.
    const bool material = layer.type == 0;
    const bool user = layer.elementId < 0;
    const char *table = material ? "Material" : "Construction";
    const char *key = user ? (material ? "Material_Nr" : "Construction_Nr") : "id";
    const std::string schema = user ? change.schema() : std::string("main");
    MdbInstance &instance = change.instance();
    Statement st(&instance, user ? change.db() : instance.db,
                 format("select %s from %s.%s where %s=%d", key, schema.c_str(), table, key, layer.elementId));
    if (!st)
        return st.resultCode();
    return st.next() ? MDB_OK : SQLITE_CONSTRAINT_FOREIGNKEY;
}

// Writes the construction row, replaces its layers and files it under its catalogs, all within one
// UserChange. An error return before the commit leaves the change unfinished, so its destructor
// takes back whatever was written up to then.
int32_t saveConstruction(MdbInstance &instance, const char *alias, int32_t *idVar, int32_t catalogCount,
                         const int32_t *catalogs, const MdbCon *c)
{
    if (!c) {
        instance.setMessage("RAVODB-Error (mdbUserSaveConstructionS): no construction given");
        return MDB_E_OPEN;
    }
    UserChange change(instance, alias, "mdbUserSaveConstructionS");
    if (const int rc = change.start(true); rc != 0)
        return rc;
    int32_t id = 0;
    bool existing = false;
    // An id found in the table is kept and its row overwritten. A null idVar or an unknown id
    // leads to a fresh negative one, and existing tells the two cases apart for the insert below.
    if (const int rc = chooseElementId(change, idVar, Family::construction, id, existing); rc != MDB_OK)
        return rc;
    {
        // A new id uses a plain insert, so a clash with a stored row fails instead of overwriting
        // it. The row goes in before the layers and catalog relations that name its number.
        Statement row(&instance, change.db(),
                      format("%s into %s (Construction_Nr,Name,Info_Text,RT_Value,Frame_Construction,`Deleted`,"
                             "Version_Nr,`Date`,`Update`) VALUES (?,?,?,?,0,0,0,?,?)",
                             existing ? "insert or replace" : "insert", change.table("Construction").c_str()));
        if (!row)
            return MDB_E_OPEN;
        row.bind(1, id).bind(2, c->name).bind(3, c->info).bind(4, c->rValue);
        // Times are stored multiplied by 1000 and divided by 1000 again in getUserConstruction:
        // 1700000000 is written as 1700000000000. Both sides have to change together.
        row.bind(5, static_cast<int64_t>(c->date * 1000)).bind(6, static_cast<int64_t>(c->update * 1000));
        if (row.run() != SQLITE_OK)
            return MDB_E_WRITE;
    }
    const std::string layers = change.table("Construction_Material");
    {
        // The old layers go first; otherwise saving two layers over a construction of five could
        // leave old ones behind.
        Statement erase(&instance, change.db(), format("delete from %s where Construction_Nr=%d", layers.c_str(), id));
        if (const int rc = erase.run(); rc != SQLITE_OK)
            return rc;
    }
    if (c->layers) {
        Statement insert(&instance, change.db(),
                         format("insert or replace into %s(Construction_Nr,Element_Nr,`Position_`,Thickness,Changed,"
                                "`Type`) VALUES (?,?,?,?,?,?)",
                                layers.c_str()));
        if (!insert)
            return insert.resultCode();
        for (int32_t i = 0; i < c->layerCount; ++i) {
            const MdbConLayer &layer = c->layers[i];
            // A missing element ends the save at once, and the rollback also removes the row and
            // the layers already inserted.
            if (const int rc = elementExists(change, layer); rc != MDB_OK)
                return rc;
            insert.reset();
            insert.bind(1, id).bind(2, layer.elementId).bind(3, layer.position).bind(4, layer.thickness);
            if (insert.bind(5, 0).bind(6, layer.type).run() != SQLITE_OK)
                return MDB_E_WRITE;
        }
    }
    // Commits, and sets *idVar only after that. An empty catalog list is refused here, so a
    // construction without catalogs is rolled back although its row and layers were already
    // written.
    return fileSavedElement(change, id, existing, catalogCount, catalogs, Family::construction, idVar);
}

int32_t deleteConstruction(MdbInstance &instance, const char *alias, int32_t id)
{
    // Layers of other constructions that name it stay.
    return deleteElement(instance, alias, id, Family::construction, {"Construction_Material"},
                         "mdbUserDeleteConstruction", "UserDeleteConstruction");
}

// The layers of construction id by ascending position.
void getMaterialsByConstructionId(MdbInstance &instance, const std::string &schema, int32_t id, MdbCon &con)
{
    Statement count(&instance, instance.userDb,
                    format("select count(*) from %s.Construction_Material where Construction_Nr = ?", schema.c_str()));
    const int32_t n = count.bind(1, id).next() ? count.int32(0) : 0;
    // Pointer and count are cleared together before the early return and the throw below, so con
    // never keeps a freed array or a count without one.
    std::free(con.layers);
    con.layers = nullptr;
    con.layerCount = 0;
    if (n <= 0)
        return;
    con.layers = static_cast<MdbConLayer *>(std::calloc(static_cast<std::size_t>(n), sizeof(MdbConLayer)));
    if (!con.layers)
        throw std::bad_alloc();
    con.layerCount = n;
    Statement st(&instance, instance.userDb,
                 format("select `Element_Nr`,`Position_`,`Thickness`,`Type` from %s.Construction_Material where "
                        "Construction_Nr=%d order by `Position_` asc",
                        schema.c_str(), id));
    // The bound n keeps the writes inside the array if more rows turn up than were counted; with
    // fewer, the remaining entries stay zero from calloc.
    for (int32_t i = 0; i < n && st.next(); ++i)
        con.layers[i] = {st.int32(0), st.int32(1), st.real(2), st.int32(3)};
}

// Delivers construction id, or every user construction for an id of 0 or
// more.  -21 when the statement cannot be prepared.
int32_t getUserConstruction(MdbInstance &instance, const char *alias, int32_t id, void *context,
                            MdbUserConCallback onConstruction)
{
    const std::string schema = quoteIdentifier(alias);
    // New user ids are negative, which leaves 0 and above free to mean the whole table. Neither
    // form tests a deleted flag, so removed constructions are delivered too.
    const std::string tail = id < 0 ? format("from %s.Construction where Construction_Nr = ?", schema.c_str())
                                    : format("from %s.Construction order by `Construction_Nr`", schema.c_str());
    Statement st(&instance, instance.userDb,
                 "select `Construction_Nr`,`name`,`Info_Text`,`RT_Value`,`Date`,`Update` " + tail);
    if (!st)
        return MDB_E_OPEN;
    if (id < 0)
        st.bind(1, id);
    while (st.next()) {
        const int32_t nr = st.int32(0);
        const std::vector<int32_t> catalogs = getUserCatalogsById(instance, alias, nr, Family::construction);
        // con owns the record and is destroyed at the end of each pass, so the callback has to
        // copy whatever it wants to keep.
        ConPtr con(createCon(st.text(1).c_str(), st.text(2).c_str(), st.real(3), st.int64(4) / 1000,
                             st.int64(5) / 1000));
        createIARY(con->catalogs, static_cast<int32_t>(catalogs.size()), catalogs.data());
        getMaterialsByConstructionId(instance, schema, nr, *con);
        // The end call is left to the callers, since userFindConstructions comes here once per
        // relation row but must send MDB_END a single time.
        onConstruction(context, alias, nr, con.get(), MDB_ROW);
    }
    return MDB_OK;
}

// The listings by relation rows: one delivery per row, then the end call.
int32_t userFindConstructions(MdbInstance &instance, const char *alias, const char *tail,
                              const std::vector<int32_t> &params, void *context, MdbUserConCallback onConstruction)
{
    // rc is declared outside the block so that MDB_END still goes out before a failed prepare is
    // reported.
    int rc = MDB_OK;
    {
        Statement st(&instance, instance.userDb,
                     format("select Construction_Nr from %s.Construction_Constructioncatalogue where %s",
                            quoteIdentifier(alias).c_str(), tail));
        rc = st ? MDB_OK : st.resultCode();
        st.bindAll(params);
        // The id read here has to be negative, because getUserConstruction takes 0 or more as a
        // request for the whole table. A construction filed under catalogs 2 and 5 has two
        // relation rows, so a listing over all catalogs delivers it twice.
        while (st.next())
            getUserConstruction(instance, alias, st.int32(0), context, onConstruction);
    }
    onConstruction(context, alias, 0, nullptr, MDB_END);
    return rc;
}

} // namespace

} // namespace ravodb

using namespace ravodb;

namespace {

// tail becomes part of the SQL text and params fill its placeholders, so the two must agree in
// number and order: kByCatalog takes the catalog first, then the flag.
int32_t findConstructions(MdbHandle handle, const char *alias, void *context, MdbUserConCallback onConstruction,
                          const char *tail, std::vector<int32_t> params)
{
    return userListing(handle, alias, onConstruction, [&](MdbInstance &i) {
        return userFindConstructions(i, alias, tail, params, context, onConstruction);
    });
}

const char *const kAll = "deleted = ?";
const char *const kByCatalog = "Catalogue_Nr = ? and deleted = ?";

} // namespace

extern "C" {

int32_t mdbUserSaveConstructionS(MdbHandle handle, const char *alias, int32_t *id, int32_t catalogCount,
                                 const int32_t *catalogIds, const MdbCon *construction)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return saveConstruction(i, alias, id, catalogCount, catalogIds, construction);
    });
}

// Packs the flat arguments into an MdbCon and passes it to mdbUserSaveConstructionS. Each layer
// array that is not null must hold layerCount entries.
int32_t mdbUserSaveConstruction(MdbHandle handle, const char *alias, int32_t *id, int32_t catalogCount,
                                const int32_t *catalogIds, const char *name, const char *info, double rValue,
                                int32_t layerCount, const int32_t *elementIds, const int32_t *positions,
                                const double *thicknesses, const int32_t *types, int64_t date, int64_t update)
{
    return guarded<int32_t>(MDB_E_OPEN, [&] {
        ConPtr con(createCon(name, info, rValue, date, update));
        createIARY(con->catalogs, catalogCount, catalogIds);
        if (layerCount > 0) {
            con->layers =
                static_cast<MdbConLayer *>(std::calloc(static_cast<std::size_t>(layerCount), sizeof(MdbConLayer)));
            if (!con->layers)
                throw std::bad_alloc();
            con->layerCount = layerCount;
            // A null array counts as all zeros. With elementIds 12 and -3 and types null, both
            // layers are materials: 12 from the shipped database, -3 from the user tables.
            for (int32_t i = 0; i < layerCount; ++i)
                con->layers[i] = {elementIds ? elementIds[i] : 0, positions ? positions[i] : 0,
                                  thicknesses ? thicknesses[i] : 0.0, types ? types[i] : 0};
        }
        return mdbUserSaveConstructionS(handle, alias, id, catalogCount, catalogIds, con.get());
    });
}

int32_t mdbUserDeleteConstruction(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias, [&](MdbInstance &i) { return deleteConstruction(i, alias, id); });
}

// Sets the deleted flag on every catalog relation of the construction. Its row and layers stay,
// which is what lets mdbUserRestoreConstruction bring it back.
int32_t mdbUserRemoveConstruction(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userSetFlag(i, alias, id, std::nullopt, 1, Family::construction);
    });
}

// Clears the flag on all relations of the construction, including one that was removed along with
// its catalog.
int32_t mdbUserRestoreConstruction(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userSetFlag(i, alias, id, std::nullopt, 0, Family::construction);
    });
}

int32_t mdbUserGetConstruction(MdbHandle handle, const char *alias, int32_t id, void *context,
                               MdbUserConCallback onConstruction)
{
    return userListing(handle, alias, onConstruction, [&](MdbInstance &i) {
        const int32_t rc = getUserConstruction(i, alias, id, context, onConstruction);
        // Sent whatever code the lookup returned, also when no row matched.
        onConstruction(context, alias, 0, nullptr, MDB_END);
        return rc;
    });
}

int32_t mdbUserFindAllConstructions(MdbHandle handle, const char *alias, void *context,
                                    MdbUserConCallback onConstruction)
{
    return findConstructions(handle, alias, context, onConstruction, kAll, {0});
}

// The flag belongs to the relation, not the construction: one removed from catalog 2 but still
// filed under 5 is delivered here and by mdbUserFindAllConstructions as well.
int32_t mdbUserFindAllRemovedConstructions(MdbHandle handle, const char *alias, void *context,
                                           MdbUserConCallback onConstruction)
{
    return findConstructions(handle, alias, context, onConstruction, kAll, {1});
}

int32_t mdbUserFindConstructionsByCatalog(MdbHandle handle, const char *alias, int32_t catalogId, void *context,
                                          MdbUserConCallback onConstruction)
{
    return findConstructions(handle, alias, context, onConstruction, kByCatalog, {catalogId, 0});
}

int32_t mdbUserFindRemovedConstructionsByCatalog(MdbHandle handle, const char *alias, int32_t catalogId,
                                                 void *context, MdbUserConCallback onConstruction)
{
    return findConstructions(handle, alias, context, onConstruction, kByCatalog, {catalogId, 1});
}

} // extern "C"
