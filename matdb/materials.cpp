// Materials and the catalog tree of the shipped database.
#include "queries.h"
#include "records.h"
#include "translation.h"

#include <vector>

namespace ravodb {

// Reads materials and catalogs from an open instance and hands them row by row to the caller's
// callback. The exported functions supply just a SQL tail with its parameters, or an id range;
// findMaterials and findCatalogs run them through runQuery together with an end notification, and
// the select functions do the row loop. While a material row is current, further statements fetch
// its catalogs, thicknesses and function points, so the callback receives a filled material.
// Columns are read by position, so a select list and the indexes in its loop must change together.
void getCatalogsById(MdbInstance &instance, int32_t id, IARY *ids, CatalogFamily family)
{
    Statement st(&instance, instance.db,
                 family == CatalogFamily::material
                     ? "select Catalog_Id from Material_Catalog where Material_Id = ?"
                     : "select Catalog_Id from Construction_Catalog where Construction_Id = ?");
    st.bind(1, id);
    std::vector<int32_t> found;
    while (st.next())
        found.push_back(st.int32(0));
    createIARY(ids, static_cast<int32_t>(found.size()), found.data());
}

// A NULL column gives an empty string without a translation lookup. Otherwise the lookup key is
// prefix plus id, so "CatalogInfoText." and 1000 give "CatalogInfoText.1000", and the stored text
// goes along with it.
std::string infoText(MdbInstance &instance, const Statement &st, int col, const char *prefix, int32_t id)
{
    if (st.isNull(col))
        return {};
    return translateKeepingStored(instance.db, prefix + std::to_string(id), st.text(col));
}

namespace {

// The seven function tables, in the order of MdbMat::functions; bit i of the
// columns generated and generationMode belongs to function i.
const char *const kFunctionTables[MDB_FUNCTION_COUNT] = {
    "Material_Soriso", "Material_DwS", "Material_DwR", "Material_My_W",
    "Material_Lambda_W", "Material_Lambda_T", "Material_En_T",
};

// selectMaterial reads these by zero-based position: id is 0, generationMode 10, and the
// quantities start at 11 in the order of MdbMat::quantities. The tail put behind this text must
// define the aliases c and t, and the closing blank keeps its "from" apart from the last column.
const char *const kMaterialColumns =
    "select c.id,t.value,c.info,color,generated,isProduct,productInfo,manufacturer_nr,`date`,`update`,"
    "generationMode,Bulk_Density,Porosity,Specific_Heat_Capacity_Dry,Thermal_Conductivity_Dry,"
    "Vapour_Diffusion_Resistance_Dry,Reference_Water_Content,Free_Water_Saturation,"
    "Water_Absorption_Coefficient,Thermal_Conductivity_Supplement,Typical_Water_Content,Additional_RH,"
    "Additional_Water_Content,Drying_Factor,Thermal_Conductivity_Supplement_T,Thermal_Conductivity_Designvalue ";

// The thickness list of a material, ascending.  A failed read leaves it
// empty, with the error in the instance's error text.
void selectMaterialThick(MdbInstance &instance, int32_t id, DARY *thickness)
{
    Statement st(&instance, instance.db, "select thickness from Material_Thickness f where f.id=? order by thickness");
    st.bind(1, id);
    std::vector<double> values;
    while (st.next())
        values.push_back(st.real(0));
    if (st.failed())
        values.clear();
    createDARY(thickness, static_cast<int32_t>(values.size()), values.data());
}

// One material function, by ascending X.  The flags come from the bit sets
// also when the table holds no points (or is missing in an older database).
void selectMaterialFun(MdbInstance &instance, const char *table, int32_t id, int generated, int generationMode,
                       MdbFun *fun)
{
    // A table name cannot be a bound parameter, so it is formatted into the text; the names come
    // from kFunctionTables.
    Statement st(&instance, instance.db, format("select f.X, f.Y from %s f where f.id=? order by f.X", table));
    st.bind(1, id);
    std::vector<std::pair<double, double>> points;
    while (st.next())
        points.emplace_back(st.real(0), st.real(1));
    // Points read before the error are dropped too, so a function is never a curve cut off
    // partway.
    if (st.failed())
        points.clear();
    // The size given here must match the loop below, which writes x and y by index.
    createFun(fun, static_cast<int32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        fun->x[i] = points[i].first;
        fun->y[i] = points[i].second;
    }
    fun->generated = generated;
    fun->generationMode = generationMode;
}

// The row loop of the material queries.  params are bound in order.
int32_t selectMaterial(MdbInstance &instance, const char *tail, const std::vector<int32_t> &params,
                       void *context, MdbMatCallback onMaterial)
{
    Statement st(&instance, instance.db, std::string(kMaterialColumns) + tail);
    // A statement that could not be prepared ends the query before any row is delivered.
    if (!st)
        return MDB_E_OPEN;
    st.bindAll(params);
    while (st.next()) {
        const int32_t id = st.int32(0);
        // The material belongs to this pass of the loop; the callback gets a plain pointer and
        // must not keep it after returning.
        MatPtr mat(createMat(st.text(1).c_str(), st.text(2).c_str(), st.text(6).c_str()));
        getCatalogsById(instance, id, mat->catalogs, CatalogFamily::material);
        // info already holds the stored text from column 2, which is passed to the translation and
        // then replaced by its result.
        replaceText(mat->info,
                    translateKeepingStored(instance.db, "MaterialInfoText." + std::to_string(id), mat->info).c_str());
        mat->color = st.int32(3);
        const int32_t generated = st.int32(4);
        mat->isProduct = st.int32(5);
        replaceText(mat->productInfo, translateKeepingStored(instance.db, "MaterialProductInfo." + std::to_string(id),
                                                             mat->productInfo)
                                          .c_str());
        mat->manufacturer_nr = st.int32(7);
        // Milliseconds to seconds, truncated toward zero.
        mat->date = st.int64(8) / 1000;
        // The division comes after a 64-bit read because present-day milliseconds do not fit 32
        // bits: 1700000000000 becomes 1700000000.
        mat->update = st.int64(9) / 1000;
        const int32_t generationMode = st.int32(10);
        // Quantity 0 is column 11, Bulk_Density; quantity 14 is column 25,
        // Thermal_Conductivity_Designvalue.
        for (int q = 0; q < MDB_QUANTITY_COUNT; ++q)
            mat->quantities[q] = st.real(11 + q);
        selectMaterialThick(instance, id, mat->thickness);
        // With generated = 5 (binary 101), functions 0 and 2, Material_Soriso and Material_DwR,
        // get the flag 1 and the others 0.
        for (int f = 0; f < MDB_FUNCTION_COUNT; ++f)
            selectMaterialFun(instance, kFunctionTables[f], id, (generated >> f) & 1, (generationMode >> f) & 1,
                              mat->functions[f]);
        onMaterial(context, id, mat.get(), MDB_ROW);
    }
    return loopResult(st);
}

// The end notification carries id 0 and a null material, so a callback must look for MDB_END
// before it uses the pointer.
int32_t findMaterials(MdbHandle handle, void *context, MdbMatCallback onMaterial, const char *tail,
                      std::initializer_list<int32_t> params, bool withMask)
{
    return runQuery(
        handle, onMaterial, [&] { onMaterial(context, 0, nullptr, MDB_END); },
        [&](MdbInstance &instance) {
            // The product mask is the tail's last parameter.
            std::vector<int32_t> all(params);
            // The tails test RAVO_Version & mask: a row with 6 matches mask 2 but not mask 1, and
            // mask 0 matches no row.
            if (withMask)
                all.push_back(instance.productMask);
            return selectMaterial(instance, tail, all, context, onMaterial);
        });
}

// Catalog rows: root catalogs with their own id as parent, children with
// theirs.
int32_t selectCatalogs(MdbInstance &instance, bool roots, int32_t parentId, int32_t lower, int32_t upper,
                       void *context, MdbCatalogCallback onCatalog)
{
    // The join on the translation key drops a catalog that has no 'Catalog.<id>' entry. The child
    // query excludes rows that are their own parent, so a root is not listed among its own
    // children.
    Statement st(&instance, instance.db,
                 roots ? "select c.id, c.id, t.value, c.info from Catalog c, translation.kvps t "
                         "where (c.id=c.parent_id) and (c.RAVO_Version&?) and t.key = ('Catalog.'||c.id) "
                         "order by c.id asc"
                       : "select c.id, c.parent_id, t.value, c.info from Catalog c, translation.kvps t "
                         "where c.id>? and c.id<? and c.id<>c.parent_id and c.parent_id=? and (c.RAVO_Version&?) "
                         "and t.key = ('Catalog.'||c.id) order by c.id asc");
    if (!st)
        return MDB_E_OPEN;
    // The root query has one placeholder and the child query four, so the binding must follow the
    // same choice as the text.
    if (roots)
        st.bind(1, instance.productMask);
    else
        st.bind(1, lower).bind(2, upper).bind(3, parentId).bind(4, instance.productMask);
    while (st.next()) {
        const int32_t id = st.int32(0);
        const std::string info = infoText(instance, st, 3, "CatalogInfoText.", id);
        onCatalog(context, id, st.int32(1), st.text(2).c_str(), info.c_str(), MDB_ROW);
    }
    return loopResult(st);
}

// Construction catalogs have ids 100..999, material catalogs 1000 and up;
// the bounds are exclusive.  Roots are the same for both.
int32_t findCatalogs(MdbHandle handle, int32_t catalogId, void *context, MdbCatalogCallback onCatalog, int32_t lower,
                     int32_t upper)
{
    return runQuery(
        handle, onCatalog, [&] { onCatalog(context, 0, 0, nullptr, nullptr, MDB_END); },
        [&](MdbInstance &instance) {
            // An id of 0 or below asks for the roots, and the bounds then go unused; 120 asks for
            // the direct children of catalog 120.
            return selectCatalogs(instance, catalogId <= 0, catalogId, lower, upper, context, onCatalog);
        });
}

} // namespace

} // namespace ravodb

using namespace ravodb;

extern "C" {

int32_t mdbFindAllMaterials(MdbHandle handle, void *context, MdbMatCallback onMaterial)
{
    return findMaterials(handle, context, onMaterial,
                         "from Material c, translation.kvps t where (c.RAVO_Version&?) "
                         "and t.key = ('MaterialName.'||c.id) order by c.id asc",
                         {}, true);
}

// Finds materials assigned directly to this catalog; those of its child catalogs are not included.
// catalogId fills the first placeholder, the mask the second.
int32_t mdbFindMaterialsByCatalog(MdbHandle handle, int32_t catalogId, void *context, MdbMatCallback onMaterial)
{
    return findMaterials(handle, context, onMaterial,
                         "from Material c, Material_Catalog mc, translation.kvps t where mc.catalog_id=? "
                         "and mc.material_id=c.id and (c.RAVO_Version&?) and t.key = ('MaterialName.'||c.id) "
                         "order by c.id asc",
                         {catalogId}, true);
}

// Looks up by id without the product mask, so it also finds a material that the listings filter
// out.
int32_t mdbGetMaterial(MdbHandle handle, int32_t id, void *context, MdbMatCallback onMaterial)
{
    return findMaterials(handle, context, onMaterial,
                         "from Material c, translation.kvps t where c.id=? and t.key = ('MaterialName.'||c.id) "
                         "order by c.id asc",
                         {id}, false);
}

int32_t mdbFindConstructionCatalogsByCatalog(MdbHandle handle, int32_t catalogId, void *context,
                                             MdbCatalogCallback onCatalog)
{
    return findCatalogs(handle, catalogId, context, onCatalog, 99, 1000);
}

int32_t mdbFindMaterialCatalogsByCatalog(MdbHandle handle, int32_t catalogId, void *context,
                                         MdbCatalogCallback onCatalog)
{
    // The bounds test the child's id, not the parent's: 999 makes 1000 the first id accepted, and
    // the upper bound is the largest int32_t.
    return findCatalogs(handle, catalogId, context, onCatalog, 999, 2147483647);
}

} // extern "C"
