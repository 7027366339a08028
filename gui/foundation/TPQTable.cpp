/*
 * Turns a constant list of quantities into the process-wide table that gives names, units, factors
 * and ranges by index. Build walks kRows in order, replaces the literal unit texts of the rows
 * listed in kKeyed by the loaded ones, and appends each row, so position and index agree.
 * QuantityTable builds on the first call and then hands out the same table until
 * RebuildQuantityTable swaps in a new one. Unit texts are looked up at build time, so texts loaded
 * later show only after a rebuild.
 */
#include "TPQTable.h"

#include "UnitTexts.h"

#include <memory>
#include <stdexcept>

namespace ravo {

void TPQTable::AddRow(const QString &siUnit, const QString &ipUnit, double factor, double min, double max,
                      int siDigits, int ipDigits, const QString &name, const QString &shortName)
{
    // The braces fill TPQDataSet by position, so this order must match its field order; factor,
    // min and max are all doubles, and a swap would still compile. The new row's index is Count()
    // before the call.
    Rows_.push_back({siUnit, ipUnit, factor, min, max, siDigits, ipDigits, name, shortName});
}

namespace {

// Holds plain literals, which Build turns into QString. The names come before the units here but
// after the digits in AddRow and TPQDataSet, so the two orders must not be mixed up.
struct RowSource {
    int index;
    const char16_t *name;
    const char16_t *shortName;
    const char16_t *siUnit;  // the unit text, or a unit-text key when keyed
    const char16_t *ipUnit;
    // min and max are in SI units. Example for row 19: 14.5 psi x 68.94757293 is about 999.7 hPa,
    // inside 100 to 1500. Rows 14 and 31 hold the marker kFactorByFormula, which must not be used
    // as a multiplier; row 17, a temperature difference, has a true factor: 18 °F x 0.5555555556 =
    // 10 °C.
    double factor, min, max;
    int siDigits, ipDigits;
};

// Rows whose unit texts come from the unit-text keys (the others carry them
// literally): index, SI key, IP key.
struct UnitKeys {
    int index;
    const char16_t *si;
    const char16_t *ip;
};

// A row without an entry here, such as 9 or 24, keeps its literal units. Entries are matched by
// index and not by position, so their order is free, and rows may share a key, as 14, 17 and 31
// do.
const UnitKeys kKeyed[] = {
    {0, u"SI_DIM", u"IP_DIM"},         {1, u"SI_DEN", u"IP_DEN"},         {2, u"SI_POR", u"IP_POR"},
    {3, u"SI_CAP", u"IP_CAP"},         {4, u"SI_CON", u"IP_CON"},         {5, u"NONE", u"NONE"},
    {6, u"SI_DEN", u"IP_DEN"},         {7, u"SI_AVAL", u"IP_AVAL"},       {8, u"SI_CON+", u"IP_CON+"},
    {10, u"SI_HRES", u"IP_HRES"},      {11, u"NONE", u"NONE"},            {12, u"SI_LIQTRA", u"IP_LIQTRA"},
    {13, u"SI_HTRA", u"IP_HTRA"},      {14, u"SI_TE", u"IP_TE"},          {15, u"SI_MASSDEN", u"IP_MASSDEN"},
    {16, u"SI_DIM2", u"IP_DIM2"},      {17, u"SI_TE", u"IP_TE"},          {18, u"SI_DIM3", u"IP_DIM3"},
    {19, u"SI_PRESS", u"IP_PRESS"},    {20, u"SI_DIM4", u"IP_DIM4"},      {21, u"SI_HDEN", u"IP_HDEN"},
    {22, u"PERCENT", u"PERCENT"},      {23, u"SI_RAIN", u"IP_RAIN"},      {25, u"SI_MFLU", u"IP_MFLU"},
    {26, u"SI_VOL", u"IP_VOL"},        {27, u"SI_DEN2", u"IP_DEN2"},      {28, u"SI_MRATE", u"IP_MRATE"},
    {31, u"SI_TE", u"IP_TE"},          {33, u"NONE", u"NONE"},            {35, u"SI_PERM", u"IP_PERM"},
    {36, u"NONE", u"NONE"},            {37, u"SI_DIMSQ", u"IP_DIMSQ"},    {38, u"SI_DIM3SQ", u"IP_DIM3SQ"},
    {40, u"SI_QDENA", u"IP_QDENA"},    {42, u"SI_VAPTRAN", u"IP_VAPTRAN"}, {43, u"DEGREE", u"DEGREE"},
    {45, u"SI_HDEN2", u"IP_HDEN2"},    {47, u"SI_CONT+", u"IP_CONT+"},    {50, u"SI_MFLUA", u"IP_MFLUA"},
};

// Heat balance and specific enthalpy may be negative: their minimum is -1e10
// (a minimum equal to the maximum would put every value out of range).
const RowSource kRows[] = {
    {0, u"Thickness", u"Thickn.", u"m", u"in", 0.0254, 1e-10, 1000, 3, 3},
    {1, u"Bulk Density", u"Dens.", u"kg/m³", u"lb/ft³", 16.01846337, 1e-10, 10000, 3, 3},
    {2, u"Porosity", u"Poro.", u"m³/m³", u"ft³/ft³", 1, 1e-10, 1, 2, 2},
    {3, u"Spec. Heat Capacity", u"Heat Cap.", u"J/(kg K)", u"Btu/lb°F", 4186.800585, 1e-10, 10000, 0, 4},
    {4, u"Thermal Conductivity", u"Conduc.", u"W/(m K)", u"Btu/h ft°F", 1.730734908, 1e-10, 1000, 4, 4},
    {5, u"Water Vapour Diffusion Resistance Factor", u"Vap.Res.", u" - ", u" - ", 1, 1e-16, 1e+12, 3, 3},
    {6, u"Water Content", u"W.Cont.", u"kg/m³", u"lb/ft³", 16.01846337, 0, 1000, 3, 3},
    {7, u"Water Absorption Coefficient", u"Abs.Coeff.", u"kg/(m² s^0.5)", u"lb/in²s^0.5", 703.0695796, 0, 1000000, 4, 4},
    {8, u"Thermal Conductivity Supplement", u"Cond. Suppl.", u"%/M.-%", u"%/M.-%", 1, 0, 50, 2, 2},
    {9, u"Sd-Value", u"Sd", u"m", u"in", 0.0254, 1e-10, 1000, 4, 4},
    {10, u"Heat Transfer Resistance", u"Heat Res.", u"(m² K)/W", u"h ft² °F/Btu", 0.1761101591, 1e-10, 1000, 4, 4},
    {11, u"Relative Humidity", u"RH", u" - ", u" - ", 1, 0, 1, 2, 2},
    {12, u"Liquid Transport Coefficient", u"DW", u"m²/s", u"ft²/s", 0.09290304, 0, 1, 2, 2},
    {13, u"Heat Transfer Coefficient", u"Heat Coef.", u"W/(m² K)", u"Btu/h ft²°F", 5.678264134, 1e-10, 1000, 4, 4},
    {14, u"Temperature", u"Temp.", u"°C", u"°F", kFactorByFormula, -100, 100, 3, 3},
    {15, u"Balance", u"Bal.", u"kg/m²", u"lb/ft²", 4.882427636, 0, 1000, 3, 3},
    {16, u"Thickness", u"Thickn.", u"cm", u"in", 2.54, 1e-10, 1000, 3, 3},
    {17, u"Temperature Interval", u"Temp.Int.", u"°C", u"°F", 0.5555555556, -100, 100, 3, 3},
    {18, u"Height", u"Height", u"m", u"ft", 0.3048, 0, 10000, 3, 3},
    {19, u"Pressure", u"Pres.", u"hPa", u"psi", 68.94757293, 100, 1500, 3, 3},
    {20, u"Thickness", u"Thickn.", u"mm", u"in", 25.4, 1e-10, 1000, 2, 2},
    {21, u"Heat Flux", u"H.Flux", u"W/m²", u"Btu/h ft²", 3.154591186, 0, 1000, 3, 3},
    {22, u"Relative Humidity", u"RH", u"%", u"%", 1, 0, 100, 2, 2},
    {23, u"Rain", u"Rain", u"L/m²", u"in", 25.4, 0, 1000, 3, 3},
    {24, u"Water Content", u"W.Cont.", u"M.-%", u"M.-%", 1, 0, 1000, 3, 3},
    {25, u"Moisture Flux", u"M.Flux", u"kg/(s m²)", u"lb/h ft²", 0.001356229899, -1, 1, 3, 3},
    {26, u"Volume", u"Vol.", u"m³", u"ft³", 0.02831684659, 0.025, 10000, 4, 4},
    {27, u"Moisture Load", u"Mois.Load", u"g/m³", u"lb/ft³", 16018.46337, 0, 30, 3, 3},
    {28, u"Moisture Generation Rate", u"M.Rate", u"kg/s", u"lb/h", 0.0001259978806, 0, 10, 3, 3},
    {29, u"Air Exchange Rate", u"A.Ch.Rate", u"1/h", u"1/h", 1, 1e-10, 50, 3, 3},
    {30, u"Time", u"Time", u"h", u"h", 1, 0, 23, 3, 3},
    {31, u"Dewpoint", u"Dewpoint", u"°C", u"°F", kFactorByFormula, -100, 100, 3, 3},
    {32, u"Rain Factor", u"R.Fac.", u"s/m", u"s/ft", 3.280839895, 0, 10, 3, 3},
    {33, u"Drying Factor", u"Dr.Fac.", u" - ", u" - ", 1, 1e-10, 1e+10, 3, 3},
    {34, u"Permeability", u"Permb.", u"ng/smPa", u"perm in", 1.457262974, 1e-10, 1e+10, 4, 4},
    {35, u"Permeance", u"Permc.", u"ng/(s m² Pa)", u"perm", 57.37255802, 1e-10, 1e+10, 4, 4},
    {36, u"Abs/Em", u"Abs/Em", u" - ", u" - ", 1, 0, 1, 2, 2},
    {37, u"Area", u"Area", u"m²", u"in²", 0.00064516, 0, 1e+10, 3, 3},
    {38, u"Area", u"Area", u"m²", u"ft²", 0.09290304, 0, 1e+10, 3, 3},
    {39, u"Mass", u"Mass", u"kg", u"lb", 0.45359237, 0, 1e+10, 3, 3},
    {40, u"Sun Radiation Sum", u"Sun.Rad.", u"(kW h)/(m² a)", u"10³ Btu/ft²a", 3.154591186, 0, 1e+10, 3, 3},
    {41, u"Normal Rain Sum", u"Rain Sum", u"mm/a", u"in/a", 25.4, 1e-10, 1000, 3, 3},
    {42, u"Vapor Transfer Coefficient", u"Vap.Coeff.", u"kg/(s m² Pa)", u"lb/h ft²psi", 1.967045164e-07, 0, 1, 3, 3},
    {43, u"Inclination", u"Incl.", u"°", u"°", 1, 0, 360, 3, 3},
    {44, u"Humidity Ratio", u"Hum.Rat.", u"kg/kg", u"lb/lb", 1, 0, 0.1, 5, 5},
    {45, u"Heat Balance", u"H.Bal.", u"MJ/m²", u"Btu/ft²", 0.01135652827, -1e+10, 1e+10, 5, 5},
    {46, u"Spec. Enthalpy", u"Enth.", u"J/kg", u"Btu/lb", 2326.000325, -1e+10, 1e+10, 5, 5},
    {47, u"Thermal Conductivity Supplement", u"Cond. Suppl.", u"W/(m K²)", u"Btu/h ft°F²", 3.115322835, 0, 0.01, 5, 5},
    {48, u"Wind Speed", u"Wind Sp.", u"m/s", u"m/s", 1, 0, 1e+10, 3, 3},
    {49, u"Pressure Difference", u"Press. Diff.", u"Pa", u"Pa", 1, 0, 1e+10, 3, 3},
    {50, u"DryingBuffer", u"Dry. Buff.", u"g/(a m²)", u"lb/a ft²", 4882.427636, 0, 1e+10, 5, 5},
};

// Returns the pointer by reference, so that the functions below can replace the table; it is null
// until the first build.
std::unique_ptr<TPQTable> &table()
{
    static std::unique_ptr<TPQTable> t;
    return t;
}

} // namespace

TPQTable TPQTable::Build()
{
    TPQTable t;
    for (const RowSource &r : kRows) {
        // Row() goes by position alone, so a misplaced row would give another quantity's factor
        // and range. With rows 3 and 4 swapped, index 4 meets Count() 3 and this throws.
        if (r.index != t.Count())
            throw std::logic_error("the quantity table is out of order");
        QString si = QString::fromUtf16(r.siUnit), ip = QString::fromUtf16(r.ipUnit);
        // The search runs on after a match, so of two entries for one index the later would win.
        for (const UnitKeys &k : kKeyed)
            if (k.index == r.index) {
                si = UnitText(QString::fromUtf16(k.si));
                ip = UnitText(QString::fromUtf16(k.ip));
            }
        t.AddRow(si, ip, r.factor, r.min, r.max, r.siDigits, r.ipDigits, QString::fromUtf16(r.name),
                 QString::fromUtf16(r.shortName));
    }
    return t;
}

// The reference, and any Row taken from it, is valid only until RebuildQuantityTable runs, so
// fetch the table anew instead of keeping it.
const TPQTable &QuantityTable()
{
    if (!table()) {
        table() = std::make_unique<TPQTable>(TPQTable::Build());
    }
    return *table();
}

void RebuildQuantityTable()
{
    // Build finishes before the old table is released, so if it throws, the old one stays in use.
    table() = std::make_unique<TPQTable>(TPQTable::Build());
}

} // namespace ravo
