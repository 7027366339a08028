// The queries of the shipped database on the encrypted fixtures: materials,
// catalogs, constructions, surface tables, images and translated names, in
// their order, with their filters and translations, and the callback
// protocol (exactly one closing call, also on failure).
#include "matdbfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;
using namespace matdbtest;

namespace {

// The folders are built once for the suite because its tests leave the shipped database unchanged;
// those that need another database add it beside or in a folder of its own. Handles belong to the
// single test and are closed after it, before the suite removes the folders.
class MatdbQueries : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folders_ = new Folders(useTemporaryFolders("queries"));
        buildShippedSet(folders_->db);
    }
    static void TearDownTestSuite()
    {
        removeTemporaryFolders(*folders_);
        delete folders_;
        folders_ = nullptr;
    }
    void TearDown() override
    {
        // Closing here also covers a test that a failed ASSERT has left early.
        for (MdbHandle h : open_)
            mdbClose(h);
    }

    // An empty path means the shipped database. The language is fixed when the database is opened,
    // so a test that compares languages needs one handle for each.
    MdbHandle open(int32_t language, int32_t mask = 1, const std::string &path = {})
    {
        MdbHandle h = 0;
        const std::string db = path.empty() ? folders_->shipped() : path;
        // This has to be EXPECT, since ASSERT returns without a value and does not compile in a
        // function that returns one. The handle is therefore recorded even after a failed open.
        EXPECT_EQ(mdbOpen(&h, db.c_str(), mask, language, nullptr, nullptr), 0) << mdbGetLastError(h);
        open_.push_back(h);
        return h;
    }

    static Folders *folders_;
    std::vector<MdbHandle> open_;
};

Folders *MatdbQueries::folders_ = nullptr;

// Runs the query into a local collector and checks the callback protocol on the way, so each test
// that calls it also checks for one closing call with no row after it.
Materials allMaterials(MdbHandle h)
{
    Materials m;
    EXPECT_EQ(mdbFindAllMaterials(h, &m, Materials::onMaterial), 0) << mdbGetLastError(h);
    EXPECT_EQ(m.ends, 1);
    EXPECT_FALSE(m.rowAfterEnd);
    return m;
}

// The result holds no row when the id is unknown or has no name, so callers look at the size or
// use at(), which throws and fails the test instead of reading past the end.
Materials material(MdbHandle h, int id)
{
    Materials m;
    EXPECT_EQ(mdbGetMaterial(h, id, &m, Materials::onMaterial), 0) << mdbGetLastError(h);
    EXPECT_EQ(m.ends, 1);
    return m;
}

using Ids = std::vector<int>;
using Names = std::vector<std::string>;

} // namespace

TEST_F(MatdbQueries, MaterialsInIdOrderWithTheNamesOfTheLanguage)
{
    // German shipped texts for language 0; English for a language without a
    // file of its own (fi); a blank English text leaves the German one.
    struct Case {
        int language;
        Names names;
    } cases[] = {
        {0, {"Kalkputz", "Ziegel", "Mineralwolle", "Lehmputz"}},
        {1, {"Lime plaster", "Brick", "Mineral wool", "Lehmputz"}},
        {2, {"Lime plaster", "Brick", "Mineral wool", "Lehmputz"}},
        {20, {"Lime plaster", "Brick", "Mineral wool", "Lehmputz"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // Opening succeeds for language 20 too; the missing language shows only in the error text
        // checked after the loop.
        MdbHandle h = open(c.language);
        Materials m = allMaterials(h);
        // 12 belongs to the other edition, 13 has no name; the language
        // file's key "MaterialName.1_" delivers nothing twice.
        EXPECT_EQ(m.ids(), (Ids{10, 11, 14, 15}));
        EXPECT_EQ(m.names(), c.names);
    }
    // The handle -1 asks for a text that belongs to no single instance. It still holds the message
    // of the last case, the one with language 20.
    EXPECT_STREQ(mdbGetLastError(-1), "RAVODB-Error: language for lan_id = \"20\" not available");
}

TEST_F(MatdbQueries, MaterialRecordCarriesEveryColumn)
{
    MdbHandle h = open(1);
    Materials m = material(h, 10);
    // An ASSERT is needed because the next line takes a reference to the first row, which must
    // exist.
    ASSERT_EQ(m.rows.size(), 1u);
    const MatRow &r = m.rows[0];
    EXPECT_EQ(r.name, "Lime plaster");
    EXPECT_EQ(r.info, "Plaster\ninside");
    EXPECT_EQ(r.productInfo, "Bag 25 kg");
    EXPECT_EQ(r.color, 255);
    EXPECT_EQ(r.isProduct, 1);
    EXPECT_EQ(r.manufacturer, 7);
    EXPECT_EQ(r.date, 1);     // 1999 ms
    // Rounding down would give -2, so the negative value tells truncation and flooring apart; the
    // positive 1999 gives 1 either way.
    EXPECT_EQ(r.update, -1);  // -1999 ms, truncated toward zero
    // The position in this list is the meaning of each quantity. Index 8, for example, is 0.001
    // here and is the one read as NULL for the brick further down.
    EXPECT_EQ(r.quantities, (std::vector<double>{1600, 0.3, 850, 0.7, 12, 30, 250, 0.05, 0.001, 8, 0.8, 10, 3,
                                                 0.0002, 0.8}));
    EXPECT_EQ(r.catalogs, (Ids{1000, 1005}));
    EXPECT_EQ(r.thickness, (std::vector<double>{0.01, 0.015, 0.02}));
    // Each record has seven functions, whether or not they have points, and the loop below indexes
    // all of them.
    ASSERT_EQ(r.functions.size(), 7u);
    // Moisture storage: points sorted by X, Y kept with its X.
    EXPECT_EQ(r.functions[0].x, (std::vector<double>{0.0, 0.5, 0.8}));
    // Sorting X alone would leave Y in its stored order; the pairs 0/0, 0.5/8 and 0.8/20 show that
    // both move together.
    EXPECT_EQ(r.functions[0].y, (std::vector<double>{0, 8, 20}));
    EXPECT_EQ(r.functions[3].x, (std::vector<double>{0, 100}));
    EXPECT_EQ(r.functions[3].y, (std::vector<double>{12, 9}));
    // generated = 5: functions 0 and 2; generationMode = 2: function 1.  The
    // flags hold also without points, and for the enthalpy table that this
    // database lacks.
    const int generated[7] = {1, 0, 1, 0, 0, 0, 0};
    // Bit f stands for function f: 5 is binary 101 and sets entries 0 and 2 of the array above, 2
    // is binary 010 and sets entry 1 here.
    const int mode[7] = {0, 1, 0, 0, 0, 0, 0};
    for (int f = 0; f < 7; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(r.functions[f].generated, generated[f]);
        EXPECT_EQ(r.functions[f].generationMode, mode[f]);
    }
    // A missing function table leaves its function empty and does not make the whole query fail.
    EXPECT_TRUE(r.functions[6].x.empty());

    // A stored info text with backslash-n gets its line break too; NULL
    // texts and quantities read as empty and 0.
    MdbHandle de = open(0);
    EXPECT_EQ(material(de, 10).rows.at(0).info, "Putz\ninnen");
    // The row is copied on purpose. material() returns a temporary, and a reference obtained
    // through at() would dangle after this statement.
    const MatRow brick = material(de, 11).rows.at(0);
    EXPECT_EQ(brick.info, "");
    EXPECT_EQ(brick.productInfo, "");
    EXPECT_EQ(brick.quantities[8], 0.0);
    EXPECT_EQ(brick.date, 1600000000);
    EXPECT_EQ(brick.update, 1600000001);
    // A translation that is its own key keeps the stored text.
    EXPECT_EQ(material(h, 14).rows.at(0).info, "Gespeicherte Info");
}

TEST_F(MatdbQueries, MaterialFiltersByMaskCatalogAndName)
{
    MdbHandle h = open(1);
    // One material by id ignores the product mask; a material without a name
    // or an unknown id gives only the closing call.
    EXPECT_EQ(material(h, 12).names(), (Names{"Wood fibre"}));
    // Neither case is an error: material() expects the return code 0, so a caller learns of the
    // missing material only from the absence of a row.
    EXPECT_TRUE(material(h, 13).rows.empty());
    EXPECT_TRUE(material(h, 999).rows.empty());

    Materials byCatalog;
    EXPECT_EQ(mdbFindMaterialsByCatalog(h, 1000, &byCatalog, Materials::onMaterial), 0);
    // Material 14 is visible under this mask but is not in catalog 1000, so it is the one that the
    // catalog filter removes.
    EXPECT_EQ(byCatalog.ids(), (Ids{10, 11, 15}));
    EXPECT_EQ(byCatalog.ends, 1);

    // Product mask 0 shows nothing but single materials.
    MdbHandle none = open(1, 0);
    // The list is empty, yet the call returns 0 and still makes its closing call, which
    // allMaterials() checks.
    EXPECT_TRUE(allMaterials(none).rows.empty());
    Catalogs roots;
    EXPECT_EQ(mdbFindMaterialCatalogsByCatalog(none, 0, &roots, Catalogs::onCatalog), 0);
    EXPECT_TRUE(roots.rows.empty());
    EXPECT_EQ(material(none, 10).ids(), (Ids{10}));

    // The other edition.
    MdbHandle two = open(1, 2);
    // Material 11 appears under mask 1 and under mask 2, so one material can belong to both
    // editions, while 12 appears only under mask 2.
    EXPECT_EQ(allMaterials(two).ids(), (Ids{11, 12}));
}

TEST_F(MatdbQueries, CatalogTreeByIdRanges)
{
    MdbHandle h = open(1);
    struct Case {
        const char *what;
        // Both catalog queries have this signature, so one table of cases can hold either of them
        // as a plain function pointer.
        int (*query)(MdbHandle, int32_t, void *, MdbCatalogCallback);
        int parent;
        Ids ids;
    } cases[] = {
        {"material roots", mdbFindMaterialCatalogsByCatalog, 0, {1, 3, 2000}},
        {"construction roots", mdbFindConstructionCatalogsByCatalog, -5, {1, 3, 2000}},
        {"construction children", mdbFindConstructionCatalogsByCatalog, 1, {100, 105, 999}},
        {"material children", mdbFindMaterialCatalogsByCatalog, 1, {1000}},
        {"material children of 3", mdbFindMaterialCatalogsByCatalog, 3, {1005}},
        {"a root is never its own child", mdbFindMaterialCatalogsByCatalog, 2000, {}},
    };
    // Parent 0 and parent -5 both ask for the roots, which are the same for both kinds. Children
    // are divided by id: under root 1, 999 still counts as a construction catalog and 1000 already
    // as a material catalog. Root 2000 has an id in the material range and is its own parent, so
    // it would be listed below itself if roots were not left out.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Catalogs found;
        EXPECT_EQ(c.query(h, c.parent, &found, Catalogs::onCatalog), 0) << mdbGetLastError(h);
        EXPECT_EQ(found.ids(), c.ids);
        EXPECT_EQ(found.ends, 1);
        EXPECT_FALSE(found.rowAfterEnd);
        // A root is delivered with its own id as parent, a child with the parent that was asked
        // for: root 3 carries 3, and so does its child 1005.
        for (const CatalogRow &r : found.rows)
            EXPECT_EQ(r.parent, c.parent <= 0 ? r.id : c.parent);
    }

    // Names and info texts, with the older key families of the language file.
    Catalogs roots, constructionChildren, materialChildren;
    // The return codes are not checked again, because the loop above has already made these same
    // calls; at() guards the rows.
    mdbFindMaterialCatalogsByCatalog(h, 0, &roots, Catalogs::onCatalog);
    mdbFindConstructionCatalogsByCatalog(h, 1, &constructionChildren, Catalogs::onCatalog);
    mdbFindMaterialCatalogsByCatalog(h, 3, &materialChildren, Catalogs::onCatalog);
    EXPECT_EQ(roots.rows.at(0).name, "Building materials");
    // The name is translated and the info text is not. Each text falls back to the stored German
    // one by itself.
    EXPECT_EQ(roots.rows.at(0).info, "Alle Baustoffe");
    EXPECT_EQ(roots.rows.at(1).name, "Source three");  // Datasource.3
    EXPECT_EQ(roots.rows.at(1).info, "");              // NULL
    EXPECT_EQ(roots.rows.at(2).name, "Eigene Wurzel");
    // Index 1 is catalog 105. It and material catalog 1005 both have number 5 in their key
    // families, so using the wrong family would swap "Walls" and "Insulation".
    EXPECT_EQ(constructionChildren.rows.at(1).name, "Walls");  // ConstructionCatalogue.5
    EXPECT_EQ(constructionChildren.rows.at(1).info, "Wandaufbauten");
    EXPECT_EQ(materialChildren.rows.at(0).name, "Insulation");  // MaterialCatalogue.5

    // The only child of root 1 in the material range is catalog 1000, and here both name and info
    // are translated.
    Catalogs plasters;
    mdbFindMaterialCatalogsByCatalog(h, 1, &plasters, Catalogs::onCatalog);
    EXPECT_EQ(plasters.rows.at(0).name, "Plasters");
    EXPECT_EQ(plasters.rows.at(0).info, "Inner and outer plasters");
}

TEST_F(MatdbQueries, ConstructionsWithLayersByPosition)
{
    MdbHandle h = open(1);
    Constructions all;
    EXPECT_EQ(mdbFindAllConstructions(h, &all, Constructions::onConstruction), 0) << mdbGetLastError(h);
    // Construction 4 is absent because the product mask hides it; the lookup by id further down
    // gets the same answer.
    EXPECT_EQ(all.ids(), (Ids{1, 2, 3}));
    EXPECT_EQ(all.ends, 1);
    const ConRow &wall = all.rows.at(0);
    EXPECT_EQ(wall.name, "Outer wall");
    EXPECT_EQ(wall.info, "Gespeicherte Wandinfo");  // its translation is its key
    EXPECT_EQ(wall.rValue, 2.5);
    EXPECT_EQ(wall.date, 0);
    EXPECT_EQ(wall.update, 0);
    // The catalogs are not in ascending order here, and the comparison depends on the order, so
    // sorting them by id would fail this line.
    EXPECT_EQ(wall.catalogs, (Ids{105, 100}));
    ASSERT_EQ(wall.layers.size(), 3u);
    // The elements are listed by position 1 to 3, which differs from their id order, so a sort by
    // element id would be noticed.
    const int elements[3] = {11, 14, 10};
    const double thickness[3] = {0.24, 0.1, 0.015};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(wall.layers[i].elementId, elements[i]);
        EXPECT_EQ(wall.layers[i].position, i + 1);
        EXPECT_EQ(wall.layers[i].thickness, thickness[i]);
        EXPECT_EQ(wall.layers[i].type, 0);
    }
    EXPECT_EQ(all.rows.at(1).info, "");
    // The layers of the first wall all have type 0, so this is the line that shows the type being
    // read from the table.
    EXPECT_EQ(all.rows.at(1).layers.at(0).type, 1);
    EXPECT_EQ(all.rows.at(2).name, "Leere Wand");
    // A construction without layers must still be delivered. A query that joined the layers
    // directly would drop it.
    EXPECT_TRUE(all.rows.at(2).layers.empty());

    Constructions byCatalog, other, one;
    EXPECT_EQ(mdbFindConstructionsByCatalog(h, 105, &byCatalog, Constructions::onConstruction), 0);
    EXPECT_EQ(byCatalog.ids(), (Ids{1, 2}));
    // One construction by id keeps to the product mask.
    EXPECT_EQ(mdbGetConstruction(h, 4, &other, Constructions::onConstruction), 0);
    // A construction hidden by the mask gives return code 0 and no row, whereas mdbGetMaterial
    // delivers material 12 despite the mask.
    EXPECT_TRUE(other.rows.empty());
    EXPECT_EQ(other.ends, 1);
    EXPECT_EQ(mdbGetConstruction(h, 2, &one, Constructions::onConstruction), 0);
    EXPECT_EQ(one.ids(), (Ids{2}));
}

TEST_F(MatdbQueries, OlderLayerTableWithMaterialIdsAndNoType)
{
    const std::string old = folders_->db + "/old.db";
    // The file is placed in the same folder as the shipped database so that its language files are
    // found; without them the queries fail. The second layer is inserted before the first, so the
    // expected order 11, 14 comes about only by sorting on the position.
    buildPlain("shipped.sql", old,
               "DROP TABLE Construction_Material;"
               "CREATE TABLE Construction_Material (construction_id INTEGER, material_id INTEGER, "
               "position INTEGER, thickness DOUBLE);"
               "INSERT INTO Construction_Material VALUES (1, 14, 2, 0.1), (1, 11, 1, 0.24);");
    MdbHandle h = open(1, 1, old);
    Constructions one;
    EXPECT_EQ(mdbGetConstruction(h, 1, &one, Constructions::onConstruction), 0) << mdbGetLastError(h);
    ASSERT_EQ(one.rows.size(), 1u);
    ASSERT_EQ(one.rows[0].layers.size(), 2u);
    EXPECT_EQ(one.rows[0].layers[0].elementId, 11);
    EXPECT_EQ(one.rows[0].layers[1].elementId, 14);
    // With no type column in the table, the type is delivered as 0.
    EXPECT_EQ(one.rows[0].layers[1].type, 0);
}

namespace {

// The surface tables have different columns and so different callbacks. Each callback joins its
// row into one text, which lets a single collector and a plain comparison serve them all.
struct SurfaceRows {
    std::vector<std::string> rows;  // one text per row
    int ends = 0;
    void row(std::string text) { rows.push_back(std::move(text)); }
};

std::string num(double v)
{
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros, so 1.0 becomes "1" and
    // 0.0000000004 becomes "4e-10". The expected texts below rely on this form.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

TEST_F(MatdbQueries, SurfaceTablesInSortOrderWithTranslatedNames)
{
    MdbHandle h = open(1);
    using Rows = std::vector<std::string>;

    // The inner lambda captures nothing, since only then does it convert to a C function pointer.
    // The collector reaches it through the context pointer instead.
    auto fe = [&](int units) {
        SurfaceRows r;
        EXPECT_EQ(mdbGetRainLoadAshraeFE(h, units, &r,
                                         [](void *c, int32_t id, int32_t sort, const char *name, const char *exposure,
                                            double value, int32_t flag) {
                                             auto *r = static_cast<SurfaceRows *>(c);
                                             // The flag has to be looked at before the texts: the
                                             // closing call may pass null for them, and building a
                                             // string from null is undefined.
                                             if (flag == MDB_END)
                                                 ++r->ends;
                                             else
                                                 r->row(std::to_string(id) + "|" + std::to_string(sort) + "|" + name +
                                                        "|" + exposure + "|" + num(value));
                                         }),
                  0);
        EXPECT_EQ(r.ends, 1);
        return r.rows;
    };
    // The sort value decides the order, so id 2 comes before id 1. The unit system changes only
    // the text of id 1; the other row belongs to both systems.
    EXPECT_EQ(fe(0), (Rows{"2|1|Height above 10 m (both systems)|exponiert|1.5", "1|2|Höhe bis 10 m|sheltered|1"}));
    EXPECT_EQ(fe(1), (Rows{"2|1|Height above 10 m (both systems)|exponiert|1.5", "1|2|height up to 33 ft|sheltered|1"}));

    SurfaceRows fd;
    EXPECT_EQ(mdbGetRainLoadAshraeFD(h, &fd,
                                     [](void *c, int32_t id, int32_t sort, const char *name, double value,
                                        int32_t flag) {
                                         auto *r = static_cast<SurfaceRows *>(c);
                                         if (flag == MDB_END)
                                             ++r->ends;
                                         else
                                             r->row(std::to_string(id) + "|" + std::to_string(sort) + "|" + name +
                                                    "|" + num(value));
                                     }),
              0);
    // This table takes no unit argument, and its names stay German because they have no
    // translation in language 1.
    EXPECT_EQ(fd.rows, (Rows{"2|1|Kein Dach|1", "1|2|Steildach|0.5"}));

    auto zbp = [&](int units) {
        SurfaceRows r;
        EXPECT_EQ(mdbGetRainLoadZBP(h, units, &r,
                                    [](void *c, int32_t id, int32_t, const char *name, double r1, double r2,
                                       int32_t flag) {
                                        auto *r = static_cast<SurfaceRows *>(c);
                                        if (flag == MDB_END)
                                            ++r->ends;
                                        else
                                            r->row(std::to_string(id) + "|" + name + "|" + num(r1) + "|" + num(r2));
                                    }),
                  0);
        EXPECT_EQ(r.ends, 1);
        return r.rows;
    };
    // The second row exists only for unit system 0, so the other system returns a single row.
    EXPECT_EQ(zbp(0), (Rows{"1|Driving rain|0|0.07", "2|Nur SI|0|0.2"}));
    EXPECT_EQ(zbp(1), (Rows{"1|driving rain IP|0|0.07"}));
    // The value 7 is accepted and gives the same rows as 1.
    EXPECT_EQ(zbp(7), zbp(1));

    auto sd = [&](int side) {
        SurfaceRows r;
        EXPECT_EQ(mdbGetSurfaceSd(h, side, &r,
                                  [](void *c, int32_t id, int32_t, int32_t side, const char *name, double sd,
                                     double perm, int32_t flag) {
                                      auto *r = static_cast<SurfaceRows *>(c);
                                      if (flag == MDB_END)
                                          ++r->ends;
                                      else
                                          r->row(std::to_string(id) + "|" + std::to_string(side) + "|" + name + "|" +
                                                 num(sd) + "|" + num(perm));
                                  }),
                  0);
        return r.rows;
    };
    // The last number is 2e-10 divided by the one before it: 2e-10 / 0.5 = 4e-10, and 2e-10 / 1 =
    // 2e-10. Row 3 applies to both sides and is delivered with the side that was asked for, 2 here
    // and 1 in the next line.
    EXPECT_EQ(sd(2), (Rows{"2|2|Anstrich innen|0.5|4e-10", "3|2|Beidseitig|1|2e-10"}));
    EXPECT_EQ(sd(1), (Rows{"3|1|Beidseitig|1|2e-10", "1|1|Anstrich aussen|0.1|2e-09"}));

    SurfaceRows reflection;
    EXPECT_EQ(mdbGetReflection(h, &reflection,
                               [](void *c, int32_t id, int32_t, const char *name, double value, int32_t flag) {
                                   auto *r = static_cast<SurfaceRows *>(c);
                                   if (flag == MDB_END)
                                       ++r->ends;
                                   else
                                       r->row(std::to_string(id) + "|" + name + "|" + num(value));
                               }),
              0);
    EXPECT_EQ(reflection.rows, (Rows{"2|Snow|0.8", "1|Grass|0.2"}));

    // Equal sortid: ascending translated names.
    SurfaceRows ae;
    EXPECT_EQ(mdbGetAbsorptionEmission(h, &ae,
                                       [](void *c, int32_t id, int32_t, const char *name, double a, double e,
                                          int32_t flag) {
                                           auto *r = static_cast<SurfaceRows *>(c);
                                           if (flag == MDB_END)
                                               ++r->ends;
                                           else
                                               r->row(std::to_string(id) + "|" + name + "|" + num(a) + "|" + num(e));
                                       }),
              0);
    // By name "Ziegel rot" would come last, so its sort value puts it first. The two plasters
    // share a sort value, and there "grey" precedes "white" although its id is higher.
    EXPECT_EQ(ae.rows, (Rows{"3|Ziegel rot|0.68|0.9", "2|Plaster grey|0.6|0.9", "1|Plaster white|0.4|0.9"}));

    // The handle is a parameter because the same query runs for two languages below.
    auto shading = [](MdbHandle handle) {
        SurfaceRows r;
        EXPECT_EQ(mdbGetShading(handle, &r,
                                [](void *c, int32_t id, int32_t, const char *name, const char *info, double a,
                                   double e, int32_t flag) {
                                    auto *r = static_cast<SurfaceRows *>(c);
                                    if (flag == MDB_END)
                                        ++r->ends;
                                    else
                                        r->row(std::to_string(id) + "|" + name + "|" + info + "|" + num(a) + "|" +
                                               num(e));
                                }),
                  0);
        EXPECT_EQ(r.ends, 1);
        return r.rows;
    };
    // The entry with the negative id is delivered like the others and comes first. An empty info
    // text leaves two separators side by side in the last row.
    EXPECT_EQ(shading(h), (Rows{"-1|User-defined|Benutzerdefiniert|0|0", "1|No shading|Open site|1|1",
                                "2|Vordach||0.7|0.9"}));
    MdbHandle de = open(0);
    EXPECT_EQ(shading(de).at(0), "-1|Benutzerdefiniert (de)|Benutzerdefiniert|0|0");
}

namespace {

// Collects the rows of the image and logo queries, which share one callback type. hasBytes is kept
// apart from the bytes so that an empty file differs from a file whose content was not delivered.
struct Images {
    struct Row {
        int id;
        std::string path;
        std::string bytes;
        bool hasBytes;
    };
    std::vector<Row> rows;
    int ends = 0;
    int endId = 0;
    static void on(void *context, int32_t id, const char *path, int32_t size, const unsigned char *bytes,
                   int32_t flag)
    {
        auto *self = static_cast<Images *>(context);
        // The closing call has no path, so it must return before a row is built from one. It does
        // carry the requested id, which is kept even when no image was found.
        if (flag == MDB_END) {
            EXPECT_EQ(path, nullptr);
            ++self->ends;
            self->endId = id;
            return;
        }
        // The length is taken from size, since image data may contain zero bytes. With null bytes
        // the length is forced to 0, which gives an empty string whatever size says.
        self->rows.push_back({id, path, std::string(reinterpret_cast<const char *>(bytes), bytes ? size : 0),
                              bytes != nullptr});
    }
    std::vector<std::string> paths() const
    {
        std::vector<std::string> out;
        for (const Row &r : rows)
            out.push_back(r.path);
        return out;
    }
};

} // namespace

TEST_F(MatdbQueries, ImagesAndLogosBesideTheDatabase)
{
    MdbHandle h = open(1);
    const std::string dir = folders_->db;

    // One image per sort_id; the language's own image before the common one.
    Images read;
    EXPECT_EQ(mdbFindImageById(h, 10, 1, &read, Images::on), 0) << mdbGetLastError(h);
    EXPECT_EQ(read.paths(), (Names{dir + "/img/10_1.png", dir + "/img/10_2_en.png", dir + "/img/10_3.png"}));
    // Each fixture file contains its own relative path, so the content proves which file was read,
    // not just which path was reported.
    EXPECT_EQ(read.rows.at(1).bytes, "bytes of img/10_2_en.png");
    EXPECT_EQ(read.ends, 1);
    EXPECT_EQ(read.endId, 10);

    Images pathsOnly;
    // With 0 as the third argument the same three images are listed, but their content is left
    // out.
    EXPECT_EQ(mdbFindImageById(h, 10, 0, &pathsOnly, Images::on), 0);
    ASSERT_EQ(pathsOnly.rows.size(), 3u);
    for (const Images::Row &r : pathsOnly.rows)
        EXPECT_FALSE(r.hasBytes);

    // A missing file is delivered without bytes.
    Images missing;
    EXPECT_EQ(mdbFindImageById(h, 11, 1, &missing, Images::on), 0);
    // The image is listed in the database, so the call succeeds; the caller has to recognise the
    // missing file by the null bytes.
    ASSERT_EQ(missing.rows.size(), 1u);
    EXPECT_FALSE(missing.rows[0].hasBytes);

    // A stored path that leaves the folder is refused and not read.
    Images outside;
    EXPECT_EQ(mdbFindImageById(h, 12, 1, &outside, Images::on), MDB_E_NOT_FOUND);
    EXPECT_TRUE(outside.rows.empty());
    // A refused image still ends with the closing call, so a caller that waits for it is not left
    // hanging.
    EXPECT_EQ(outside.ends, 1);
    // The error text quotes the path as it is stored, with the backslash, so the faulty entry can
    // be found in the database.
    EXPECT_NE(std::string(mdbGetLastError(h)).find("..\\outside.png"), std::string::npos);

    Images none;
    EXPECT_EQ(mdbFindImageById(h, 99, 1, &none, Images::on), MDB_E_NOT_FOUND);
    EXPECT_EQ(none.ends, 1);
    // Even without a row the closing call names the id that was asked for.
    EXPECT_EQ(none.endId, 99);

    Images logo, noLogo;
    EXPECT_EQ(mdbFindLogoById(h, 7, 1, &logo, Images::on), 0);
    EXPECT_EQ(logo.paths(), (Names{dir + "/logo/7_en.png"}));
    EXPECT_EQ(logo.rows.at(0).bytes, "bytes of logo/7_en.png");
    // An unknown logo is reported as not found, as an unknown image is, and the callback still
    // gets its closing call.
    EXPECT_EQ(mdbFindLogoById(h, 8, 1, &noLogo, Images::on), MDB_E_NOT_FOUND);
    EXPECT_TRUE(noLogo.rows.empty());
    EXPECT_EQ(noLogo.ends, 1);

    // No callback: the results stay.
    EXPECT_EQ(mdbFindImageById(h, 10, 1, nullptr, nullptr), 0);
    EXPECT_EQ(mdbFindLogoById(h, 8, 0, nullptr, nullptr), MDB_E_NOT_FOUND);
    // The sum is a number that open() has not returned, and the bad handle is reported although
    // the callback is missing too.
    EXPECT_EQ(mdbFindImageById(h + 1000, 10, 1, nullptr, nullptr), MDB_E_INSTANCE);
}

namespace {

// Keeps the language and the text of each row. The id is not stored, because each query asks for a
// single one.
struct TranslatedNames {
    std::vector<std::pair<int, std::string>> rows;
    int ends = 0;
    static void on(void *context, int32_t id, int32_t language, const char *text, int32_t flag)
    {
        auto *self = static_cast<TranslatedNames *>(context);
        if (flag == MDB_END) {
            // The closing call passes id 0 here, unlike the image queries, which repeat the
            // requested id.
            EXPECT_EQ(id, 0);
            EXPECT_EQ(text, nullptr);
            ++self->ends;
            return;
        }
        self->rows.emplace_back(language, text);
    }
};

using NameRows = std::vector<std::pair<int, std::string>>;

} // namespace

TEST_F(MatdbQueries, NamesInEveryLanguage)
{
    MdbHandle h = open(1);
    struct Case {
        int kind, id;
        NameRows rows;
    } cases[] = {
        {0, 10, {{0, "Kalkputz"}, {1, "Lime plaster"}}},
        {0, 11, {{0, "Ziegel"}}},
        {1, 1, {{0, "Aussenwand"}, {1, "Outer wall"}, {4, "Mur extérieur"}}},
        {0, 99, {}},
    };
    // The names come in all available languages whatever language the handle was opened with. Kind
    // 0 looks up materials and kind 1 constructions. Material 11 lists only "Ziegel" although this
    // handle shows it as "Brick", so this list does not come from the translations used by the
    // other queries. An unknown id is no error and gives no rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        TranslatedNames names;
        EXPECT_EQ(mdbFindTranslatedNames(h, c.kind, c.id, &names, TranslatedNames::on), 0) << mdbGetLastError(h);
        EXPECT_EQ(names.rows, c.rows);
        EXPECT_EQ(names.ends, 1);
    }
}

// Every query makes its closing call exactly once: with an unknown handle,
// and when its statement fails (here: a database folder without any language
// file, so there is no translation table and no names database).
TEST_F(MatdbQueries, ExactlyOneClosingCallAlsoOnFailure)
{
    const std::string bare = folders_->root + "/bare";
    fs::create_directories(bare);
    // Only the database is copied. Opening it still succeeds, as open() checks, and the lack of
    // language files shows up with the first query that needs them.
    fs::copy_file(folders_->shipped(), bare + "/materials.dbe");
    MdbHandle ok = open(1);
    MdbHandle h = open(1, 1, bare + "/materials.dbe");
    // A number that open() has not returned in this test, so the library has no instance for it.
    const MdbHandle unknown = 4711;

    for (MdbHandle handle : {h, unknown}) {
        SCOPED_TRACE(handle);
        const int expected = handle == unknown ? MDB_E_INSTANCE : MDB_E_OPEN;
        Materials all, byCatalog, one;
        EXPECT_EQ(mdbFindAllMaterials(handle, &all, Materials::onMaterial), expected);
        EXPECT_EQ(mdbFindMaterialsByCatalog(handle, 1000, &byCatalog, Materials::onMaterial), expected);
        EXPECT_EQ(mdbGetMaterial(handle, 10, &one, Materials::onMaterial), expected);
        // Nothing may be delivered before the failure is noticed: the closing call is the only one
        // that each collector sees.
        for (const Materials *m : {&all, &byCatalog, &one}) {
            EXPECT_EQ(m->ends, 1);
            EXPECT_TRUE(m->rows.empty());
        }
        Catalogs roots, children;
        EXPECT_EQ(mdbFindMaterialCatalogsByCatalog(handle, 0, &roots, Catalogs::onCatalog), expected);
        EXPECT_EQ(mdbFindConstructionCatalogsByCatalog(handle, 1, &children, Catalogs::onCatalog), expected);
        EXPECT_EQ(roots.ends + children.ends, 2);
        Constructions cons, consByCatalog, con;
        EXPECT_EQ(mdbFindAllConstructions(handle, &cons, Constructions::onConstruction), expected);
        EXPECT_EQ(mdbFindConstructionsByCatalog(handle, 105, &consByCatalog, Constructions::onConstruction),
                  expected);
        EXPECT_EQ(mdbGetConstruction(handle, 1, &con, Constructions::onConstruction), expected);
        EXPECT_EQ(cons.ends + consByCatalog.ends + con.ends, 3);
        SurfaceRows reflection;
        // A row delivered here would fail the flag check, so the callback itself proves that the
        // closing call is the only one and that it carries no name.
        EXPECT_EQ(mdbGetReflection(handle, &reflection,
                                   [](void *c, int32_t, int32_t, const char *name, double, int32_t flag) {
                                       EXPECT_EQ(flag, MDB_END);
                                       EXPECT_EQ(name, nullptr);
                                       ++static_cast<SurfaceRows *>(c)->ends;
                                   }),
                  expected);
        EXPECT_EQ(reflection.ends, 1);
        TranslatedNames names;
        EXPECT_EQ(mdbFindTranslatedNames(handle, 0, 10, &names, TranslatedNames::on), expected);
        EXPECT_EQ(names.ends, 1);
        Images images;
        // The image query is the exception: it works without translations, so it succeeds on the
        // bare folder and fails only for the unknown handle.
        EXPECT_EQ(mdbFindImageById(handle, 10, 0, &images, Images::on),
                  handle == unknown ? MDB_E_INSTANCE : MDB_OK);
        EXPECT_EQ(images.ends, 1);
    }
    // The failing statement is named in the instance's error text.
    Materials again;
    // The query is repeated because the error text belongs to the latest failure, and other
    // queries have run on this handle since the first one.
    mdbFindAllMaterials(h, &again, Materials::onMaterial);
    const std::string text = mdbGetLastError(h);
    // rfind with start 0 tests for a prefix, so the rest of the statement may change without
    // breaking the test.
    EXPECT_EQ(text.rfind("SQLite-Error: no such table: translation.kvps (1)\n\ttried to execute:\n\tselect c.id,", 0),
              0u)
        << text;
    // An unknown handle gets a text of its own, with the number in it, instead of a null pointer.
    EXPECT_STREQ(mdbGetLastError(unknown), "RAVODB-Error (getDB): no such id (4711)");

    // Without a callback: -40 and no call at all.
    EXPECT_EQ(mdbFindAllMaterials(ok, nullptr, nullptr), MDB_E_CALLBACK);
    // The handle is a working one, so the error can come only from the missing callback. The image
    // and logo queries differ here: they accept a null callback and return their normal result.
    EXPECT_EQ(mdbFindMaterialCatalogsByCatalog(ok, 0, nullptr, nullptr), MDB_E_CALLBACK);
    EXPECT_EQ(mdbFindAllConstructions(ok, nullptr, nullptr), MDB_E_CALLBACK);
    EXPECT_EQ(mdbGetShading(ok, nullptr, nullptr), MDB_E_CALLBACK);
    EXPECT_EQ(mdbFindTranslatedNames(ok, 0, 10, nullptr, nullptr), MDB_E_CALLBACK);
}

// The helpers work without a database, so this test needs neither the fixture nor a handle.
TEST(MatdbRecords, HelpersMakeEmptyRecordsWithCopiedTexts)
{
    std::string name = "Name";
    MdbMat *m = mdbHelperCreateMat(name.c_str(), nullptr, "product");
    ASSERT_NE(m, nullptr);
    // Changing the source after the call shows that the record owns its text and does not point
    // into the caller's buffer.
    name[0] = 'X';
    EXPECT_STREQ(m->name, "Name");
    // A null argument becomes an empty string, so readers of the record need no null check for its
    // texts.
    EXPECT_STREQ(m->info, "");
    EXPECT_STREQ(m->productInfo, "product");
    // The date is the current time in seconds, and 5 s allow for a slow run between creation and
    // check. The update time must equal it exactly, so a new record counts as unchanged.
    EXPECT_NEAR(static_cast<double>(m->date), static_cast<double>(std::time(nullptr)), 5.0);
    EXPECT_EQ(m->update, m->date);
    EXPECT_EQ(m->catalogs->count, 0);
    EXPECT_EQ(m->thickness->count, 0);
    // All function entries must point to real, empty records, since this loop reads through each
    // pointer.
    for (const MdbFun *f : m->functions) {
        EXPECT_EQ(f->count, 0);
        EXPECT_EQ(f->generated, 0);
        EXPECT_EQ(f->generationMode, 0);
    }
    for (double q : m->quantities)
        EXPECT_EQ(q, 0.0);
    mdbHelperDestroyMat(m);

    // Unlike the material helper, this one takes both times from the caller and keeps them as
    // given, even the negative -3.
    MdbCon *c = mdbHelperCreateCon(nullptr, "info", 1.5, -3, 42);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name, "");
    EXPECT_STREQ(c->info, "info");
    EXPECT_EQ(c->rValue, 1.5);
    EXPECT_EQ(c->date, -3);
    EXPECT_EQ(c->update, 42);
    EXPECT_EQ(c->catalogs->count, 0);
    EXPECT_EQ(c->layerCount, 0);
    // With no layers the array is null, while the catalog list still exists with count 0. Code
    // that walks the layers has to go by layerCount.
    EXPECT_EQ(c->layers, nullptr);
    mdbHelperDestroyCon(c);
    // Destroying null must do nothing, so a caller can clean up without first checking whether the
    // creation succeeded.
    mdbHelperDestroyMat(nullptr);
    mdbHelperDestroyCon(nullptr);
}
