/*
 * Creates an SQLite file with its tables and copies materials, constructions and user catalogues
 * from a source database into it. PumpFrom loads materials and constructions into memory, then
 * writes material catalogues, materials, construction catalogues and constructions in that order,
 * because the earlier steps replace source numbers in the arrays by the new ones that later steps
 * store. New numbers are negative and come from NewKey. WriteElement gives each element a
 * savepoint inside one transaction, so a faulty element is reported and skipped while the rest
 * goes on.
 */
#include "RavoSQLite25.h"

#include "AccessText.h"
#include "CatalogueRemap.h"
#include "DateTime.h"
#include "InterfaceReporter.h"
#include "MatPumpExceptions.h"
#include "SqliteDatabase.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace ravo::accessdb {

namespace {

// The number of the root of both catalogue trees.
constexpr std::int32_t kRootCatalogue = -1;

QString messageOf(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const ravo::Exception *>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

// Milliseconds of a class-library date value from 1970-01-01.
std::int64_t millisOf(double days)
{
    constexpr double kUnixDateDelta = 25569.0;  // 1970-01-01 as days since 1899-12-30
    // Rounded, since a fraction of a day is often inexact in binary and cutting it could lose a
    // millisecond. Day 25570.5 gives 1.5 * 86400000 = 129600000.
    return static_cast<std::int64_t>(std::nearbyint((days - kUnixDateDelta) * 86400000.0));
}

// The integer at the front of text[pos...] (a sign and digits); pos moves
// past the first character that does not belong to it.
bool leadingInteger(const std::string &text, std::size_t &pos, int &value)
{
    std::size_t i = pos;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const std::size_t digits = i;
    long long v = 0;
    // Takes no further digit once v has nine, so that the value fits an int.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 100000000)
        v = v * 10 + (text[i++] - '0');
    const bool ok = i > digits;
    value = static_cast<int>(negative ? -v : v);
    // Skipping the separator lets the next call on "2003-05-14" start at "05" instead of taking
    // the dash for a minus sign. pos moves on even when no digit was found.
    pos = i < text.size() ? i + 1 : i;
    return ok;
}

} // namespace

const std::vector<std::string> &TRavoSQLite25::SchemaStatements()
{
    // IF NOT EXISTS lets an existing file keep its tables and rows. The INTEGER PRIMARY KEY
    // columns are the rowid in SQLite and accept the negative numbers of NewKey. The composite
    // keys reject a repeated link row, which is why PumpFrom filters repeats before it inserts.
    static const std::vector<std::string> statements{
        "CREATE TABLE if NOT EXISTS \"Material\" (\"Material_Nr\" integer PRIMARY KEY, \"Name\" text, "
        "\"Info_Text\" text, \"Color\" integer, \"Gener_F1\" integer, \"Gener_Methode_F1\" integer, "
        "\"Gener_F2\" integer, \"Gener_F3\" integer, \"Gener_Methode_F23\" integer, \"Gener_F4\" integer, "
        "\"Gener_F6\" integer, \"Ravo_Mat\" integer, \"Kind\" integer, \"Change_Nr\" integer, \"Date\" datetime, "
        "\"Update\" datetime, \"Deleted\" integer)",
        "CREATE TABLE if NOT EXISTS \"Material_Quantity\" (\"Material_Nr\" integer PRIMARY KEY, "
        "\"Bulk_Density\" double, \"Porosity\" double, \"Specific_Heat_Capacity_Dry\" double, "
        "\"Thermal_Conductivity_Dry\" double, \"Vapour_Diffusion_Resistance_Dry\" double, "
        "\"Reference_Water_Content\" double, \"Free_Water_Saturation\" double, "
        "\"Water_Absorption_Coefficient\" double, \"Thermal_Conductivity_Supplement\" double, "
        "\"Typical_Water_Content\" double, \"Additional_RH\" double, \"Additional_Water_Content\" double, "
        "\"Drying_Factor\" double, \"Thermal_Conductivity_Supplement_T\" double, "
        "\"Thermal_Conductivity_Designvalue\" double)",
        "CREATE TABLE IF NOT EXISTS \"Material_Materialcatalogue\" (\"Material_Nr\" INTEGER, \"Catalogue_Nr\" INTEGER, "
        "PRIMARY KEY (\"Material_Nr\", \"Catalogue_Nr\"))",
        "CREATE TABLE IF NOT EXISTS \"Material_Materialfunction\" (\"Material_Nr\" INTEGER, \"Function_Nr\" INTEGER, "
        "\"Value_X\" DOUBLE, \"Value_Y\" DOUBLE, PRIMARY KEY (\"Material_Nr\", \"Function_Nr\", Value_X ASC))",
        "CREATE TABLE IF NOT EXISTS \"Material_Thickness\" (\"Material_Nr\" INTEGER, \"Thickness\" DOUBLE, "
        "PRIMARY KEY (\"Material_Nr\", \"Thickness\"))",
        "CREATE TABLE IF NOT EXISTS \"Materialcatalogue\" (\"Catalogue_Nr\" INTEGER PRIMARY KEY, \"Name\" TEXT, "
        "\"Catalogue_Nr_Parent\" INTEGER)",
        "CREATE TABLE IF NOT EXISTS \"Constructioncatalogue\" (\"Catalogue_Nr\" INTEGER PRIMARY KEY, \"Name\" TEXT, "
        "\"Catalogue_Nr_Parent\" INTEGER)",
        "CREATE TABLE IF NOT EXISTS \"Construction\" (\"Construction_Nr\" INTEGER PRIMARY KEY, \"Name\" TEXT, "
        "\"Info_Text\" TEXT, \"RT_Value\" DOUBLE, \"Frame_Construction\" INTEGER, \"Deleted\" INTEGER)",
        "CREATE TABLE IF NOT EXISTS \"Construction_Material\" (\"Construction_Nr\" INTEGER, \"Material_Nr\" INTEGER, "
        "\"Position_\" INTEGER, \"Thickness\" DOUBLE, \"Changed\" INTEGER, "
        "PRIMARY KEY (\"Construction_Nr\", \"Material_Nr\", \"Position_\"))",
        "CREATE TABLE IF NOT EXISTS \"Construction_Constructioncatalogue\" (\"Construction_Nr\" INTEGER, "
        "\"Catalogue_Nr\" INTEGER, PRIMARY KEY (\"Construction_Nr\", \"Catalogue_Nr\"))",
    };
    return statements;
}

TRavoSQLite25::TRavoSQLite25(const std::string &Path)
    : Db(std::make_unique<SqliteDatabase>(Path, SqliteDatabase::OpenMode::Create))
{
    FileName_ = Path;
    // One transaction: the file is written to the disk once, not per table.
    SqlTransaction transaction(*Db);
    for (const std::string &statement : SchemaStatements()) {
        try {
            Db->exec(statement);
        } catch (const EDatabaseError &) {
            // A table that cannot be created shows at its first insertion.
        }
    }
    transaction.commit();
}

TRavoSQLite25::~TRavoSQLite25() = default;

bool TRavoSQLite25::Close()
{
    return Db->close();
}

QString TRavoSQLite25::BoolToSQL(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

// Gives one below the smallest number in the column, but nothing above -1. An empty table gives
// -1, a smallest number of -4 gives -5, and a smallest of 12 gives -1, since 11 is not negative.
// The number is not reserved: the row has to be inserted before the next call, or both calls
// return the same one.
std::int32_t TRavoSQLite25::NewKey(const char *Table, const char *Column)
{
    const DbValue a = Db->scalar("select min(" + quoteIdentifier(Column) + ") as a from " + quoteIdentifier(Table));
    if (a.isNull())
        return -1;
    const std::int64_t m = a.asInteger() - 1;
    return m < 0 ? static_cast<std::int32_t>(m) : -1;
}

// A decimal comma becomes a point, because SQLite would keep "0,035" as text even in a DOUBLE
// column. Empty text gives a default DbValue instead of a text.
DbValue TRavoSQLite25::QuoteNumber(const std::string &Text)
{
    if (Text.empty())
        return {};
    std::string text = Text;
    for (char &c : text)
        if (c == ',')
            c = '.';
    // The column's real affinity stores a well-formed number as a real.
    return DbValue::text(text);
}

// Columns and Values pair up by position and must have the same length. Two columns A and B give
// ("A","B") Values(?,?); the values are bound to the marks, so quotes inside a text need no
// escaping.
void TRavoSQLite25::Insert(const char *Table, const std::vector<std::string> &Columns, const std::vector<DbValue> &Values)
{
    std::string columns, marks;
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        columns += (i ? "," : "") + quoteIdentifier(Columns[i]);
        marks += i ? ",?" : "?";
    }
    Db->exec("insert into " + quoteIdentifier(Table) + " (" + columns + ") Values(" + marks + ")", Values);
}

// Reads year, month and day in that order, with one character between them, and ignores what
// follows the day: "1970-01-02" gives 86400000. Text without three leading numbers, or with an
// impossible date, gives the current time instead of an error.
std::int64_t TRavoSQLite25::DateToMillis(const std::string &Text)
{
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0;
    TDateTime date = 0;
    if (leadingInteger(Text, pos, year) && leadingInteger(Text, pos, month) && leadingInteger(Text, pos, day) &&
        TryEncodeDateTime(TDateTimeParts{year, month, day, 0, 0, 0, 0}, date))
        return millisOf(date);
    return millisOf(Now());
}

// Of texts that sameAccessText holds equal the first is kept, in the order of the names: A, B, A
// become A and B with a line break between them.
std::string TRavoSQLite25::JoinInfoTexts(const std::vector<Mat_Lan> &Names)
{
    std::vector<std::string> texts;
    for (const Mat_Lan &n : Names) {
        bool seen = false;
        for (const std::string &t : texts)
            seen = seen || sameAccessText(t, n.Info_Text);
        if (!seen)
            texts.push_back(n.Info_Text);
    }
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i)
        joined += (i ? "\r\n" : "") + texts[i];
    return TrimText(joined);
}

void TRavoSQLite25::Report(int Percent)
{
    if (OnProgress)
        OnProgress(std::clamp(Percent, 0, 100));
}

// Runs Work as a unit: on an exception the savepoint undoes the rows it inserted, while earlier
// elements stay in the outer transaction. Variables that Work has set keep their values after a
// rollback, so a caller must look at the result before it uses a new number.
bool TRavoSQLite25::WriteElement(const QString &What, const ITransReporterPtr &Reporter,
                                 const std::function<void()> &Work)
{
    static const std::string kSavepoint = "element";
    Db->savepoint(kSavepoint);
    try {
        Work();
        Db->release(kSavepoint);
        return true;
    } catch (const std::exception &e) {
        Db->rollbackTo(kSavepoint);
        ++Skipped;
        Reporter->AddLine(QStringLiteral("Not converted: %1: %2").arg(What, messageOf(e)));
        return false;
    }
}

// The three flags have no effect: what is written becomes new rows, also on a second pump into the
// same file. The result is true even if elements were skipped; Skipped holds their number. An
// exception outside WriteElement ends the pump before the commit.
bool TRavoSQLite25::PumpFrom(const IDBMapPumpPtr &Source, bool, bool, bool, const ITransReporterPtr &Reporter)
{
    if (!Source)
        throw EFailed(QStringLiteral("No source database"));
    Skipped = 0;
    SqlTransaction transaction(*Db);

    // The roots of both trees, so that no user catalogue takes their number.
    for (const char *table : {"Materialcatalogue", "Constructioncatalogue"})
        Db->exec("INSERT OR IGNORE INTO " + quoteIdentifier(table) +
                 " (\"Catalogue_Nr\", \"Name\", \"Catalogue_Nr_Parent\") VALUES (-1, '', -1)");

    // A material in a shipped catalogue goes to the root, marked so that a
    // user catalogue whose source number is -1 does not take it along.
    MaterialArray materials;
    Source->GetMaterials(materials, true);
    for (TMaterial &m : materials) {
        // The flags run parallel to Catalogues: [12, 40, -3] becomes [-1, -1, -3] with the flags
        // [true, true, false], and the -3 is left for RemapCatalogues.
        m.CatalogueRemapped.assign(m.Catalogues.size(), false);
        for (std::size_t i = 0; i < m.Catalogues.size(); ++i)
            if (m.Catalogues[i] >= 0) {
                m.Catalogues[i] = kRootCatalogue;
                m.CatalogueRemapped[i] = true;
            }
    }
    // Likewise a construction in a shipped catalogue, which would otherwise
    // name a catalogue that the user database does not have.
    ConstructionArray constructions;
    Source->GetConstructions(constructions, true);
    for (TConstruction &c : constructions) {
        c.CatalogueRemapped.assign(c.Catalogues.size(), false);
        for (std::size_t i = 0; i < c.Catalogues.size(); ++i)
            if (c.Catalogues[i] >= 0) {
                c.Catalogues[i] = kRootCatalogue;
                c.CatalogueRemapped[i] = true;
            }
        for (ConstMat &layer : c.Layers)
            layer.Remapped = false;
    }
    Report(0);

    // Material catalogues, first below the root; then each whose parent is
    // a user catalogue that was written moves below that one's new number.
    DSArray catalogues;
    Source->GetMaterialCatalogues(catalogues, true);
    // A parent may come later in the list than its child, so parents are set in a second pass,
    // when the new numbers are known. If source -5 (parent -3) precedes -3 (parent 0) in a new
    // file, they become -2 and -3; the pass then puts -2 below -3, and -3 stays below the root.
    std::map<std::int32_t, std::int32_t> newNumbers;  // source number -> new number
    std::vector<std::pair<std::int32_t, std::int32_t>> parents;  // new number, source parent
    for (const DS &catalogue : catalogues) {
        if (catalogue.Datasource_Nr != 0)
            continue;
        const QString what = QStringLiteral("material catalogue %1").arg(catalogue.Catalogue_Nr);
        std::int32_t nr = 0;
        const bool written = WriteElement(what, Reporter, [&] {
            if (catalogue.Names.empty())
                throw EFailed(QStringLiteral("it has no name"));
            // The root row holds -1, so the first user catalogue of a new file gets -2.
            nr = NewKey("Materialcatalogue", "Catalogue_Nr");
            Insert("Materialcatalogue", {"Catalogue_Nr", "Name", "Catalogue_Nr_Parent"},
                   {DbValue::integer(nr), DbValue::text(catalogue.Names.front().Name),
                    DbValue::integer(kRootCatalogue)});
        });
        if (written) {
            newNumbers.emplace(catalogue.Catalogue_Nr, nr);
            parents.emplace_back(nr, catalogue.Catalogue_Nr_Parent);
        }
        // A catalogue that is not there loses its materials.
        RemapCatalogues(materials, catalogue.Catalogue_Nr, written ? std::optional(nr) : std::nullopt);
    }
    for (const auto &[nr, sourceParent] : parents) {
        const auto parent = newNumbers.find(sourceParent);
        // A child whose parent was skipped or is no user catalogue stays below the root. The last
        // test keeps a catalogue from becoming its own parent.
        if (sourceParent < 0 && parent != newNumbers.end() && parent->second != nr)
            Db->exec("UPDATE \"Materialcatalogue\" SET \"Catalogue_Nr_Parent\" = ? WHERE \"Catalogue_Nr\" = ?",
                     {DbValue::integer(parent->second), DbValue::integer(nr)});
    }

    // Materials.
    std::set<std::int32_t> notConverted;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const TMaterial &m = materials[i];
        std::int32_t nr = 0;
        const bool written = WriteElement(QStringLiteral("material %1").arg(m.Material_Nr), Reporter, [&] {
            // Both checks come before the first insert; WriteElement catches the exception and
            // names the material in the report.
            if (m.Bulk_Density.empty())
                throw EFailed(QStringLiteral("empty bulk density"));
            if (m.Names.empty())
                throw EFailed(QStringLiteral("it has no name"));
            nr = NewKey("Material", "Material_Nr");
            const DbValue key = DbValue::integer(nr);
            // Dates go in as integer milliseconds; a column declared datetime has numeric affinity
            // in SQLite and keeps them as integers. The table has room for one language, so the
            // first name is taken and the info texts are joined.
            Insert("Material",
                   {"Material_Nr", "Color", "Gener_F1", "Gener_Methode_F1", "Gener_F2", "Gener_F3",
                    "Gener_Methode_F23", "Gener_F4", "Gener_F6", "Name", "Info_Text", "Kind", "Date", "Update",
                    "Deleted", "Change_Nr", "Ravo_Mat"},
                   {key, DbValue::integer(m.Color), DbValue::integer(m.Gener_F1 ? 1 : 0),
                    DbValue::integer(m.Gener_Methode_F1), DbValue::integer(m.Gener_F2 ? 1 : 0),
                    DbValue::integer(m.Gener_F3 ? 1 : 0), DbValue::integer(m.Gener_Methode_F23),
                    DbValue::integer(m.Gener_F4 ? 1 : 0), DbValue::integer(m.Gener_F6 ? 1 : 0),
                    DbValue::text(m.Names.front().Name), DbValue::text(JoinInfoTexts(m.Names)),
                    DbValue::integer(m.Kind), DbValue::integer(DateToMillis(m.Date)),
                    DbValue::integer(DateToMillis(m.Update)), DbValue::integer(0), DbValue::integer(0),
                    DbValue::integer(1)});
            // The columns are not in the table's order, so a name and its value have to be moved
            // together. Additional_water_Content still finds its column because SQLite ignores
            // case in column names.
            Insert("Material_Quantity",
                   {"Material_Nr", "Bulk_Density", "Porosity", "Specific_Heat_Capacity_Dry",
                    "Thermal_Conductivity_Dry", "Vapour_Diffusion_Resistance_Dry", "Additional_RH",
                    "Additional_water_Content", "Reference_Water_Content", "Free_Water_Saturation",
                    "Water_Absorption_Coefficient", "Thermal_Conductivity_Supplement", "Typical_Water_Content",
                    "Drying_Factor", "Thermal_Conductivity_Supplement_T", "Thermal_Conductivity_DesignValue"},
                   {key, QuoteNumber(m.Bulk_Density), QuoteNumber(m.Porosity),
                    QuoteNumber(m.Specific_Heat_Capacity_Dry), QuoteNumber(m.Thermal_Conductivity_Dry),
                    QuoteNumber(m.Vapour_Diffusion_Resistance_Dry), QuoteNumber(m.Additional_RH),
                    QuoteNumber(m.Additional_water_Content), QuoteNumber(m.Reference_Water_Content),
                    QuoteNumber(m.Free_Water_Saturation), QuoteNumber(m.Water_Absorption_Coefficient),
                    QuoteNumber(m.Thermal_Conductivity_Supplement), QuoteNumber(m.Typical_Water_Content),
                    QuoteNumber(m.Drying_Factor), QuoteNumber(m.Thermal_Conductivity_Supplement_T),
                    QuoteNumber(m.Thermal_Conductivity_DesignValue)});
            // A link row that is there already (a material in two shipped
            // catalogues, which both became -1) is written once.
            std::set<std::int32_t> catalogueRows;
            for (std::int32_t catalogue : m.Catalogues)
                if (catalogueRows.insert(catalogue).second)
                    Insert("Material_Materialcatalogue", {"Material_Nr", "Catalogue_Nr"}, {key, DbValue::integer(catalogue)});
            // Repeats are found by comparing the source texts, before QuoteNumber changes them; a
            // point is dropped only if function, X and Y all agree.
            std::set<std::tuple<std::int32_t, std::string, std::string>> functionRows;
            for (const Func &f : m.Functions)
                if (functionRows.emplace(f.Function_Nr, f.Value_X, f.Value_Y).second)
                    Insert("Material_Materialfunction", {"Material_Nr", "Function_Nr", "Value_X", "Value_Y"},
                           {key, DbValue::integer(f.Function_Nr), QuoteNumber(f.Value_X), QuoteNumber(f.Value_Y)});
            std::set<std::string> thicknessRows;
            for (const std::string &t : m.Thicknesses)
                if (thicknessRows.insert(t).second)
                    Insert("Material_Thickness", {"Material_Nr", "Thickness"}, {key, QuoteNumber(t)});
        });
        // Remapped stops a layer from being moved twice, since new and source numbers can
        // coincide. If source material -5 becomes -1 and source material -1 then becomes -2, a
        // layer made of -5 must stay at -1.
        if (written) {
            for (TConstruction &c : constructions)
                for (ConstMat &layer : c.Layers)
                    if (layer.Material_Nr == m.Material_Nr && !layer.Remapped) {
                        layer.Material_Nr = nr;
                        layer.Remapped = true;
                    }
        } else {
            notConverted.insert(m.Material_Nr);
        }
        // Five materials report 0, 25, 50, 75 and 100. With a single one the divisor would be
        // zero, hence the test.
        if (materials.size() > 1)
            Report(static_cast<int>(i * 100 / (materials.size() - 1)));
    }

    // Construction catalogues.
    Source->GetConstructionCatalogues(catalogues, true);
    // Has to come before the constructions, whose link rows store the numbers that RemapCatalogues
    // puts in here. A written catalogue goes directly below the root.
    for (const DS &catalogue : catalogues) {
        if (catalogue.Datasource_Nr != 0)
            continue;
        std::int32_t nr = 0;
        const bool written =
            WriteElement(QStringLiteral("construction catalogue %1").arg(catalogue.Catalogue_Nr), Reporter, [&] {
                if (catalogue.Names.empty())
                    throw EFailed(QStringLiteral("it has no name"));
                nr = NewKey("Constructioncatalogue", "Catalogue_Nr");
                Insert("Constructioncatalogue", {"Catalogue_Nr", "Name", "Catalogue_Nr_Parent"},
                       {DbValue::integer(nr), DbValue::text(catalogue.Names.front().Name),
                        DbValue::integer(kRootCatalogue)});
            });
        RemapCatalogues(constructions, catalogue.Catalogue_Nr, written ? std::optional(nr) : std::nullopt);
    }

    // Constructions.
    for (const TConstruction &c : constructions) {
        // The result can be ignored, as nothing later refers to a construction and WriteElement
        // has already reported a failure.
        WriteElement(QStringLiteral("construction %1").arg(c.Construction_Nr), Reporter, [&] {
            if (c.Names.empty())
                throw EFailed(QStringLiteral("it has no name"));
            // One unconverted material drops the whole construction, so that none is stored with a
            // layer missing. Remapped is tested because a new number can equal the source number
            // of a skipped material. A layer whose material was not in the list passes and keeps
            // its number.
            for (const ConstMat &layer : c.Layers)
                if (!layer.Remapped && notConverted.count(layer.Material_Nr))
                    throw EFailed(QStringLiteral("its material %1 was not converted").arg(layer.Material_Nr));
            const DbValue key = DbValue::integer(NewKey("Construction", "Construction_Nr"));
            Insert("Construction", {"Construction_Nr", "Name", "Info_Text", "RT_Value", "Frame_Construction", "Deleted"},
                   {key, DbValue::text(c.Names.front().Name), DbValue::text(JoinInfoTexts(c.Names)),
                    QuoteNumber(c.Value), DbValue::integer(c.Frame_Construction ? 1 : 0), DbValue::integer(0)});
            // Two shipped catalogues have both become -1; a second link row would violate the
            // primary key and roll the construction back.
            std::set<std::int32_t> catalogueRows;
            for (std::int32_t catalogue : c.Catalogues)
                if (catalogueRows.insert(catalogue).second)
                    Insert("Construction_Constructioncatalogue", {"Construction_Nr", "Catalogue_Nr"},
                           {key, DbValue::integer(catalogue)});
            // Material numbers are the new ones by now. A material may recur at another position;
            // only an exact repeat of number, position and thickness is left out.
            std::set<std::tuple<std::int32_t, std::int32_t, std::string>> layerRows;
            for (const ConstMat &layer : c.Layers)
                if (layerRows.emplace(layer.Material_Nr, layer.Position_, layer.Thickness).second)
                    Insert("Construction_Material", {"Construction_Nr", "Material_Nr", "Position_", "Thickness"},
                           {key, DbValue::integer(layer.Material_Nr), DbValue::integer(layer.Position_),
                            QuoteNumber(layer.Thickness)});
        });
    }

    // This line also appears when elements were skipped, after their own lines.
    Reporter->AddLine(QStringLiteral("Succeeded"));
    transaction.commit();
    return true;
}

} // namespace ravo::accessdb
