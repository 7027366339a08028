/*
 * Delivers the contents of version 9 and 12 databases by describing their tables and columns to
 * the shared Read functions of the base class. For materials the description also carries two
 * callbacks, one filling an item from its main row and one from its quantity row. The quantities
 * pass through the virtual QuantityText, whose two overrides stand at the end. Pumping into such a
 * database ends in an exception.
 */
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
    // The % operator keeps the sign, hence the second round: -1 gives 255, and 300 gives 44. A
    // result within 0..255 cannot spill into the neighbouring component when the colour is put
    // together.
    return ((v % 256) + 256) % 256;
}

} // namespace

void TRavoDB0912::GetDataSources(DSArray &Items)
{
    ReadDataSources(Items, true, OnProgress);
}

void TRavoDB0912::GetMaterialCatalogues(DSArray &Items, bool UserDefined)
{
    // Every catalogue that has a name, whatever UserDefined says.
    ReadCatalogues(Items, UserDefined, {"Materialcatalogue", "Materialcatalogue_Language", false, true, true, {}},
                   OnProgress);
}

void TRavoDB0912::GetConstructionCatalogues(DSArray &Items, bool UserDefined)
{
    ReadCatalogues(Items, UserDefined,
                   {"Constructioncatalogue", "Constructioncatalogue_Language", true, false, true, {}}, OnProgress);
}

void TRavoDB0912::GetConstructions(ConstructionArray &Items, bool UserDefined)
{
    ReadConstructions(Items, UserDefined, {"U_Value", "Thickness_0", true, false}, OnProgress);
}

void TRavoDB0912::GetMaterials(MaterialArray &Items, bool UserDefined)
{
    TMaterialReading reading{"Material_Materialfunction_0", "Material_Quantity_0", "Thickness_0", true, false, {}, {}};
    reading.Fields = [](const TTableRows &main, std::size_t r, TMaterial &item) {
        ReadVersionFlags(main, r, item, true);
        // Red is the lowest byte: R 255, G 128, B 0 gives 255 + 256 * 128 = 33023.
        item.Color = colourByte(main.Int(r, "Color_R")) + 256 * colourByte(main.Int(r, "Color_G")) +
                     65536 * colourByte(main.Int(r, "Color_B"));
        item.Gener_F1 = main.Bool(r, "Approxim_F1");
        item.Gener_F2 = main.Bool(r, "Gener_F2");
        item.Gener_F3 = main.Bool(r, "Gener_F3");
        item.Gener_F4 = main.Bool(r, "Gener_F4");
        // From here on the values are constants, not read from the row, so that the item matches
        // what the version 23 reader fills from columns.
        item.Gener_Methode_F1 = 0;
        item.Gener_Methode_F23 = 0;
        item.Change_Nr = 0;
        item.Prog_M_Ravo = false;
        item.Ravo_Mat = true;
        item.Kind = 0;
        item.Drying_Factor = "10";
    };
    reading.Quantities = [this](const TTableRows &quantities, std::size_t row, TMaterial &item) {
        item.Reference_Water_Content = QuantityText(quantities, row, "Reference_Water_Content", false);
        // The column names differ from the fields: the maximum saturation fills
        // Free_Water_Saturation, and the moisture content below fills Typical_Water_Content.
        item.Free_Water_Saturation = QuantityText(quantities, row, "Maximum_Water_Saturation", false);
        item.Water_Absorption_Coefficient = QuantityText(quantities, row, "Water_Absorption_Coefficient", false);
        // Uses Gener_F4 as the Fields callback set it, so Fields has to run on an item before
        // Quantities does.
        item.Thermal_Conductivity_Supplement =
            QuantityText(quantities, row, "Thermal_Conductivity_Supplement", item.Gener_F4);
        item.Typical_Water_Content = QuantityText(quantities, row, "Typical_Moisture_Content", false);
    };
    ReadMaterials(Items, UserDefined, reading, OnProgress);
}

bool TRavoDB0912::PumpFrom(const IDBMapPumpPtr &, bool, bool, bool, const ITransReporterPtr &)
{
    throw ENotSupported(QStringLiteral("Error #05: Can not write in database version lower than 23"));
}

std::string TRavoDB09::QuantityText(const TTableRows &rows, std::size_t row, const char *column, bool forceText)
{
    // Decided before the numeric test, so a forced supplement of 0 or 1 is kept.
    if (forceText)
        return rows.Text(row, column);
    // Read as an integer: rounded to the nearest, ties to even.
    const double asInteger = std::nearbyint(rows.Real(row, column));
    // The rounding widens the range that counts as no value: 0.5 goes to 0 and 1.4 to 1, so both
    // come back empty, while 1.5 goes to 2 and is delivered as text.
    if (asInteger == 0 || asInteger == 1)
        return {};
    return rows.Text(row, column);
}

std::string TRavoDB12::QuantityText(const TTableRows &rows, std::size_t row, const char *column, bool)
{
    // No number stands for a missing value here, so a stored 0 or 1 is delivered and forceText
    // makes no difference.
    return rows.Text(row, column);
}

} // namespace ravo::accessdb
