/*
 * Collects the texts of one language in a table in memory and answers lookups by key from it.
 * attachTranslationTable() fills the table in layers, each replacing equal keys of the one before:
 * a fixed entry, the texts of the shipped database, then the language file. getTranslation() and
 * translateKeepingStored() read it and fall back to the caller's text. The names in all languages
 * take a separate path: mdbFindTranslatedNames() reads them from transN, which the same set-up
 * attaches, so that must run first.
 */
#include "translation.h"

#include "attach.h"
#include "config.h"
#include "queries.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <vector>

namespace ravodb {

namespace {

// The language index of the whole system and its ISO 639-1 codes.
constexpr std::array<const char *, 14> kLanguageCodes = {"de", "en", "fi", "pl", "fr", "no", "sv",
                                                         "es", "it", "pt", "cs", "ja", "zh", "ko"};

// Key prefixes of translation.kvps and where the shipped database keeps their
// texts, in the order in which they are written.
struct KeyFamily {
    const char *prefix;
    const char *table;
    const char *column;
    bool byId;  // rows taken in ascending id
};
// A key is the prefix followed by the row's id: row 12 of Material gives MaterialName.12,
// MaterialInfoText.12 and MaterialProductInfo.12. The prefixes must stay equal to those in the
// language files, or their texts no longer replace these.
constexpr KeyFamily kKeyFamilies[] = {
    {"AbsorptionEmission.", "Absorption_Emission", "Name", false},
    {"Reflection_Name.", "Reflection", "Name", false},
    {"SurfaceSd_Name.", "Surface_Sd", "Name", false},
    {"Shading_Name.", "Shading", "Name", false},
    {"Shading_InfoText.", "Shading", "Info", false},
    {"RainLoadZBP_Name_SI.", "RainLoad_ZBP", "Name_SI", false},
    {"RainLoadZBP_Name_IP.", "RainLoad_ZBP", "Name_IP", false},
    {"RainLoadAshraeFD_Name.", "RainLoad_Ashrae_FD", "Name", false},
    {"RainLoadAshraeFE_Name_SI.", "RainLoad_Ashrae_FE_Name", "Name_SI", false},
    {"RainLoadAshraeFE_Name_IP.", "RainLoad_Ashrae_FE_Name", "Name_IP", false},
    {"RainLoadAshraeFE_Exposure.", "RainLoad_Ashrae_FE_Exposure", "Name", false},
    {"Catalog.", "Catalog", "Name", false},
    {"CatalogInfoText.", "Catalog", "Info", false},
    {"MaterialName.", "Material", "Name", true},
    {"MaterialInfoText.", "Material", "Info", true},
    {"MaterialProductInfo.", "Material", "ProductInfo", true},
    {"ConstructionName.", "Construction", "Name", true},
    {"ConstructionInfoText.", "Construction", "Info", true},
};

// A language text counts when it is not blank.
const char *const kNotBlank = "value is not null and trim(value, ' '||char(9)||char(10)||char(13)) <> ''";

// A missing file is passed over. The schema transN does not exist then, and
// selectTranslatedNames() answers with MDB_E_OPEN.
void attachTranslatedNames(MdbInstance &instance, const std::string &folder)
{
    const std::string names = folder + "/materialNames.dbe";
    if (fileReadable(names))
        attach(instance, instance.db, names, "transN", nullptr);
}

// The language file of languageId, else the English one; empty when neither
// can be read.
std::string languageFile(const std::string &folder, int32_t languageId)
{
    // Index 3 asks for materialDBText_pl.dbe. An index outside the list has no code and goes
    // straight to the English file.
    if (const char *code = mdbISO639_1ForLanId(languageId)) {
        std::string file = folder + "/materialDBText_" + code + ".dbe";
        if (fileReadable(file))
            return file;
    }
    std::string english = folder + "/materialDBText_en.dbe";
    return fileReadable(english) ? english : std::string();
}

} // namespace

// Gives no result: an early return leaves what has been built so far, and the shipped texts stay
// in use when the language file cannot be attached.
void attachTranslationTable(MdbInstance &instance, int32_t languageId)
{
    sqlite3 *db = instance.db;
    // The folder comes from the file that the connection has open; the instance's own path is used
    // when SQLite names none.
    const char *mainFile = sqlite3_db_filename(db, "main");
    const std::string folder = folderOf(mainFile ? mainFile : instance.path);
    // Done before the language file is looked for, so that the names in all languages are there
    // even without one.
    attachTranslatedNames(instance, folder);

    const std::string file = languageFile(folder, languageId);
    if (file.empty())
        return;  // no translation table: the queries that join it fail
    // The table lives in memory on this connection and goes with it; the shipped file is not
    // written to.
    if (attach(instance, db, ":memory:", "translation", nullptr) != 0)
        return;
    // The primary key is what makes "insert or replace" below overwrite an earlier layer instead
    // of adding a second text for the same key.
    Statement create(&instance, db,
                     "create table if not exists translation.kvps  ('key' text NOT NULL PRIMARY KEY, "
                     "'value' text NOT NULL)");
    if (create.run() != SQLITE_OK)
        return;
    // The name shown for the root of the user's catalog trees, looked up under this key. It comes
    // first so that a language file can replace it.
    Statement userDefined(&instance, db,
                          "insert into translation.kvps ('key','value') VALUES('User defined','User defined')");
    userDefined.run();

    // The shipped texts.  A table that an older database lacks is passed
    // over; rows without a text give no key, so that one such row does not
    // take the texts of its whole family with it.
    for (const KeyFamily &family : kKeyFamilies) {
        // For the family "Catalog." this becomes: select 'Catalog.'||id, Name from main.Catalog
        // where Name is not null. The names put in come from the fixed list above, since tables
        // and columns cannot be bound.
        std::string sql = format("insert or replace into translation.kvps ('key','value') "
                                 "select '%s'||id, %s from main.%s where %s is not null%s",
                                 family.prefix, family.column, family.table, family.column,
                                 family.byId ? " order by id asc" : "");
        // Run directly and without asking for the error text, because a missing table is expected
        // here.
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // The language file over them.  Older key families are mapped: catalogs
    // of data sources keep their number, construction catalogs lie at 100 and
    // up, material catalogs at 1000 and up.
    if (attach(instance, db, file, "translation1", nullptr) != 0)
        return;
    // The first statement leaves out the older keys, which the other three rename: Datasource.5
    // becomes Catalog.5, ConstructionCatalogue.5 becomes Catalog.105 and MaterialCatalogue.5
    // becomes Catalog.1005. The ranges stay apart only while data sources stay below 100 and
    // construction catalogs below 900. The doubled percent signs are for format(); SQLite sees
    // single ones.
    const std::string overlays[] = {
        format("insert or replace into translation.kvps ('key','value') select key, value from translation1.kvps "
               "where %s and key not like '%%Catalogue%%' and key not like 'Datasource%%' "
               "and key not like 'MaterialManufacturer%%'",
               kNotBlank),
        format("insert or replace into translation.kvps ('key','value') "
               "select replace(key, 'Datasource', 'Catalog'), value from translation1.kvps "
               "where key like 'Datasource.%%' and %s",
               kNotBlank),
        format("insert or replace into translation.kvps ('key','value') "
               "select 'Catalog.'||(cast(substr(key, length('ConstructionCatalogue.') + 1) as integer) + 100), value "
               "from translation1.kvps where key like 'ConstructionCatalogue.%%' and %s",
               kNotBlank),
        format("insert or replace into translation.kvps ('key','value') "
               "select 'Catalog.'||(cast(substr(key, length('MaterialCatalogue.') + 1) as integer) + 1000), value "
               "from translation1.kvps where key like 'MaterialCatalogue.%%' and %s",
               kNotBlank),
    };
    // An overlay that fails leaves the earlier texts of its keys in place, and the next one still
    // runs.
    for (const std::string &sql : overlays) {
        Statement overlay(&instance, db, sql);
        overlay.run();
    }
    // The texts are copied by now. SQLite refuses to detach a database that a statement is still
    // using, so each overlay ends with its pass of the loop.
    detach(instance, db, "translation1", nullptr);
}

std::string getTranslation(sqlite3 *conn, const std::string &key, const std::string &defaultText)
{
    std::string text = defaultText;
    sqlite3_stmt *stmt = nullptr;
    // When the table was never built the prepare fails, and the default is used just as for an
    // unknown key.
    if (sqlite3_prepare_v2(conn, "select value from translation.kvps where key = ?", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // SQLite's text is valid only until the statement is finalized, so it is copied into
            // the string here.
            if (const unsigned char *value = sqlite3_column_text(stmt, 0))
                text = reinterpret_cast<const char *>(value);
        }
    }
    // Also reached after a failed prepare; finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    return repl_str(std::move(text), "\\n", "\n");
}

// A text equal to its key, such as "MaterialName.12" under MaterialName.12, is treated as no
// translation. The stored text then comes back unchanged, whereas as a default it has its
// backslash-n replaced.
std::string translateKeepingStored(sqlite3 *conn, const std::string &key, const std::string &stored)
{
    std::string text = getTranslation(conn, key, stored);
    return text == key ? stored : text;
}

namespace {

// The names of one material or construction in every language of
// materialNames.dbe; columns that are no language code give no call.
int32_t selectTranslatedNames(MdbInstance &instance, int32_t kind, int32_t id, void *context,
                              MdbTranslationCallback onName)
{
    const char *table = kind == 0 ? "material" : "construction";
    std::vector<std::string> columns;
    {
        Statement info(&instance, instance.db, format("pragma transN.table_info(%s)", table));
        if (!info)
            return MDB_E_OPEN;
        while (info.next())
            columns.push_back(info.text(1));
        if (info.failed())
            return MDB_E_OPEN;
    }
    int32_t result = MDB_OK;
    for (const std::string &column : columns) {
        // A column name cannot be bound and is quoted instead; the id is bound.
        Statement names(&instance, instance.db,
                        "select " + quoteIdentifier(column) + " from transN." + table + " where id=?");
        names.bind(1, id);
        while (names.next()) {
            // The id column passes through here too and is dropped, as it is no language code. An
            // empty field gives no call either.
            const int32_t language = mdbLanIdForISO639_1(column.c_str());
            if (language >= 0 && !names.isNull(0))
                onName(context, id, language, names.text(0).c_str(), MDB_ROW);
        }
        // A column that fails does not stop the others. Names already given stay given, and the
        // result tells of the failure at the end.
        if (names.failed())
            result = MDB_E_OPEN;
    }
    return result;
}

} // namespace

} // namespace ravodb

using namespace ravodb;

extern "C" {

const char *mdbISO639_1ForLanId(int32_t languageId)
{
    // The sign is checked before the cast, as a negative index would become a huge one. The text
    // returned is a constant that the caller must not free.
    if (languageId >= 0 && languageId < static_cast<int32_t>(kLanguageCodes.size()))
        return kLanguageCodes[static_cast<std::size_t>(languageId)];
    guarded<int>(0, [&] {
        setMessageGlobal(format("RAVODB-Error: language for lan_id = \"%d\" not available", languageId));
        return 0;
    });
    return nullptr;
}

// Upper and lower case are equal: "DE" gives 0. A null code is searched as an empty text, matches
// nothing and ends in MDB_E_LANGUAGE.
int32_t mdbLanIdForISO639_1(const char *code)
{
    return guarded<int32_t>(MDB_E_LANGUAGE, [&]() -> int32_t {
        std::string lower = code ? code : "";
        // The cast to unsigned char is needed because tolower() is undefined for negative values,
        // which bytes above 127 can be.
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
            if (lower == kLanguageCodes[i])
                return static_cast<int32_t>(i);
        }
        setMessageGlobal(format("RAVODB-Error: language for iso639_1 = \"%s\" not available", code ? code : "null"));
        return MDB_E_LANGUAGE;
    });
}

// Rows and the end mark go through the same callback. A receiver must look at the last argument
// first, because the end mark carries a null name.
int32_t mdbFindTranslatedNames(MdbHandle handle, int32_t kind, int32_t id, void *context,
                               MdbTranslationCallback onName)
{
    return runQuery(
        handle, onName, [&] { onName(context, 0, 0, nullptr, MDB_END); },
        [&](MdbInstance &instance) { return selectTranslatedNames(instance, kind, id, context, onName); });
}

} // extern "C"
