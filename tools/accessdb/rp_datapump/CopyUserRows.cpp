/*
 * Walks the source's tables, picks the rows with a negative first field and inserts them into the
 * matching destination tables. Each table gets one INSERT statement built from the columns both
 * sides share, run once per row. The single transaction spans all tables and is committed after
 * the last one, so an exception on the way leaves before the commit.
 */
#include "CopyUserRows.h"

#include "AccessText.h"
#include "DbBackend.h"
#include "MatPumpExceptions.h"
#include "SqliteDatabase.h"

#include <algorithm>

namespace ravo::accessdb {

namespace {

// rfind with position 0 tests the beginning only: "RP_Wall" passes, "rp_Wall" and "OldRP_Wall" do
// not.
bool isCandidate(const std::string &name)
{
    return name.rfind("RP_", 0) == 0 || name.rfind("Climate", 0) == 0;
}

// -3 marks a user row; 0, 5 or a value that is not a number does not.
bool isUserRow(const DbValue &first)
{
    return first.isNumber() && first.asReal() < 0;
}

} // namespace

TCopyResult CopyUserRows(DbBackend &Source, DbBackend &Destination, const std::function<void(int)> &Progress)
{
    SqliteDatabase *db = Destination.writer();
    if (!db)
        refuseAccessWrite(Destination.path());
    const std::vector<std::string> destinationTables = Destination.userTables();
    TCopyResult result;
    int counter = 0;
    SqlTransaction transaction(*db);
    for (const std::string &name : Source.userTables()) {
        if (!isCandidate(name))
            continue;
        const auto target = std::find_if(destinationTables.begin(), destinationTables.end(),
                                         [&name](const std::string &t) { return sameAccessText(t, name); });
        if (target == destinationTables.end())
            continue;
        const DbTable table = Source.readTable(name);
        // Must come before the rows are looked at, since isUserRow takes front(), which an empty
        // row does not have.
        if (table.columns.empty())
            continue;
        // Pointers into table.rows, valid because table lives until the end of this pass and is
        // not changed.
        std::vector<const std::vector<DbValue> *> rows;
        for (const auto &row : table.rows)
            if (isUserRow(row.front()))
                rows.push_back(&row);
        if (rows.empty())
            continue;
        // The source's fields that the destination's table has, in the
        // source's field order.
        std::vector<std::size_t> fields;
        // Source fields ID, Old, Name and destination columns id, name give fields 0 and 2, the
        // quoted names id and name, and the marks "?,?". Columns and values must stay in step.
        std::string columns, marks;
        const std::vector<std::string> targetColumns = db->columnsOf(*target);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const auto match = std::find_if(targetColumns.begin(), targetColumns.end(),
                                            [&](const std::string &t) { return sameAccessText(t, table.columns[c]); });
            if (match == targetColumns.end())
                continue;
            fields.push_back(c);
            columns += (columns.empty() ? "" : ",") + quoteIdentifier(*match);
            marks += marks.empty() ? "?" : ",?";
        }
        // A table with user rows but no shared column is passed over and not counted in Tables.
        if (fields.empty())
            continue;
        const std::string insert = "INSERT INTO " + quoteIdentifier(*target) + " (" + columns + ") VALUES (" + marks + ")";
        ++result.Tables;
        for (const auto *row : rows) {
            std::vector<DbValue> values;
            for (std::size_t c : fields)
                values.push_back((*row)[c]);
            db->exec(insert, values);
            ++result.Rows;
            // Stops at 100: with 250 rows the steps run from 1 to 100 and the last 150 rows report
            // 100 again.
            counter = std::min(counter + 1, 100);
            if (Progress)
                Progress(counter);
        }
    }
    transaction.commit();
    if (Progress)
        Progress(100);
    return result;
}

} // namespace ravo::accessdb
