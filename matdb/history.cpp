#include "history.h"

#include "PollScheduler.h"
#include "sqlexec.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace ravodb {

namespace {

constexpr int32_t kScheme = 2;
constexpr int kShortestPeriod = 5000;   // ms; shorter answers mean the default
constexpr int kDefaultPeriod = 30000;   // ms
constexpr auto kPollLockWait = std::chrono::seconds(1);

std::string historyTable(const std::string &alias)
{
    return quoteIdentifier(alias) + ".History";
}

// Raises the last seen version to at least version.
void raiseLastSeen(MdbAttachment &attachment, int32_t version)
{
    int32_t seen = attachment.lastSeenVersion.load();
    while (seen < version && !attachment.lastSeenVersion.compare_exchange_weak(seen, version)) {
    }
}

// One History row as the poll hands it on.
struct PolledRow {
    int32_t version;
    std::optional<int32_t> dataId;
    std::optional<int32_t> catalogId;
    int32_t flag;
    bool own;
};

std::optional<int32_t> optionalColumn(sqlite3_stmt *stmt, int col)
{
    if (sqlite3_column_type(stmt, col) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int(stmt, col);
}

// Copies the rows newer than the attachment's last seen version.  False
// when the table cannot be read (the poll then leaves the error texts of the
// caller's operations alone and tries again next period).  The caller holds
// userLock.
bool copyNewRows(MdbInstance &instance, MdbAttachment &attachment, std::vector<PolledRow> &rows)
{
    const int32_t seen = attachment.lastSeenVersion.load();
    // Own versions that the last seen version has passed are done with.
    attachment.ownVersions.erase(attachment.ownVersions.begin(), attachment.ownVersions.upper_bound(seen));

    const std::string sql = "select version, data_id, catalog_id, flag from " + historyTable(attachment.alias) +
                            " where scheme_id=? and version>? order by version";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(instance.userDb, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_bind_int(stmt, 1, kScheme);
    sqlite3_bind_int(stmt, 2, seen);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int32_t version = sqlite3_column_int(stmt, 0);
        rows.push_back({version, optionalColumn(stmt, 1), optionalColumn(stmt, 2), sqlite3_column_int(stmt, 3),
                        attachment.ownVersions.count(version) > 0});
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

} // namespace

MdbAttachment *userAttachment(MdbInstance &instance, const std::string &alias)
{
    auto it = instance.userFiles.byAlias.find(alias);
    return it == instance.userFiles.byAlias.end() ? nullptr : it->second.get();
}

int highestHistoryVersion(MdbInstance &instance, const std::string &alias, int32_t &version)
{
    Statement st(&instance, instance.userDb,
                 "select max(version) from " + historyTable(alias) + " where scheme_id=?");
    if (!st)
        return MDB_E_OPEN;
    st.bind(1, kScheme);
    version = 0;
    if (st.next())
        version = st.int32(0);
    return st.failed() ? MDB_E_OPEN : MDB_OK;
}

int createHistoryTable(MdbInstance &instance, MdbAttachment &attachment)
{
    const std::string table = historyTable(attachment.alias);
    Statement create(&instance, instance.userDb,
                     "CREATE TABLE IF NOT EXISTS " + table +
                         " (scheme_id integer, version integer NOT NULL, timestamp DATETIME DEFAULT "
                         "CURRENT_TIMESTAMP, data_id integer default null, catalog_id integer default null, "
                         "flag integer not null, PRIMARY KEY (scheme_id, version))");
    const int created = create.run();

    // Changes made before the attach are not reported.
    const int32_t newest = setInitialHistoryVersion(instance, attachment);

    if (created == SQLITE_OK && newest <= 0) {
        Statement seed(&instance, instance.userDb,
                       "insert or ignore into " + table + " (scheme_id, version, flag) values (?, 0, 0)");
        seed.bind(1, kScheme).run();
    }
    if (created != SQLITE_OK)
        return created;
    // The newest row always stays, so that the highest version never goes
    // back.
    Statement purge(&instance, instance.userDb,
                    "delete from " + table + " where timestamp < datetime('now', '-1 day') and version != ?");
    return purge.bind(1, newest).run();
}

int32_t setInitialHistoryVersion(MdbInstance &instance, MdbAttachment &attachment)
{
    int32_t newest = 0;
    if (highestHistoryVersion(instance, attachment.alias, newest) != MDB_OK)
        newest = 0;
    attachment.lastSeenVersion = newest;
    return newest;
}

int checkHistoryVersion(MdbInstance &instance, const std::string &alias)
{
    MdbAttachment *attachment = userAttachment(instance, alias);
    if (!attachment)
        return MDB_OK;
    int32_t newest = 0;
    if (const int rc = highestHistoryVersion(instance, alias, newest); rc != MDB_OK)
        return rc;
    return newest == attachment->lastSeenVersion.load() ? MDB_OK : e_sync(instance, alias);
}

int updateHistory(MdbInstance &instance, const std::string &alias, const std::vector<HistoryChange> &changes,
                  int32_t &first, int32_t &last)
{
    int32_t version = 0;
    if (const int rc = highestHistoryVersion(instance, alias, version); rc != MDB_OK)
        return rc;
    first = version + 1;
    Statement insert(&instance, instance.userDb,
                     "insert into " + historyTable(alias) +
                         " (scheme_id, version, data_id, catalog_id, flag) values (?, ?, ?, ?, ?)");
    if (!insert)
        return MDB_E_OPEN;
    for (const HistoryChange &change : changes) {
        ++version;
        insert.reset();
        insert.bind(1, kScheme).bind(2, version).bind(3, change.dataId).bind(4, change.catalogId).bind(5, change.flag);
        if (const int rc = insert.run(); rc != SQLITE_OK)
            return rc;
    }
    last = version;
    return MDB_OK;
}

void noteOwnVersions(MdbAttachment &attachment, int32_t first, int32_t last)
{
    // An attachment that had seen everything before its change has seen the
    // change too.  One that had not (its poll is behind) still has to be told
    // of the versions before first, and passes its own ones silently.
    int32_t expected = first - 1;
    if (attachment.lastSeenVersion.compare_exchange_strong(expected, last))
        return;
    for (int32_t v = first; v <= last; ++v)
        attachment.ownVersions.insert(v);
}

int pollPeriod(int answer)
{
    return answer < kShortestPeriod ? kDefaultPeriod : answer;
}

void createUpdateTimer(MdbAttachment &attachment, void *context, MdbUpdateCallback onUpdate)
{
    if (!onUpdate)
        return;
    attachment.context = context;
    attachment.onUpdate = onUpdate;
    const int period = pollPeriod(onUpdate(context, nullptr, nullptr, nullptr, MDB_ROW));
    if (attachment.timer == 0) {
        MdbAttachment *polled = &attachment;
        attachment.timer =
            PollScheduler::instance().add(std::chrono::milliseconds(period), [polled] { checkHistory(*polled); });
    }
}

void checkHistory(MdbAttachment &attachment)
{
    try {
        // The instance is let go after the poll lock: when it is the last
        // reference, the instance ends here and takes that lock itself.
        InstancePtr instance;
        std::unique_lock poll(attachment.pollLock, std::defer_lock);
        if (!poll.try_lock_for(kPollLockWait))
            return;  // a detach or the end of the attachment is under way
        instance = findInstance(attachment.owner);
        if (!instance || !attachment.onUpdate)
            return;

        std::vector<PolledRow> rows;
        {
            // A connection in use (a transaction or a listing of another
            // thread) skips this tick.
            std::unique_lock conn(instance->userLock, std::try_to_lock);
            if (!conn || !copyNewRows(*instance, attachment, rows))
                return;
        }
        // The callback runs without the connection lock, so that it may
        // call the library.
        for (const PolledRow &row : rows) {
            if (row.version <= attachment.lastSeenVersion.load())
                continue;
            if (row.own) {
                raiseLastSeen(attachment, row.version);
                continue;
            }
            const int32_t dataId = row.dataId.value_or(0);
            const int32_t catalogId = row.catalogId.value_or(0);
            const int answer = attachment.onUpdate(attachment.context, attachment.alias.c_str(),
                                                   row.dataId ? &dataId : nullptr,
                                                   row.catalogId ? &catalogId : nullptr, row.flag);
            if (answer != 0)
                break;  // offered again at the next poll
            raiseLastSeen(attachment, row.version);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "RAVODB-Error: poll of \"%s\": %s\n", attachment.alias.c_str(), e.what());
        std::fflush(stderr);
    }
}

void endAttachment(MdbAttachment &attachment)
{
    if (attachment.timer != 0) {
        PollScheduler::instance().remove(attachment.timer);
        attachment.timer = 0;
    }
    std::lock_guard hold(attachment.pollLock);
    if (attachment.onUpdate) {
        MdbUpdateCallback onUpdate = attachment.onUpdate;
        attachment.onUpdate = nullptr;
        onUpdate(attachment.context, nullptr, nullptr, nullptr, MDB_END);
        attachment.context = nullptr;
    }
}

} // namespace ravodb
