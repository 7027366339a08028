// The reading operations of version 23.
#include "RavoDB23.h"

#include "MatPumpExceptions.h"

namespace ravo::accessdb {

// Delegates to the constructor below, so the languages are loaded whichever way the object is
// made.
TRavoDB23::TRavoDB23(const std::string &FileName, DbOpenMode Mode) : TRavoDB23(openDatabase(FileName, Mode)) {}

TRavoDB23::TRavoDB23(std::unique_ptr<DbBackend> Backend) : TAbstractRavoMDB(std::move(Backend))
{
    // The base constructor has already taken over the backend, so Container can be read here.
    const TTableRows languages(Container->readTable("Language_"));
    for (std::size_t r = 0; r < languages.Count(); ++r)
        Languages.push_back(languages.Int(r, "Language_Nr"));
    // Runs parallel to Languages: the flag at an index belongs to the language number at the same
    // index, so neither may be reordered or resized alone. Three languages start with three true
    // flags.
    LanguageMissing.assign(Languages.size(), true);
}

void TRavoDB23::GetDataSources(DSArray &Items)
{
    // Reading reports to OnReadProgress, which is separate from the OnProgress that PumpDatabase
    // sets on its destination. Whoever wants to follow a reading of this class has to call
    // SetOnReadProgress.
    ReadDataSources(Items, false, OnReadProgress);
}

void TRavoDB23::GetMaterialCatalogues(DSArray &Items, bool UserDefined)
{
    // Calls the virtual hook through this object, so a derived class adds the parent of a
    // catalogue by overriding the hook alone and inherits this method unchanged. In this class the
    // hook leaves the item as it is.
    const auto parent = [this](const TTableRows &rows, std::size_t row, DS &item) {
        ReadMaterialCatalogueParent(rows, row, item);
    };
    ReadCatalogues(Items, UserDefined, {"Materialcatalogue", "Materialcatalogue_Language", true, false, false, parent},
                   OnReadProgress);
}

void TRavoDB23::GetConstructionCatalogues(DSArray &Items, bool UserDefined)
{
    // Same route as for the material catalogues, but with the construction hook, since a derived
    // class may read the two parents differently.
    const auto parent = [this](const TTableRows &rows, std::size_t row, DS &item) {
        ReadConstructionCatalogueParent(rows, row, item);
    };
    ReadCatalogues(Items, UserDefined,
                   {"Constructioncatalogue", "Constructioncatalogue_Language", true, false, false, parent},
                   OnReadProgress);
}

void TRavoDB23::GetConstructions(ConstructionArray &Items, bool UserDefined)
{
    // The value comes from RT_Value here, not from the U_Value of versions 9 and 12, and the
    // thickness column has no "_0" suffix.
    ReadConstructions(Items, UserDefined, {"RT_Value", "Thickness", false, true}, OnReadProgress);
}

namespace {

// "yyyy-mm-dd" of a date column, empty when it is absent or NULL.
std::string dateOf(const TTableRows &main, std::size_t r, const char *column)
{
    // HasColumn is asked first, so IsNull and Value are reached only for a column that exists.
    if (!main.HasColumn(column) || main.IsNull(r, column))
        return {};
    const DbValue &v = main.Value(r, column);
    try {
        return dateText(v.asDate());
    } catch (const std::invalid_argument &) {
        // Turns a bare conversion error into one that names the column, the file and the offending
        // text. The table name in the message is fixed, so this helper suits rows of Material
        // only.
        throw EDatabaseError(QStringLiteral("The column %1 of table Material in \"%2\" holds \"%3\", no date")
                                 .arg(QLatin1String(column), QString::fromStdString(main.Table().file),
                                      QString::fromStdString(v.asText())));
    }
}

} // namespace

void TRavoDB23::GetMaterials(MaterialArray &Items, bool UserDefined)
{
    TMaterialReading reading{"Material_Materialfunction", "Material_Quantity", "Thickness", false, true, {}, {}};
    reading.Fields = [](const TTableRows &main, std::size_t r, TMaterial &item) {
        ReadVersionFlags(main, r, item, false);
        // One ready-made integer, taken as it is, where the older reader builds the colour from
        // three columns.
        item.Color = main.Int(r, "Color");
        item.Gener_F1 = main.Bool(r, "Gener_F1");
        item.Gener_Methode_F1 = main.Int(r, "Gener_Methode_F1");
        item.Gener_F2 = main.Bool(r, "Gener_F2");
        item.Gener_F3 = main.Bool(r, "Gener_F3");
        item.Gener_Methode_F23 = main.Int(r, "Gener_Methode_F23");
        item.Gener_F4 = main.Bool(r, "Gener_F4");
        // An absent column means false; the && keeps Bool from being called for it.
        item.Gener_F6 = main.HasColumn("Gener_F6") && main.Bool(r, "Gener_F6");
        // -1 tells a database without the column apart from a stored 0.
        item.Kind = main.HasColumn("Kind") ? main.Int(r, "Kind") : -1;
        item.Date = dateOf(main, r, "Date");
        item.Update = dateOf(main, r, "Update");
        item.Change_Nr = main.Int(r, "Change_Nr");
        item.Ravo_Mat = main.Bool(r, "Ravo_Mat");
        item.Prog_M_Ravo = main.Bool(r, "Prog_M_Ravo");
    };
    reading.Quantities = [](const TTableRows &quantities, std::size_t row, TMaterial &item) {
        // Quantities are passed on as stored, without version 9's test that takes 0 and 1 for no
        // value.
        item.Reference_Water_Content = quantities.Text(row, "Reference_Water_Content");
        item.Additional_RH = quantities.Text(row, "Additional_RH");
        item.Additional_water_Content = quantities.Text(row, "Additional_water_Content");
        item.Free_Water_Saturation = quantities.Text(row, "Free_Water_Saturation");
        item.Water_Absorption_Coefficient = quantities.Text(row, "Water_Absorption_Coefficient");
        item.Thermal_Conductivity_Supplement = quantities.Text(row, "Thermal_Conductivity_Supplement");
        item.Typical_Water_Content = quantities.Text(row, "Typical_Water_Content");
        item.Drying_Factor = quantities.Text(row, "Drying_Factor");
        // Three cases: without the column the field of the item stays untouched, a NULL becomes
        // the default "0,0002", and anything else is delivered as stored. The default is written
        // with a decimal comma, so code that turns this text into a number has to accept one.
        if (quantities.HasColumn("Thermal_Conductivity_Supplement_T"))
            item.Thermal_Conductivity_Supplement_T = quantities.IsNull(row, "Thermal_Conductivity_Supplement_T")
                                                         ? std::string("0,0002")
                                                         : quantities.Text(row, "Thermal_Conductivity_Supplement_T");
        // Without the column the field stays untouched here too, but a NULL gets no default.
        if (quantities.HasColumn("Thermal_Conductivity_DesignValue"))
            item.Thermal_Conductivity_DesignValue = quantities.Text(row, "Thermal_Conductivity_DesignValue");
    };
    ReadMaterials(Items, UserDefined, reading, OnReadProgress);
}

} // namespace ravo::accessdb
