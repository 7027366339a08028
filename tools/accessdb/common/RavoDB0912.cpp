#include "RavoDB0912.h"

#include "MatPumpExceptions.h"
#include "RavoDB09.h"
#include "RavoDB12.h"

#include <cmath>

namespace ravo::accessdb {

namespace {

// A colour component as the low byte of its value.
std::int32_t colourByte(std::int32_t v)
{
    return ((v % 256) + 256) % 256;
}

} // namespace

void TRavoDB0912::GetDataSources(DSArray &Items)
{
    const TTableRows main(Container->readTable("Datasource"));
    const TDetailRows names(Container->readTable("Datasource_Language"), "Datasource_Nr");
    Items.assign(main.Count(), DS{});
    TReadProgress progress(OnProgress, main.Count());
    for (std::size_t r = 0; r < main.Count(); ++r) {
        DS &item = Items[r];
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        ReadVersionFlags(main, r, item, true);
        item.Internet_address = main.Text(r, "Internet_address");
        item.Names = LanNames(names, item.Datasource_Nr);
        progress.Step(r + 1);
    }
    progress.Finish();
}

void TRavoDB0912::ReadCatalogues(DSArray &Items, const char *Table, const char *LanguageTable, bool NamedOnly,
                                 bool Select, bool UserDefined)
{
    const TTableRows main(Container->readTable(Table));
    const TDetailRows names(Container->readTable(LanguageTable), "Catalogue_Nr");
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < main.Count(); ++r) {
        if (Select && !AllCatalogues && !MatchesUserDefined(main.Value(r, "Datasource_Nr"), UserDefined))
            continue;
        if (NamedOnly && !names.contains(main.Int(r, "Catalogue_Nr")))
            continue;
        rows.push_back(r);
    }
    Items.assign(rows.size(), DS{});
    TReadProgress progress(OnProgress, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = rows[i];
        DS &item = Items[i];
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        item.Catalogue_Nr = main.Int(r, "Catalogue_Nr");
        ReadVersionFlags(main, r, item, true);
        item.Names = LanNames(names, item.Catalogue_Nr);
        progress.Step(i + 1);
    }
    progress.Finish();
}

void TRavoDB0912::GetMaterialCatalogues(DSArray &Items, bool UserDefined)
{
    // Every catalogue that has a name, whatever UserDefined says.
    ReadCatalogues(Items, "Materialcatalogue", "Materialcatalogue_Language", true, false, UserDefined);
}

void TRavoDB0912::GetConstructionCatalogues(DSArray &Items, bool UserDefined)
{
    ReadCatalogues(Items, "Constructioncatalogue", "Constructioncatalogue_Language", false, true, UserDefined);
}

void TRavoDB0912::GetConstructions(ConstructionArray &Items, bool UserDefined)
{
    const TTableRows main(Container->readTable("Construction"));
    const TDetailRows layers(Container->readTable("Construction_Material"), "Construction_Nr");
    const TDetailRows names(Container->readTable("Construction_Language"), "Construction_Nr");
    const TDetailRows catalogues(Container->readTable("Construction_Constructioncatalogue"), "Construction_Nr");
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < main.Count(); ++r)
        if (MatchesUserDefined(main.Value(r, "Datasource_Nr"), UserDefined))
            rows.push_back(r);
    Items.assign(rows.size(), TConstruction{});
    TReadProgress progress(OnProgress, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = rows[i];
        TConstruction &item = Items[i];
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        item.Value = main.Text(r, "U_Value");
        ReadVersionFlags(main, r, item, true);
        item.Construction_Nr = main.Int(r, "Construction_Nr");
        item.Frame_Construction = false;
        item.Layers = Layers(layers, item.Construction_Nr, "Thickness_0");
        item.Names = MatLans(names, item.Construction_Nr);
        item.Catalogues = Keys(catalogues, item.Construction_Nr, "Catalogue_Nr");
        progress.Step(i + 1);
    }
    progress.Finish();
}

void TRavoDB0912::GetMaterials(MaterialArray &Items, bool UserDefined)
{
    const TTableRows main(Container->readTable("Material"));
    const TDetailRows names(Container->readTable("Material_Language"), "Material_Nr");
    const TDetailRows catalogues(Container->readTable("Material_Materialcatalogue"), "Material_Nr");
    const TDetailRows functions(Container->readTable("Material_Materialfunction_0"), "Material_Nr");
    const TDetailRows quantities(Container->readTable("Material_Quantity_0"), "Material_Nr");
    const TDetailRows thicknesses(Container->readTable("Material_Thickness"), "Material_Nr");
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < main.Count(); ++r)
        if (MatchesUserDefined(main.Value(r, "Datasource_Nr"), UserDefined) &&
            names.contains(main.Int(r, "Material_Nr")))
            rows.push_back(r);
    Items.assign(rows.size(), TMaterial{});
    TReadProgress progress(OnProgress, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = rows[i];
        TMaterial &item = Items[i];
        item.Material_Nr = main.Int(r, "Material_Nr");
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        ReadVersionFlags(main, r, item, true);
        item.Color = colourByte(main.Int(r, "Color_R")) + 256 * colourByte(main.Int(r, "Color_G")) +
                     65536 * colourByte(main.Int(r, "Color_B"));
        item.Gener_F1 = main.Bool(r, "Approxim_F1");
        item.Gener_F2 = main.Bool(r, "Gener_F2");
        item.Gener_F3 = main.Bool(r, "Gener_F3");
        item.Gener_F4 = main.Bool(r, "Gener_F4");
        item.Gener_Methode_F1 = 0;
        item.Gener_Methode_F23 = 0;
        item.Change_Nr = 0;
        item.Prog_M_Ravo = false;
        item.Ravo_Mat = true;
        item.Kind = 0;
        item.Names = MatLans(names, item.Material_Nr);
        item.Catalogues = Keys(catalogues, item.Material_Nr, "Catalogue_Nr");
        item.Functions = Functions(functions, item.Material_Nr);
        // A material without a quantity row keeps its quantities empty.
        if (const auto &q = quantities.of(item.Material_Nr); !q.empty()) {
            const std::size_t row = q.front();
            item.Bulk_Density = quantities.Text(row, "Bulk_Density");
            item.Porosity = quantities.Text(row, "Porosity");
            item.Specific_Heat_Capacity_Dry = quantities.Text(row, "Specific_Heat_Capacity_Dry");
            item.Thermal_Conductivity_Dry = quantities.Text(row, "Thermal_Conductivity_Dry");
            item.Vapour_Diffusion_Resistance_Dry = quantities.Text(row, "Vapour_Diffusion_Resistance_Dry");
            item.Reference_Water_Content = QuantityText(quantities, row, "Reference_Water_Content", false);
            item.Free_Water_Saturation = QuantityText(quantities, row, "Maximum_Water_Saturation", false);
            item.Water_Absorption_Coefficient = QuantityText(quantities, row, "Water_Absorption_Coefficient", false);
            item.Thermal_Conductivity_Supplement =
                QuantityText(quantities, row, "Thermal_Conductivity_Supplement", item.Gener_F4);
            item.Typical_Water_Content = QuantityText(quantities, row, "Typical_Moisture_Content", false);
        }
        item.Drying_Factor = "10";
        item.Thicknesses = Texts(thicknesses, item.Material_Nr, "Thickness_0");
        progress.Step(i + 1);
    }
    progress.Finish();
}

bool TRavoDB0912::PumpFrom(const IDBMapPumpPtr &, bool, bool, bool, const ITransReporterPtr &)
{
    throw ENotSupported(QStringLiteral("Error #05: Can not write in database version lower than 23"));
}

std::string TRavoDB09::QuantityText(const TTableRows &rows, std::size_t row, const char *column, bool forceText)
{
    if (forceText)
        return rows.Text(row, column);
    // Read as an integer: rounded to the nearest, ties to even.
    const double asInteger = std::nearbyint(rows.Real(row, column));
    if (asInteger == 0 || asInteger == 1)
        return {};
    return rows.Text(row, column);
}

std::string TRavoDB12::QuantityText(const TTableRows &rows, std::size_t row, const char *column, bool)
{
    return rows.Text(row, column);
}

} // namespace ravo::accessdb
