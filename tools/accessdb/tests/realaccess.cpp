/*
 * Runs the mdbtools programs on an Access file and turns their text output into values that tests
 * can compare with. mdbExport parses the comma-separated output of one table, and
 * exportedRowCounts calls it for each name that mdb-tables lists. A non-zero exit code of either
 * program becomes an exception that carries its error output.
 */
#include "realaccess.h"

#include "runprocess.h"

#include <sstream>
#include <stdexcept>

namespace accessdbtest {

std::string RealAccessFile::path() const { return std::string(RAVO_TESTDATA_DIR) + "/access/" + name; }

const std::vector<RealAccessFile> &realAccessFiles()
{
    static const std::vector<RealAccessFile> files{{"testV1997.mdb", 2048}, {"testV2010.accdb", 4096}};
    return files;
}

std::vector<std::vector<ExportedField>> mdbExport(const std::string &file, const std::string &table)
{
    const auto run = ravotest::runProcess(
        MDB_EXPORT_PATH, {"-b", "hex", "-D", "%Y-%m-%d %H:%M:%S", "-T", "%Y-%m-%d %H:%M:%S", file, table});
    if (run.exitCode != 0)
        throw std::runtime_error("mdb-export " + table + ": " + run.err);
    std::vector<std::vector<ExportedField>> rows(1);
    ExportedField field;
    bool inQuotes = false;
    const std::string &s = run.out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inQuotes) {
            // A doubled quote stands for one quote character; skipping the second keeps it from
            // closing the field.
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                field.text += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                field.text += c;
            }
        } else if (c == '"') {
            inQuotes = field.quoted = true;
        } else if (c == ',' || c == '\n') {
            rows.back().push_back(field);
            field = ExportedField();
            if (c == '\n')
                rows.emplace_back();
        } else {
            field.text += c;
        }
    }
    // Each line end has opened a new row, so the final one leaves an empty row behind.
    rows.pop_back();  // after the last line end
    return rows;
}

std::vector<std::string> exportedRowCounts(const std::string &file)
{
    const auto tables = ravotest::runProcess(MDB_TABLES_PATH, {"-1", file});
    if (tables.exitCode != 0)
        throw std::runtime_error("mdb-tables: " + tables.err);
    std::vector<std::string> out;
    std::istringstream names(tables.out);
    // The header is subtracted: a table exported as three rows counts as 2.
    for (std::string name; std::getline(names, name);)
        out.push_back(name + " " + std::to_string(mdbExport(file, name).size() - 1));
    return out;
}

} // namespace accessdbtest
