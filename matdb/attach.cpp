/*
 * Attaches databases under aliases on an instance's connections and keeps the AttachedFiles maps
 * in step with what SQLite has attached. The exported calls that take a handle go through onAlias,
 * which holds a shared reference to the instance until the call ends. Attaching updates the file,
 * runs ATTACH, records the attachment, creates tables and starts the poll last; detaching removes
 * the record under the lock and ends the attachment after the lock is released. Locks nest in the
 * order instanceLock, userLock, pollLock, and new code must keep that order to avoid a deadlock.
 */
#include "attach.h"

#include "config.h"
#include "history.h"
#include "sqlexec.h"
#include "userdb.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

namespace ravodb {

const char *const kUserAlias = "USERDB";

namespace {

const char *const kMemory = ":memory:";

// The file as compared for "already attached": one spelling per file.
std::string fileKeyOf(const std::string &file)
{
    if (file == kMemory)
        return file;
    std::error_code ec;
    // Resolves symbolic links, "." and "..", and also accepts a path whose last parts do not exist
    // yet, as with a new user database. Where no links are involved, "/data/./a.db" and
    // "/data/a.db" both give "/data/a.db". On an error the caller's spelling serves as the key.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
    return ec ? file : canonical.string();
}

const char *journalModeName(int mode)
{
    switch (mode) {
    case MDB_JOURNAL_DELETE: return "DELETE";
    case MDB_JOURNAL_TRUNCATE: return "TRUNCATE";
    case MDB_JOURNAL_PERSIST: return "PERSIST";
    case MDB_JOURNAL_MEMORY: return "MEMORY";
    default: return "WAL";
    }
}

// Whether the journal_mode pragma of alias answered when asked for modeName.
bool tryJournalMode(MdbInstance &instance, sqlite3 *conn, const std::string &alias, const char *modeName)
{
    Statement st(&instance, conn, "PRAGMA " + quoteIdentifier(alias) + ".journal_mode = " + modeName);
    return st.next();
}

} // namespace

int attach(MdbInstance &instance, sqlite3 *conn, const std::string &file, const std::string &alias, void *context,
           std::string *sqliteMessage)
{
    AttachedFiles &files = instance.filesOf(conn);
    // This check and the next come before ATTACH, so a refusal leaves the connection and both maps
    // as they were.
    if (auto it = files.byAlias.find(alias); it != files.byAlias.end()) {
        instance.setMessage(format("\"%s\" already used for \"%s\"", alias.c_str(), it->second->file.c_str()));
        return MDB_E_ATTACH;
    }
    const std::string fileKey = fileKeyOf(file);
    if (file != kMemory) {
        if (auto it = files.aliasByFile.find(fileKey); it != files.aliasByFile.end()) {
            instance.setMessage(format("\"%s\" already attached as \"%s\"", file.c_str(), it->second.c_str()));
            return MDB_E_ATTACH;
        }
    }

    // Path and key are bound, never written into the statement.
    Statement st(&instance, conn, "ATTACH DATABASE ? AS " + quoteIdentifier(alias) + " KEY ?");
    st.bind(1, file);
    // Declared outside the switch because st is given a pointer into it: the bytes must still
    // exist when runForever executes the statement.
    SecretText key;
    switch (keyClauseFor(file)) {
    case KeyClause::inherited:
        st.bindNull(2);  // takes the key of the connection's main database
        break;
    case KeyClause::none:
        st.bind(2, "");
        break;
    case KeyClause::shipped:
        key = databaseKey();
        if (key.empty()) {
            instance.setMessage(format("RAVODB-Error: no key configured for the encrypted database \"%s\" "
                                       "(DatabaseKey in section DB_27 of \"%s\")",
                                       file.c_str(), getConfigPath().c_str()));
            return MDB_E_ATTACH;
        }
        st.bindUncopied(2, key.data(), key.size());
        break;
    }
    const int rc = st.runForever();
    if (rc != SQLITE_OK) {
        // Read at once, since a later call on conn can replace SQLite's error text.
        if (sqliteMessage)
            *sqliteMessage = sqlite3_errmsg(conn);
        return rc;
    }

    // Recorded only after ATTACH succeeded, so a failed attach leaves no entry that would block
    // the alias or the file on the next try.
    auto attachment = std::make_unique<MdbAttachment>();
    attachment->alias = alias;
    attachment->file = file;
    attachment->fileKey = fileKey;
    attachment->context = context;
    attachment->owner = instance.handle;
    files.byAlias.emplace(alias, std::move(attachment));
    if (file != kMemory)
        files.aliasByFile.emplace(fileKey, alias);

    // The result is dropped: a database that does not take PERSIST still counts as attached.
    setJournalMode(instance, conn, alias, MDB_JOURNAL_PERSIST);
    return 0;
}

int detach(MdbInstance &instance, sqlite3 *conn, const std::string &alias, const char *protectedAlias)
{
    if (protectedAlias && alias == protectedAlias) {
        instance.setMessage(format("not allowed to detach \"%s\"", alias.c_str()));
        return MDB_E_DETACH;
    }
    // Takes the attachment out of the map so that it outlives the locks below. Its pollLock is
    // released before the object is destroyed at the end of the function.
    std::unique_ptr<MdbAttachment> ended;
    int rc;
    {
        std::lock_guard connection(instance.userLock);
        AttachedFiles &files = instance.filesOf(conn);
        auto it = files.byAlias.find(alias);
        if (it == files.byAlias.end()) {
            instance.setMessage(format("\"%s\" is not attached", alias.c_str()));
            return MDB_E_DETACH;
        }
        {
            // A poll of the attachment under way finishes first.
            std::lock_guard poll(it->second->pollLock);
            Statement st(&instance, conn, "DETACH DATABASE " + quoteIdentifier(alias));
            rc = st.run();
        }
        // When SQLite refuses, for example because a statement still uses the database, both maps
        // keep their entries and the detach can be tried again.
        if (rc == SQLITE_OK) {
            if (it->second->file != kMemory)
                files.aliasByFile.erase(it->second->fileKey);
            ended = std::move(it->second);
            files.byAlias.erase(it);
        }
    }
    // Outside the connection lock: the end call may call the library.
    if (ended)
        endAttachment(*ended);
    return rc;
}

int setJournalMode(MdbInstance &instance, sqlite3 *conn, const std::string &alias, int mode)
{
    if (tryJournalMode(instance, conn, alias, journalModeName(mode)))
        return 0;
    if (tryJournalMode(instance, conn, alias, "MEMORY"))
        return MDB_MEMORY_INSTEAD;
    return MDB_E_OPEN;
}

} // namespace ravodb

using namespace ravodb;

namespace {

// Runs body(instance) for an operation on an alias of the user-data
// connection: -1 for an unknown handle, refusal with an error text for a
// missing alias.
template <class Body>
int32_t onAlias(MdbHandle handle, const char *alias, int32_t refusal, Body body) noexcept
{
    // An exception thrown by body ends here as the refusal code, with its text in the global error
    // text instead of the instance's.
    return guarded<int32_t>(refusal, [&]() -> int32_t {
        InstancePtr instance = getDB(handle);
        if (!instance)
            return MDB_E_INSTANCE;
        if (!alias) {
            instance->setMessage("RAVODB-Error: no alias given");
            return refusal;
        }
        return body(*instance);
    });
}

} // namespace

extern "C" {

int32_t mdbAttach(MdbHandle handle, const char *path, const char *alias, void *context,
                  MdbUpdateCallback onUpdate)
{
    return onAlias(handle, alias, MDB_E_ATTACH, [&](MdbInstance &instance) -> int32_t {
        if (!path) {
            instance.setMessage("RAVODB-Error: no file given");
            return MDB_E_ATTACH;
        }
        // Held to the end of the call, also after userLock is released, so that no mdbDetach can
        // free the attachment before its timer is set up.
        std::lock_guard hold(instance.instanceLock);
        // An existing file is brought to the current shape first, on a
        // connection of its own; one without tables counts as new.
        const UserDbFile found = updateUserDB(path, true);
        // Decided before the attach, because ATTACH may itself create an absent file and the
        // difference would then be lost.
        const bool isNew = found == UserDbFile::absent || found == UserDbFile::empty;

        MdbAttachment *attachment = nullptr;
        int rc;
        {
            std::lock_guard connection(instance.userLock);
            std::string sqliteMessage;
            rc = attach(instance, instance.userDb, path, alias, context, &sqliteMessage);
            // The library's own codes are negative and have set their text in attach already; a
            // positive code comes from SQLite and gets its text here.
            if (rc > 0)
                instance.setMessage(format("error in attach (%d): %s\n", rc, sqliteMessage.c_str()));
            if (rc != 0)
                return rc;
            attachment = userAttachment(instance, alias);
            // A failure is only logged and the attach goes on, unlike a failure to create the user
            // tables, which is returned to the caller.
            if (const int history = createHistoryTable(instance, *attachment); history != SQLITE_OK) {
                std::fprintf(stderr, "error creating history table for %s (%d): %s\n", alias, history,
                             sqlite3_errmsg(instance.userDb));
                std::fflush(stderr);
            }
            if (isNew) {
                rc = createUserTables(instance, alias);
                if (rc != SQLITE_OK) {
                    instance.setMessage(format("error creating user tables for %s (%d): %s\n", alias, rc,
                                               sqlite3_errmsg(instance.userDb)));
                    return rc;
                }
            }
        }
        // Outside the connection lock: the period query may call the
        // library.
        createUpdateTimer(*attachment, context, onUpdate);
        return MDB_OK;
    });
}

int32_t mdbDetach(MdbHandle handle, const char *alias)
{
    return onAlias(handle, alias, MDB_E_DETACH, [&](MdbInstance &instance) -> int32_t {
        // Taken before detach locks userLock, the same order as in mdbAttach.
        std::lock_guard hold(instance.instanceLock);
        return detach(instance, instance.userDb, alias, kUserAlias);
    });
}

int32_t mdbSetJournalMode(MdbHandle handle, const char *alias, int32_t mode)
{
    return onAlias(handle, alias, MDB_E_OPEN, [&](MdbInstance &instance) {
        std::lock_guard connection(instance.userLock);
        return setJournalMode(instance, instance.userDb, alias, mode);
    });
}

const char *mdbGetDefaultUserAlias(void)
{
    return kUserAlias;
}

} // extern "C"
