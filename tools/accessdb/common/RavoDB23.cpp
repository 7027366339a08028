// The reading operations of version 23.
#include "RavoDB23.h"

#include "MatPumpExceptions.h"

namespace ravo::accessdb {

TRavoDB23::TRavoDB23(const std::string &FileName, DbOpenMode Mode) : TRavoDB23(openDatabase(FileName, Mode)) {}

TRavoDB23::TRavoDB23(std::unique_ptr<DbBackend> Backend) : TAbstractRavoMDB(std::move(Backend))
{
    const TTableRows languages(Container->readTable("Language_"));
    for (std::size_t r = 0; r < languages.Count(); ++r)
        Languages.push_back(languages.Int(r, "Language_Nr"));
    LanguageMissing.assign(Languages.size(), true);
}

void TRavoDB23::GetDataSources(DSArray &Items)
{
    const TTableRows main(Container->readTable("Datasource"));
    const TDetailRows names(Container->readTable("Datasource_Language"), "Datasource_Nr");
    Items.assign(main.Count(), DS{});
    TReadProgress progress(OnReadProgress, main.Count());
    for (std::size_t r = 0; r < main.Count(); ++r) {
        DS &item = Items[r];
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        ReadVersionFlags(main, r, item, false);
        item.Internet_address = main.Text(r, "Internet_address");
        item.Names = LanNames(names, item.Datasource_Nr);
        progress.Step(r + 1);
    }
    progress.Finish();
}

void TRavoDB23::ReadCatalogues(DSArray &Items, const char *Table, const char *LanguageTable, bool UserDefined,
                               bool Material)
{
    const TTableRows main(Container->readTable(Table));
    const TDetailRows names(Container->readTable(LanguageTable), "Catalogue_Nr");
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < main.Count(); ++r)
        if (AllCatalogues || MatchesUserDefined(main.Value(r, "Datasource_Nr"), UserDefined))
            rows.push_back(r);
    Items.assign(rows.size(), DS{});
    TReadProgress progress(OnReadProgress, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = rows[i];
        DS &item = Items[i];
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        item.Catalogue_Nr = main.Int(r, "Catalogue_Nr");
        if (Material)
            ReadMaterialCatalogueParent(main, r, item);
        else
            ReadConstructionCatalogueParent(main, r, item);
        ReadVersionFlags(main, r, item, false);
        item.Names = LanNames(names, item.Catalogue_Nr);
        progress.Step(i + 1);
    }
    progress.Finish();
}

void TRavoDB23::GetMaterialCatalogues(DSArray &Items, bool UserDefined)
{
    ReadCatalogues(Items, "Materialcatalogue", "Materialcatalogue_Language", UserDefined, true);
}

void TRavoDB23::GetConstructionCatalogues(DSArray &Items, bool UserDefined)
{
    ReadCatalogues(Items, "Constructioncatalogue", "Constructioncatalogue_Language", UserDefined, false);
}

void TRavoDB23::GetConstructions(ConstructionArray &Items, bool UserDefined)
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
    TReadProgress progress(OnReadProgress, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = rows[i];
        TConstruction &item = Items[i];
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        item.Value = main.Text(r, "RT_Value");
        ReadVersionFlags(main, r, item, false);
        item.Construction_Nr = main.Int(r, "Construction_Nr");
        item.Frame_Construction = main.Bool(r, "Frame_Construction");
        item.Layers = Layers(layers, item.Construction_Nr, "Thickness");
        item.Names = MatLans(names, item.Construction_Nr);
        item.Catalogues = Keys(catalogues, item.Construction_Nr, "Catalogue_Nr");
        progress.Step(i + 1);
    }
    progress.Finish();
}

void TRavoDB23::GetMaterials(MaterialArray &Items, bool UserDefined)
{
    const TTableRows main(Container->readTable("Material"));
    const TDetailRows names(Container->readTable("Material_Language"), "Material_Nr");
    const TDetailRows catalogues(Container->readTable("Material_Materialcatalogue"), "Material_Nr");
    const TDetailRows functions(Container->readTable("Material_Materialfunction"), "Material_Nr");
    const TDetailRows quantities(Container->readTable("Material_Quantity"), "Material_Nr");
    const TDetailRows thicknesses(Container->readTable("Material_Thickness"), "Material_Nr");
    const bool hasF6 = main.HasColumn("Gener_F6"), hasKind = main.HasColumn("Kind");
    const bool hasDate = main.HasColumn("Date"), hasUpdate = main.HasColumn("Update");
    const bool hasSupplementT = quantities.HasColumn("Thermal_Conductivity_Supplement_T");
    const bool hasDesignValue = quantities.HasColumn("Thermal_Conductivity_DesignValue");

    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < main.Count(); ++r)
        if (MatchesUserDefined(main.Value(r, "Datasource_Nr"), UserDefined) && main.Int(r, "Material_Nr") != 0)
            rows.push_back(r);
    const auto dateOf = [&main](std::size_t r, const char *column) -> std::string {
        const DbValue &v = main.Value(r, column);
        if (v.isNull())
            return {};
        try {
            return dateText(v.asDate());
        } catch (const std::invalid_argument &) {
            throw EDatabaseError(QStringLiteral("The column %1 of table Material in \"%2\" holds \"%3\", no date")
                                     .arg(QLatin1String(column), QString::fromStdString(main.Table().file),
                                          QString::fromStdString(v.asText())));
        }
    };

    Items.assign(rows.size(), TMaterial{});
    TReadProgress progress(OnReadProgress, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = rows[i];
        TMaterial &item = Items[i];
        item.Material_Nr = main.Int(r, "Material_Nr");
        item.Datasource_Nr = main.Int(r, "Datasource_Nr");
        ReadVersionFlags(main, r, item, false);
        item.Color = main.Int(r, "Color");
        item.Gener_F1 = main.Bool(r, "Gener_F1");
        item.Gener_Methode_F1 = main.Int(r, "Gener_Methode_F1");
        item.Gener_F2 = main.Bool(r, "Gener_F2");
        item.Gener_F3 = main.Bool(r, "Gener_F3");
        item.Gener_Methode_F23 = main.Int(r, "Gener_Methode_F23");
        item.Gener_F4 = main.Bool(r, "Gener_F4");
        item.Gener_F6 = hasF6 && main.Bool(r, "Gener_F6");
        item.Kind = hasKind ? main.Int(r, "Kind") : -1;
        item.Date = hasDate ? dateOf(r, "Date") : std::string();
        item.Update = hasUpdate ? dateOf(r, "Update") : std::string();
        item.Change_Nr = main.Int(r, "Change_Nr");
        item.Ravo_Mat = main.Bool(r, "Ravo_Mat");
        item.Prog_M_Ravo = main.Bool(r, "Prog_M_Ravo");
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
            item.Reference_Water_Content = quantities.Text(row, "Reference_Water_Content");
            item.Additional_RH = quantities.Text(row, "Additional_RH");
            item.Additional_water_Content = quantities.Text(row, "Additional_water_Content");
            item.Free_Water_Saturation = quantities.Text(row, "Free_Water_Saturation");
            item.Water_Absorption_Coefficient = quantities.Text(row, "Water_Absorption_Coefficient");
            item.Thermal_Conductivity_Supplement = quantities.Text(row, "Thermal_Conductivity_Supplement");
            item.Typical_Water_Content = quantities.Text(row, "Typical_Water_Content");
            item.Drying_Factor = quantities.Text(row, "Drying_Factor");
            if (hasSupplementT)
                item.Thermal_Conductivity_Supplement_T = quantities.IsNull(row, "Thermal_Conductivity_Supplement_T")
                                                             ? std::string("0,0002")
                                                             : quantities.Text(row, "Thermal_Conductivity_Supplement_T");
            if (hasDesignValue)
                item.Thermal_Conductivity_DesignValue = quantities.Text(row, "Thermal_Conductivity_DesignValue");
        }
        item.Thicknesses = Texts(thicknesses, item.Material_Nr, "Thickness");
        progress.Step(i + 1);
    }
    progress.Finish();
}

} // namespace ravo::accessdb
