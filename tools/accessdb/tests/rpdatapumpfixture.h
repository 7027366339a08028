// The databases of the rp_datapump tests: an old installation's database
// with user rows in RP_ and Climate tables (and tables that are not copied)
// and a new one, each with its workgroup file.
#pragma once

#include "toolrun.h"

#include <fstream>
#include <string>
#include <vector>

namespace accessdbtest {

// RP_Zones has keys below, at and above zero, and a NULL among its values. OnlySource is a column
// that the destination lacks, RP_OnlySource a whole table that it lacks.
inline const char *const kSource = R"(
CREATE TABLE RP_Zones (Zone_Nr LONG PRIMARY KEY, Name TEXT, Area DOUBLE, OnlySource TEXT);
INSERT INTO RP_Zones VALUES (-1, 'Living', 20.5, 'x'), (3, 'Shipped', 10, 'y'), (0, 'Zero', 1, 'z'),
  (-2, 'Kitchen', NULL, 'w');
CREATE TABLE Climate_Data (Climate_Nr LONG PRIMARY KEY, Name TEXT, Created DATETIME);
INSERT INTO Climate_Data VALUES (-5, 'Mine', '2010-01-01'), (5, 'Theirs', NULL);
CREATE TABLE Material (Material_Nr LONG, Name TEXT);
INSERT INTO Material VALUES (-1, 'm');
CREATE TABLE rp_Other (Nr LONG, Name TEXT);
INSERT INTO rp_Other VALUES (-1, 'o');
CREATE TABLE RP_OnlySource (Nr LONG);
INSERT INTO RP_OnlySource VALUES (-1);
CREATE TABLE RP_NoCommon (Foo LONG);
INSERT INTO RP_NoCommon VALUES (-1);
)";

// The zones table differs in the case of its name and of the column NAME, and has OnlyDest of its
// own. Its existing key 1 occurs in no source row, so it cannot collide with one. RP_NoCommon
// shares its name with the source table but no column.
inline const char *const kDestination = R"(
CREATE TABLE rp_zones (Zone_Nr LONG PRIMARY KEY, NAME TEXT, Area DOUBLE, OnlyDest TEXT);
INSERT INTO rp_zones VALUES (1, 'Default', 5, 'd');
CREATE TABLE Climate_Data (Climate_Nr LONG PRIMARY KEY, Name TEXT, Created DATETIME);
CREATE TABLE Material (Material_Nr LONG, Name TEXT);
CREATE TABLE rp_Other (Nr LONG, Name TEXT);
CREATE TABLE RP_NoCommon (Bar LONG);
)";

struct DataPump : ToolSetup {
    DataPump() : ToolSetup("rpdatapump")
    {
        program = install(RP_DATAPUMP_PATH);
        src = *this / "data/old.mdb";
        dst = *this / "data/new.mdb";
        buildStandIn(src, {}, kSource);
        buildStandIn(dst, {}, kDestination);
        // rp_datapump exits with 1 before connecting if a workgroup file is absent, so both must
        // exist, though empty.
        std::ofstream(*this / "data/old.mda") << "";
        std::ofstream(*this / "data/new.mda") << "";
    }
    std::string program, src, dst;
};

// Joins the values of each row with "|": number, name and area of the source's kitchen zone give
// "-2|Kitchen|NULL". Rows keep the order of the query, so a comparison of several needs ORDER BY.
inline std::vector<std::string> rows(const std::string &path, const std::string &sql)
{
    std::vector<std::string> out;
    for (const auto &row : query(path, sql).rows) {
        std::string line;
        for (const auto &value : row)
            line += (line.empty() ? "" : "|") + (value.isNull() ? std::string("NULL") : value.asText());
        out.push_back(line);
    }
    return out;
}

} // namespace accessdbtest
