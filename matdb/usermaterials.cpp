// User materials: saving (new or over an existing one), deleting and
// reading them back from the four material tables of a user database.
#include "records.h"
#include "userdata.h"

#include <sqlite3.h>

namespace ravodb {

namespace {

// Function_Nr of each record position: the vapour diffusion resistance is
// function 5, the conductivity over water content function 4.
constexpr int32_t kFunctionNumbers[MDB_FUNCTION_COUNT] = {1, 2, 3, 5, 4, 6, 7};

// Shared by the insert in saveMaterial and the select in readMaterialParts, so the place of a name
// in this list is its index in MdbMat::quantities: Bulk_Density is quantity 0,
// Thermal_Conductivity_Designvalue quantity 14. A change here must keep step with
// MDB_QUANTITY_COUNT, the 16 placeholders of the insert and kBridgeQuantityOrder.
const char *const kQuantityColumns =
    "Bulk_Density,Porosity,Specific_Heat_Capacity_Dry,Thermal_Conductivity_Dry,Vapour_Diffusion_Resistance_Dry,"
    "Reference_Water_Content,Free_Water_Saturation,Water_Absorption_Coefficient,Thermal_Conductivity_Supplement,"
    "Typical_Water_Content,Additional_RH,Additional_Water_Content,Drying_Factor,Thermal_Conductivity_Supplement_T,"
    "Thermal_Conductivity_Designvalue";

// Bit 0 of a flag of the function, or absent without a function record.
int32_t lowestBit(const MdbFun *f, int32_t MdbFun::*flag, int32_t absent)
{
    // Only bit 0 reaches the database: a flag of 3 is stored as 1, a flag of 2 as 0.
    return f ? (f->*flag & 1) : absent;
}

// Replaces the points of one function: 0, -13 for a point that cannot be
// inserted (two points with one X), else an SQLite code.
int insertFun(UserChange &change, int32_t id, const MdbFun *fun, int32_t functionNr)
{
    MdbInstance &instance = change.instance();
    // The old points go first, whatever comes next, so a shorter curve leaves no points of the
    // longer one behind.
    Statement erase(&instance, change.db(),
                    "delete from " + change.table("Material_Materialfunction") +
                        " where material_nr = ? and function_nr = ?");
    // Here the raw SQLite code goes up, while a failed insert below is reported as MDB_E_WRITE.
    if (const int rc = erase.bind(1, id).bind(2, functionNr).run(); rc != SQLITE_OK)
        return rc;
    // A missing or empty function is a valid state: after the delete it simply has no rows, and
    // reading it back gives a count of 0.
    if (!fun || fun->count < 1 || !fun->x || !fun->y)
        return MDB_OK;
    Statement insert(&instance, change.db(),
                     "insert into " + change.table("Material_Materialfunction") +
                         " (Material_Nr,Function_Nr,Value_X,Value_Y) VALUES (?,?,?,?)");
    if (!insert)
        return insert.resultCode();
    for (int32_t i = 0; i < fun->count; ++i) {
        // One prepared statement serves all points; SQLite accepts new bindings only after a
        // reset.
        insert.reset();
        // Stops at the first point that fails. Points already inserted are not taken back here;
        // that is left to the transaction around the save.
        if (insert.bind(1, id).bind(2, functionNr).bind(3, fun->x[i]).bind(4, fun->y[i]).run() != SQLITE_OK)
            return MDB_E_WRITE;
    }
    return MDB_OK;
}

// Writes the material row, the quantities, the thickness list and the seven functions inside one
// change, then hands over to fileSavedElement. Any step that fails returns at once and skips the
// rest. The result is either an MDB code or a plain SQLite code, depending on the step.
int32_t saveMaterial(MdbInstance &instance, const char *alias, int32_t *idVar, int32_t catalogCount,
                     const int32_t *catalogs, const MdbMat *m)
{
    // Checked before the change is opened, so nothing has been started when this returns.
    if (!m) {
        instance.setMessage("RAVODB-Error (mdbUserSaveMaterialS): no material given");
        return MDB_E_OPEN;
    }
    UserChange change(instance, alias, "mdbUserSaveMaterialS");
    if (const int rc = change.start(true); rc != 0)
        return rc;

    // The number is chosen inside the transaction: a new element gets a
    // plain insert, so that two writers can never share a number.
    int32_t id = 0;
    // Set by chooseElementId and used twice: it picks the kind of insert for the material row and
    // is passed on to fileSavedElement.
    bool existing = false;
    if (const int rc = chooseElementId(change, idVar, Family::material, id, existing); rc != MDB_OK)
        return rc;

    {
        // The literals are Ravo_Mat 1, Kind -1, Change_Nr 0 and, at the end, Deleted 0 and
        // Version_Nr 0, so saving over a material also resets these columns. Literals take no
        // parameter number, which is why Date and Update are parameters 12 and 13 although they
        // are columns 15 and 16.
        Statement row(&instance, change.db(),
                      format("%s into %s (Material_Nr,Name,Info_Text,Color,Gener_F1,Gener_Methode_F1,Gener_F2,"
                             "Gener_F3,Gener_Methode_F23,Gener_F4,Gener_F6,Ravo_Mat,Kind,Change_Nr,`Date`,`Update`,"
                             "Deleted,Version_Nr) VALUES (?,?,?,?,?,?,?,?,?,?,?,1,-1,0,?,?,0,0)",
                             existing ? "insert or replace" : "insert", change.table("Material").c_str()));
        if (!row)
            return MDB_E_OPEN;
        // Indexed by record position, not by Function_Nr: f[4] is function 4 and f[5] is function
        // 6, as kFunctionNumbers maps them. Positions 3 and 6 have no flag columns in this table.
        MdbFun *const *f = m->functions;
        row.bind(1, id).bind(2, m->name).bind(3, m->info).bind(4, m->color);
        // Without a record the first function counts as generated (1); the other functions default
        // to 0.
        row.bind(5, lowestBit(f[0], &MdbFun::generated, 1)).bind(6, lowestBit(f[0], &MdbFun::generationMode, 0));
        row.bind(7, lowestBit(f[1], &MdbFun::generated, 0)).bind(8, lowestBit(f[2], &MdbFun::generated, 0));
        // Functions 2 and 3 share the one column Gener_Methode_F23. It is filled from f[1], and
        // readMaterialParts gives the stored value to both.
        row.bind(9, lowestBit(f[1], &MdbFun::generationMode, 0)).bind(10, lowestBit(f[4], &MdbFun::generated, 0));
        row.bind(11, lowestBit(f[5], &MdbFun::generated, 0));
        // Seconds become milliseconds: 1700000000 is stored as 1700000000000. getUserMaterial
        // divides by 1000 again, so both places must change together.
        row.bind(12, static_cast<int64_t>(m->date * 1000)).bind(13, static_cast<int64_t>(m->update * 1000));
        if (row.run() != SQLITE_OK)
            return MDB_E_WRITE;
    }
    {
        // Replacing works for new and existing materials alike, so this step does not need to look
        // at existing.
        Statement quantities(&instance, change.db(),
                             format("insert or replace into %s (Material_Nr,%s) VALUES "
                                    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                    change.table("Material_Quantity").c_str(), kQuantityColumns));
        quantities.bind(1, id);
        // Parameter 1 is the number, so quantity q goes to parameter 2 + q; the last one, 14,
        // lands on parameter 16.
        for (int q = 0; q < MDB_QUANTITY_COUNT; ++q)
            quantities.bind(2 + q, m->quantities[q]);
        if (const int rc = quantities.run(); rc != SQLITE_OK)
            return rc;
    }
    {
        // The list is replaced as a whole. With a count of 0 or no values the delete alone
        // remains, and the material ends up without thicknesses.
        Statement erase(&instance, change.db(),
                        "delete from " + change.table("Material_Thickness") + " where material_nr = ?");
        if (const int rc = erase.bind(1, id).run(); rc != SQLITE_OK)
            return rc;
        if (m->thickness && m->thickness->count > 0 && m->thickness->values) {
            // Where a thickness collides with a stored row under a unique constraint, it replaces
            // that row. The points in insertFun use a plain insert and fail in that case.
            Statement insert(&instance, change.db(),
                             "insert or replace into " + change.table("Material_Thickness") +
                                 " (Material_Nr,Thickness) VALUES (?,?)");
            if (!insert)
                return insert.resultCode();
            for (int32_t i = 0; i < m->thickness->count; ++i) {
                insert.reset();
                if (insert.bind(1, id).bind(2, m->thickness->values[i]).run() != SQLITE_OK)
                    return MDB_E_WRITE;
            }
        }
    }
    // Called for null functions too, because insertFun must still clear their old points. Position
    // 3 is written as function 5 and position 4 as function 4.
    for (int f = 0; f < MDB_FUNCTION_COUNT; ++f)
        if (const int rc = insertFun(change, id, m->functions[f], kFunctionNumbers[f]); rc != MDB_OK)
            return rc;

    // Reached only when all four tables have taken their rows; its result becomes the result of
    // the save.
    return fileSavedElement(change, id, existing, catalogCount, catalogs, Family::material, idVar);
}

// The list names the three tables that hold the parts of a material. Material itself is not in it;
// deleteElement learns of it through Family::material.
int32_t deleteMaterial(MdbInstance &instance, const char *alias, int32_t id)
{
    return deleteElement(instance, alias, id, Family::material,
                         {"Material_Thickness", "Material_Materialfunction", "Material_Quantity"},
                         "mdbUserDeleteMaterial", "UserDeleteMaterial");
}

// The quantities, thickness list and functions of one material into m.
// A part that cannot be read stays empty or zero.
void readMaterialParts(MdbInstance &instance, const std::string &schema, int32_t id, const Statement &row, MdbMat &m)
{
    {
        // Uses the same column list as the insert, so result column q is quantity q without any
        // mapping.
        Statement st(&instance, instance.userDb,
                     format("select %s from %s.Material_Quantity where Material_Nr=?", kQuantityColumns,
                            schema.c_str()));
        if (st.bind(1, id).next())
            for (int q = 0; q < MDB_QUANTITY_COUNT; ++q)
                m.quantities[q] = st.real(q);
    }
    {
        // The rows are counted first because the array must have its size before the values are
        // read into it.
        Statement count(&instance, instance.userDb,
                        format("select count(*) from %s.Material_Thickness  where Material_Nr=%d", schema.c_str(), id));
        createDARY(m.thickness, count.next() ? count.int32(0) : 0, nullptr);
        Statement st(&instance, instance.userDb,
                     format("select Thickness from %s.Material_Thickness where Material_Nr=? order by Thickness asc",
                            schema.c_str()));
        st.bind(1, id);
        // Both conditions matter: the count keeps the writes inside the array, and next() ends the
        // loop if fewer rows arrive than were counted.
        for (int32_t i = 0; i < m.thickness->count && st.next(); ++i)
            m.thickness->values[i] = st.real(0);
    }
    // The flags of each function: the row's columns 4 (Gener_F1) to 10
    // (Gener_Methode_F23) as they are stored; -1 for none.
    static const int kGeneratedColumn[MDB_FUNCTION_COUNT] = {4, 5, 6, -1, 7, 8, -1};
    // Positions 1 and 2 both point to column 10, the shared Gener_Methode_F23. These numbers, and
    // those of kGeneratedColumn, are places in the select of getUserMaterial; a column added there
    // before them shifts them all.
    static const int kModeColumn[MDB_FUNCTION_COUNT] = {9, 10, 10, -1, -1, -1, -1};
    for (int f = 0; f < MDB_FUNCTION_COUNT; ++f) {
        // The table is spelled Material_Materialfunction where it is written; SQLite ignores the
        // case of table names, so both mean the same table.
        Statement count(&instance, instance.userDb,
                        format("select count(*) from %s.Material_MaterialFunction where Material_Nr=%d and "
                               "Function_Nr=%d",
                               schema.c_str(), id, kFunctionNumbers[f]));
        const bool counted = count.next();
        // createFun takes the present record and its result is stored back in the slot, so the
        // code below must use fun and not an older pointer. A failed count still gives an empty
        // function, with its flags left as createFun set them.
        MdbFun *fun = m.functions[f] = createFun(m.functions[f], counted ? count.int32(0) : 0);
        if (!counted)
            continue;
        // The flags come from the material row that the caller's statement stands on, not from the
        // points. Positions marked -1 get 0.
        fun->generated = kGeneratedColumn[f] < 0 ? 0 : row.int32(kGeneratedColumn[f]);
        fun->generationMode = kModeColumn[f] < 0 ? 0 : row.int32(kModeColumn[f]);
        // Points arrive in ascending X, whatever order they were saved in.
        Statement st(&instance, instance.userDb,
                     format("select Value_X, Value_Y from %s.Material_MaterialFunction where Material_Nr=%d and "
                            "Function_Nr=%d order by Value_X",
                            schema.c_str(), id, kFunctionNumbers[f]));
        for (int32_t i = 0; i < fun->count && st.next(); ++i) {
            fun->x[i] = st.real(0);
            fun->y[i] = st.real(1);
        }
    }
}

// The listings: one delivery per relation row that the tail selects.
int32_t getUserMaterial(MdbInstance &instance, const char *alias, const char *tail,
                        const std::vector<int32_t> &params, void *context, MdbUserMatCallback onMaterial)
{
    // A schema name cannot be bound as a parameter, so the alias goes into the SQL text and has to
    // be quoted first.
    const std::string schema = quoteIdentifier(alias);
    // The two tables are joined by a comma, so the tail must supply the join condition; without it
    // each material would pair with each relation row. A material filed in two catalogues gives
    // two rows and is delivered twice. Column order matters to the reads below and to
    // readMaterialParts.
    Statement st(&instance, instance.userDb,
                 format("select m.`Material_Nr`,`name`,`Info_Text`,`Color`,Gener_F1,Gener_F2,Gener_F3,Gener_F4,"
                        "Gener_F6,Gener_Methode_F1,Gener_Methode_F23,`Date`,`Update`,mc.`Deleted`,`Version_Nr` "
                        "from %s.Material m, %s.Material_MaterialCatalogue mc %s",
                        schema.c_str(), schema.c_str(), tail));
    if (!st)
        return MDB_E_OPEN;
    // Values are matched to the question marks of the tail by position, so params must have the
    // same number and order.
    st.bindAll(params);
    while (st.next()) {
        const int32_t id = st.int32(0);
        if (st.isNull(1))
            continue;  // a material without a name is not delivered
        const std::string info = st.text(2);
        // The record belongs to m, which lives for one turn of the loop. A receiver that wants to
        // keep the data must copy it during the callback.
        MatPtr m(createMat(st.text(1).c_str(), info.c_str(), nullptr));
        // Looked up by the number alone, so the list does not depend on which relation row is
        // being delivered.
        const std::vector<int32_t> catalogs = getUserCatalogsById(instance, alias, id, Family::material);
        createIARY(m->catalogs, static_cast<int32_t>(catalogs.size()), catalogs.data());
        m->color = st.int32(3);
        // Milliseconds to seconds, truncated toward zero.
        m->date = st.int64(11) / 1000;
        m->update = st.int64(12) / 1000;
        // Must run while st still stands on this row, since the function flags are read from it.
        readMaterialParts(instance, schema, id, st, *m);
        onMaterial(context, alias, id, m.get(), MDB_ROW);
    }
    // Closes the listing with number -1 and no record, also when no row matched. A statement that
    // could not be prepared returns earlier and does not send it.
    onMaterial(context, alias, -1, nullptr, MDB_END);
    return MDB_OK;
}

} // namespace

} // namespace ravodb

using namespace ravodb;

namespace {

// Common path of the five listing functions: they differ only in the tail and its values. The
// lambda captures by reference, so it relies on being run before this call returns.
int32_t findMaterials(MdbHandle handle, const char *alias, void *context, MdbUserMatCallback onMaterial,
                      const char *tail, std::vector<int32_t> params)
{
    return userListing(handle, alias, onMaterial, [&](MdbInstance &i) {
        return getUserMaterial(i, alias, tail, params, context, onMaterial);
    });
}

// Takes one value, the deleted flag of the relation row and not that of the material. With one
// relation at 0 and another at 1, a material appears in both the normal and the removed listing.
const char *const kAll = "where mc.Material_Nr=m.Material_Nr and mc.deleted = ?";
// Takes two values in this order: catalogue number, then deleted flag.
const char *const kByCatalog = "where mc.Catalogue_Nr = ? and mc.Material_Nr=m.Material_Nr and mc.deleted = ?";

// Fills one function from flat arguments. Any nonzero generated becomes 1, while mode is kept as
// given and cut to its lowest bit only when saved.
MdbFun *functionOf(MdbFun *fun, int32_t generated, int32_t mode, int32_t count, const double *x, const double *y)
{
    fun = createFun(fun, count);
    if (fun->count > 0) {
        // Runs over the count held by the record, not the argument. A missing x or y array is read
        // as zeros, so the points still exist.
        for (int32_t i = 0; i < fun->count; ++i) {
            fun->x[i] = x ? x[i] : 0.0;
            fun->y[i] = y ? y[i] : 0.0;
        }
    }
    fun->generated = generated != 0 ? 1 : 0;
    fun->generationMode = mode;
    return fun;
}

} // namespace

extern "C" {

// The save itself is in saveMaterial, which also rejects a null material with a message on the
// instance.
int32_t mdbUserSaveMaterialS(MdbHandle handle, const char *alias, int32_t *id, int32_t catalogCount,
                             const int32_t *catalogIds, const MdbMat *material)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return saveMaterial(i, alias, id, catalogCount, catalogIds, material);
    });
}

// The flat form for callers that cannot pass an MdbMat: it builds the record from the arguments
// and calls mdbUserSaveMaterialS, so both forms save in the same way.
int32_t mdbUserSaveMaterial(
    MdbHandle handle, const char *alias, int32_t *id, int32_t catalogCount, const int32_t *catalogIds,
    const char *name, const char *info, int32_t color, double bulkDensity, double porosity,
    double specificHeatCapacityDry, double thermalConductivityDry, double vapourDiffusionResistanceDry,
    double referenceWaterContent, double freeWaterSaturation, double additionalRH, double additionalWaterContent,
    double waterAbsorptionCoefficient, double dryingFactor, double thermalConductivitySupplement,
    double thermalConductivitySupplementT, double thermalConductivityDesignvalue, double typicalWaterContent,
    int64_t date, int64_t update, int32_t thicknessCount, const double *thickness, int32_t storageGenerated,
    int32_t storageMode, int32_t storageCount, const double *storageX, const double *storageY,
    int32_t suctionGenerated, int32_t suctionMode, int32_t suctionCount, const double *suctionX,
    const double *suctionY, int32_t redistributionGenerated, int32_t redistributionMode,
    int32_t redistributionCount, const double *redistributionX, const double *redistributionY,
    int32_t lambdaWGenerated, int32_t lambdaWMode, int32_t lambdaWCount, const double *lambdaWX,
    const double *lambdaWY, int32_t lambdaTGenerated, int32_t lambdaTMode, int32_t lambdaTCount,
    const double *lambdaTX, const double *lambdaTY, int32_t myWGenerated, int32_t myWMode, int32_t myWCount,
    const double *myWX, const double *myWY, int32_t enthalpyGenerated, int32_t enthalpyMode, int32_t enthalpyCount,
    const double *enthalpyX, const double *enthalpyY)
{
    // The record is built before mdbUserSaveMaterialS is entered, so this part needs a guard of
    // its own.
    return guarded<int32_t>(MDB_E_OPEN, [&] {
        MatPtr m(createMat(name, info, nullptr));
        m->color = color;
        // These two fields only complete the record; saveMaterial does not write them.
        m->isProduct = 0;
        m->manufacturer_nr = -1;
        m->date = date;
        m->update = update;
        // In the order of the parameters, which is not that of the record. additionalRH is number
        // 7 here, but Additional_RH is number 10 in kQuantityColumns, so the copy below goes
        // through kBridgeQuantityOrder.
        const double quantities[MDB_QUANTITY_COUNT] = {
            bulkDensity,           porosity,
            specificHeatCapacityDry, thermalConductivityDry,
            vapourDiffusionResistanceDry, referenceWaterContent,
            freeWaterSaturation,   additionalRH,
            additionalWaterContent, waterAbsorptionCoefficient,
            dryingFactor,          thermalConductivitySupplement,
            thermalConductivitySupplementT, thermalConductivityDesignvalue,
            typicalWaterContent};
        for (int q = 0; q < MDB_QUANTITY_COUNT; ++q)
            m->quantities[kBridgeQuantityOrder[q]] = quantities[q];
        createDARY(m->thickness, thicknessCount, thickness);
        // Bundles the five arguments of each function so that one loop can handle all seven. The
        // rows follow the parameter list; kBridgeFunctionOrder gives the record position of each.
        struct Group {
            int32_t generated, mode, count;
            const double *x, *y;
        } const groups[MDB_FUNCTION_COUNT] = {
            {storageGenerated, storageMode, storageCount, storageX, storageY},
            {suctionGenerated, suctionMode, suctionCount, suctionX, suctionY},
            {redistributionGenerated, redistributionMode, redistributionCount, redistributionX, redistributionY},
            {lambdaWGenerated, lambdaWMode, lambdaWCount, lambdaWX, lambdaWY},
            {lambdaTGenerated, lambdaTMode, lambdaTCount, lambdaTX, lambdaTY},
            {myWGenerated, myWMode, myWCount, myWX, myWY},
            {enthalpyGenerated, enthalpyMode, enthalpyCount, enthalpyX, enthalpyY}};
        for (int k = 0; k < MDB_FUNCTION_COUNT; ++k) {
            const Group &g = groups[k];
            // A reference to the slot, so that the pointer returned by functionOf replaces the one
            // in the record.
            MdbFun *&fun = m->functions[kBridgeFunctionOrder[k]];
            fun = functionOf(fun, g.generated, g.mode, g.count, g.x, g.y);
        }
        // m stays alive until this call returns, which is as long as the save needs it.
        return mdbUserSaveMaterialS(handle, alias, id, catalogCount, catalogIds, m.get());
    });
}

int32_t mdbUserDeleteMaterial(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias, [&](MdbInstance &i) { return deleteMaterial(i, alias, id); });
}

// Sets a flag to 1 instead of deleting rows, so the material can come back through
// mdbUserRestoreMaterial.
int32_t mdbUserRemoveMaterial(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias,
                         [&](MdbInstance &i) { return userSetFlag(i, alias, id, std::nullopt, 1, Family::material); });
}

// The counterpart of mdbUserRemoveMaterial: the same call with the flag 0.
int32_t mdbUserRestoreMaterial(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias,
                         [&](MdbInstance &i) { return userSetFlag(i, alias, id, std::nullopt, 0, Family::material); });
}

// The tail does not test deleted, so removed materials are delivered too. There is one delivery
// per relation row: three catalogues give three, and a material without a relation gives only the
// closing MDB_END call.
int32_t mdbUserGetMaterial(MdbHandle handle, const char *alias, int32_t id, void *context,
                           MdbUserMatCallback onMaterial)
{
    return findMaterials(handle, alias, context, onMaterial,
                         "where m.Material_Nr = ? and mc.`Material_Nr`=m.`Material_Nr`", {id});
}

// The 0 is bound to mc.deleted and selects relations that are not removed.
int32_t mdbUserFindAllMaterials(MdbHandle handle, const char *alias, void *context, MdbUserMatCallback onMaterial)
{
    return findMaterials(handle, alias, context, onMaterial, kAll, {0});
}

// Same tail as mdbUserFindAllMaterials, with 1 for the deleted flag.
int32_t mdbUserFindAllRemovedMaterials(MdbHandle handle, const char *alias, void *context,
                                       MdbUserMatCallback onMaterial)
{
    return findMaterials(handle, alias, context, onMaterial, kAll, {1});
}

// The catalogue comes first and the flag second, as kByCatalog expects; swapped values would still
// run but select other rows.
int32_t mdbUserFindMaterialsByCatalog(MdbHandle handle, const char *alias, int32_t catalogId, void *context,
                                      MdbUserMatCallback onMaterial)
{
    return findMaterials(handle, alias, context, onMaterial, kByCatalog, {catalogId, 0});
}

// Differs from mdbUserFindMaterialsByCatalog only in the flag, 1 instead of 0.
int32_t mdbUserFindRemovedMaterialsByCatalog(MdbHandle handle, const char *alias, int32_t catalogId, void *context,
                                             MdbUserMatCallback onMaterial)
{
    return findMaterials(handle, alias, context, onMaterial, kByCatalog, {catalogId, 1});
}

} // extern "C"
