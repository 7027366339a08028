/*
 * Builds SQLite databases from SQL scripts and reads them back for the tests. buildSource,
 * buildDestination and buildOld choose the scripts for a version and all go through buildStandIn,
 * which runs them in order in one transaction. query opens the file read-only for each call, and
 * integers, text and layerNames reduce its rows to plain values. dump and schema run the sqlite3
 * program instead.
 */
#include "standin.h"

#include "runprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace accessdbtest {

using ravo::accessdb::SqliteDatabase;

namespace {

std::string sqlFile(const std::string &name)
{
    const std::string path = std::string(ACCESSDB_STANDINS_DIR) + "/" + name;
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("missing stand-in SQL " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ends with a semicolon so that callers can append their extra SQL directly: info(25, 80) gives
// "INSERT INTO AA_Info VALUES (25, 80);".
std::string info(int version, int stock)
{
    return "INSERT INTO AA_Info VALUES (" + std::to_string(version) + ", " + std::to_string(stock) + ");";
}

} // namespace

TempFolder::TempFolder(const std::string &tag) : path_(ravotest::makeTempDir(tag)) {}

TempFolder::~TempFolder()
{
    // The overload with an error code reports a failed removal without throwing, which in a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void buildStandIn(const std::string &path, const std::vector<std::string> &files, const std::string &extra)
{
    // An old file would still hold its tables and make CREATE TABLE fail; a file that does not
    // exist is no error here.
    std::filesystem::remove(path);
    SqliteDatabase db(path, SqliteDatabase::OpenMode::Create);
    db.execScript("PRAGMA synchronous = OFF; BEGIN;");
    for (const std::string &file : files)
        db.execScript(sqlFile(file));
    if (!extra.empty())
        db.execScript(extra);
    db.execScript("COMMIT;");
}

std::vector<std::string> layoutOf(int version)
{
    if (version < 23)
        return {"layout0912.sql"};
    // Later layouts add to earlier ones, in this order: version 24 gives layout23.sql and
    // layout24.sql, version 25 all three.
    std::vector<std::string> files{"layout23.sql"};
    if (version >= 24)
        files.push_back("layout24.sql");
    if (version >= 25)
        files.push_back("layout25.sql");
    return files;
}

void buildSource(const std::string &path, int version, int stock, bool moreUsers, const std::string &extra)
{
    std::vector<std::string> files = layoutOf(version);
    files.push_back("source.sql");
    if (moreUsers)
        files.push_back("more_users.sql");
    // The AA_Info row and the extra SQL run after the scripts, so the extra SQL can rely on their
    // tables and change their rows.
    buildStandIn(path, files, info(version, stock) + extra);
}

void buildDestination(const std::string &path, int version, int stock, const std::string &extra)
{
    std::vector<std::string> files = layoutOf(version);
    files.push_back("destination.sql");
    buildStandIn(path, files, info(version, stock) + extra);
}

void buildOld(const std::string &path, int version, const std::string &extra)
{
    // The version goes only into AA_Info; the tables are those of layout0912.sql whatever it is,
    // and the stock number is fixed at 55.
    buildStandIn(path, {"layout0912.sql", "old_data.sql"}, info(version, 55) + extra);
}

ravo::accessdb::SqlRows query(const std::string &path, const std::string &sql)
{
    SqliteDatabase db(path, SqliteDatabase::OpenMode::ReadOnly);
    return db.query(sql);
}

std::vector<long long> integers(const std::string &path, const std::string &sql)
{
    std::vector<long long> out;
    for (const auto &row : query(path, sql).rows)
        out.push_back(row.at(0).asInteger());
    return out;
}

std::string text(const std::string &path, const std::string &sql)
{
    const auto rows = query(path, sql);
    // The marker tells a query without rows from one whose first value is an empty text.
    return rows.rows.empty() ? std::string("<no row>") : rows.rows.front().at(0).asText();
}

std::vector<std::string> layerNames(const std::string &path)
{
    std::vector<std::string> out;
    // The inner joins drop a layer whose construction or material has no name in language 2.
    // Sorting by name puts the layers of "Inner wall" before those of "Outer wall", each by
    // position.
    for (const auto &row :
         query(path, "SELECT CL.Name, CM.Position_, ML.Name FROM Construction_Material CM "
                     "JOIN Construction_Language CL ON CL.Construction_Nr = CM.Construction_Nr AND CL.Language_Nr = 2 "
                     "JOIN Material_Language ML ON ML.Material_Nr = CM.Material_Nr AND ML.Language_Nr = 2 "
                     "WHERE CL.Name IN ('Outer wall', 'Inner wall') ORDER BY CL.Name, CM.Position_")
             .rows)
        out.push_back(row[0].asText() + "/" + row[1].asText() + "/" + row[2].asText());
    return out;
}

std::string dump(const std::string &path)
{
    const auto result = ravotest::runProcess(SQLITE3_PATH, {path, ".dump"});
    if (result.exitCode != 0)
        throw std::runtime_error("sqlite3 .dump failed: " + result.err);
    return result.out;
}

std::string schema(const std::string &path)
{
    const auto result = ravotest::runProcess(SQLITE3_PATH, {path, ".schema"});
    if (result.exitCode != 0)
        throw std::runtime_error("sqlite3 .schema failed: " + result.err);
    return result.out;
}

std::string readFile(const std::string &path)
{
    return ravotest::readFile(path);
}

bool exists(const std::string &path)
{
    return std::filesystem::exists(path);
}

std::vector<std::string> listFolder(const std::string &folder)
{
    std::vector<std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, so sorting is what makes the list
    // comparable.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace accessdbtest
