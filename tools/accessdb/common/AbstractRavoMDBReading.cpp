// The reading operations that the readers of every version share.
#include "AbstractRavoMDB.h"

namespace ravo::accessdb {

namespace {

// The rows of a main table that a reading operation delivers.
std::vector<std::size_t> selectRows(const TTableRows &main, const std::function<bool(std::size_t)> &wanted)
{
    // Collecting the indices first lets the callers size Items once and base the progress on the
    // delivered rows. Table order is kept.
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < main.Count(); ++r)
        if (wanted(r))
            rows.push_back(r);
    return rows;
}

} // namespace

void TAbstractRavoMDB::ReadDataSources(DSArray &Items, bool Ver4, const TPumpProgressEvent &Progress)
{
    // Both tables are loaded in full before Items is touched. Grouping the names by key once
    // replaces a scan of the language table for each main row.
    const TTableRows main(Container->readTable("Datasource"));
    const TDetailRows names(Container->readTable("Datasource_Language"), "Datasource_Nr");
    // Earlier contents of Items are discarded. A field that fails to convert further down throws
    // and leaves Items partly filled.
    Items.assign(main.Count(), DS{});
    TReadProgress progress(Progress, main.Count());
    for (std::size_t r = 0; r < main.Count(); ++r) {
        DS &item = Items[r];
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        ReadVersionFlags(main, r, item, Ver4);
        item.Internet_address = main.Text(r, "Internet_address");
        // Looks up by the number stored in the item, so Datasource_Nr has to be set before this.
        item.Names = LanNames(names, item.Datasource_Nr);
        progress.Step(r + 1);
    }
    progress.Finish();
}

void TAbstractRavoMDB::ReadCatalogues(DSArray &Items, bool UserDefined, const TCatalogueReading &Reading,
                                      const TPumpProgressEvent &Progress)
{
    const TTableRows main(Container->readTable(Reading.Table));
    const TDetailRows names(Container->readTable(Reading.LanguageTable), "Catalogue_Nr");
    // AllCatalogues lifts only the filter by data source; NamedOnly still applies. With Select and
    // UserDefined set, a catalogue of source 7 is dropped unless AllCatalogues is true, and with
    // NamedOnly one without a name row is dropped in either case.
    const std::vector<std::size_t> rows = selectRows(main, [&](std::size_t r) {
        if (Reading.Select && !AllCatalogues && !MatchesUserDefined(main.Value(r, "Datasource_Nr"), UserDefined))
            return false;
        return !Reading.NamedOnly || names.contains(main.Int(r, "Catalogue_Nr"));
    });
    Items.assign(rows.size(), DS{});
    TReadProgress progress(Progress, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = rows[i];
        DS &item = Items[i];
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        item.Catalogue_Nr = main.Int(r, "Catalogue_Nr");
        // The hook is optional, and calling an empty std::function would throw. It runs once both
        // numbers are in the item, but before the version flags and names are.
        if (Reading.Parent)
            Reading.Parent(main, r, item);
        ReadVersionFlags(main, r, item, Reading.Ver4);
        item.Names = LanNames(names, item.Catalogue_Nr);
        // Counts delivered rows, not table rows: with 4 of 10 selected, the steps report 25, 50,
        // 75 and 100.
        progress.Step(i + 1);
    }
    progress.Finish();
}

void TAbstractRavoMDB::ReadConstructions(ConstructionArray &Items, bool UserDefined,
                                         const TConstructionReading &Reading, const TPumpProgressEvent &Progress)
{
    const TTableRows main(Container->readTable("Construction"));
    const TDetailRows layers(Container->readTable("Construction_Material"), "Construction_Nr");
    const TDetailRows names(Container->readTable("Construction_Language"), "Construction_Nr");
    const TDetailRows catalogues(Container->readTable("Construction_Constructioncatalogue"), "Construction_Nr");
    // Unlike the catalogues, constructions are filtered by data source regardless of
    // AllCatalogues; a row with a NULL source is not delivered.
    const std::vector<std::size_t> rows = selectRows(
        main, [&](std::size_t r) { return MatchesUserDefined(main.Value(r, "Datasource_Nr"), UserDefined); });
    Items.assign(rows.size(), TConstruction{});
    TReadProgress progress(Progress, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = rows[i];
        TConstruction &item = Items[i];
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        item.Value = main.Text(r, Reading.ValueColumn);
        ReadVersionFlags(main, r, item, Reading.Ver4);
        item.Construction_Nr = main.Int(r, "Construction_Nr");
        // The flag of the layout is tested first, because reading a column that does not exist
        // throws. Layouts without the column deliver false.
        item.Frame_Construction = Reading.FrameConstruction && main.Bool(r, "Frame_Construction");
        // The layers, names and catalogues are all found through Construction_Nr, so it must be
        // read before them.
        item.Layers = Layers(layers, item.Construction_Nr, Reading.ThicknessColumn);
        item.Names = MatLans(names, item.Construction_Nr);
        item.Catalogues = Keys(catalogues, item.Construction_Nr, "Catalogue_Nr");
        progress.Step(i + 1);
    }
    progress.Finish();
}

void TAbstractRavoMDB::ReadMaterials(MaterialArray &Items, bool UserDefined, const TMaterialReading &Reading,
                                     const TPumpProgressEvent &Progress)
{
    const TTableRows main(Container->readTable("Material"));
    const TDetailRows names(Container->readTable("Material_Language"), "Material_Nr");
    const TDetailRows catalogues(Container->readTable("Material_Materialcatalogue"), "Material_Nr");
    const TDetailRows functions(Container->readTable(Reading.FunctionTable), "Material_Nr");
    const TDetailRows quantities(Container->readTable(Reading.QuantityTable), "Material_Nr");
    const TDetailRows thicknesses(Container->readTable("Material_Thickness"), "Material_Nr");
    // The source is tested first, so Material_Nr is not converted for rows that are out anyway. A
    // user material numbered 0 passes only without SkipNumberZero, and with NamedOnly it needs a
    // row in Material_Language as well.
    const std::vector<std::size_t> rows = selectRows(main, [&](std::size_t r) {
        if (!MatchesUserDefined(main.Value(r, "Datasource_Nr"), UserDefined))
            return false;
        const std::int32_t nr = main.Int(r, "Material_Nr");
        return !(Reading.SkipNumberZero && nr == 0) && (!Reading.NamedOnly || names.contains(nr));
    });
    Items.assign(rows.size(), TMaterial{});
    TReadProgress progress(Progress, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = rows[i];
        TMaterial &item = Items[i];
        item.Material_Nr = main.Int(r, "Material_Nr");
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        // Fields must be set, as it is called without a test. It can rely on both numbers being in
        // the item; names, functions and quantities follow later.
        Reading.Fields(main, r, item);
        item.Names = MatLans(names, item.Material_Nr);
        item.Catalogues = Keys(catalogues, item.Material_Nr, "Catalogue_Nr");
        item.Functions = Functions(functions, item.Material_Nr);
        // A material without a quantity row keeps its quantities empty.
        if (const auto &q = quantities.of(item.Material_Nr); !q.empty()) {
            // Only the first quantity row in table order counts; further rows of the same material
            // are ignored.
            const std::size_t row = q.front();
            item.Bulk_Density = quantities.Text(row, "Bulk_Density");
            item.Porosity = quantities.Text(row, "Porosity");
            item.Specific_Heat_Capacity_Dry = quantities.Text(row, "Specific_Heat_Capacity_Dry");
            item.Thermal_Conductivity_Dry = quantities.Text(row, "Thermal_Conductivity_Dry");
            item.Vapour_Diffusion_Resistance_Dry = quantities.Text(row, "Vapour_Diffusion_Resistance_Dry");
            // The row passed here is an index into the quantity table, not into Material. Like
            // Fields, this hook must be set as soon as a delivered material has a quantity row.
            Reading.Quantities(quantities, row, item);
        }
        // In contrast to the quantities, all thickness rows of the material are taken, in table
        // order.
        item.Thicknesses = Texts(thicknesses, item.Material_Nr, Reading.ThicknessColumn);
        progress.Step(i + 1);
    }
    progress.Finish();
}

} // namespace ravo::accessdb
