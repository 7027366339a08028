// Opening an instance, the version report and the encrypted copy of a plain
// database.
#include "attach.h"
#include "config.h"
#include "sqlexec.h"
#include "translation.h"

#include "AtomicFile.h"
#include "SpecialFolders.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ravodb {

namespace {

const char *const kLibraryVersion = "1.6.4-162.RELEASE";

// Opens an existing database read-write (read-only when the file is write
// protected), never creating it, keys it when it is an encrypted one, and
// reads its schema, so that a wrong key or a file that is no database is
// refused here.  The connection, or none with cause set.
sqlite3 *openExisting(const std::string &path, std::string &cause)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK && keyClauseFor(path) == KeyClause::shipped) {
        SecretText key = databaseKey();
        if (key.empty()) {
            cause = "no database key configured";
            sqlite3_close_v2(db);
            return nullptr;
        }
        rc = sqlite3_key(db, key.data(), key.size());
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        cause = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// The first column of the first row of sql, or none.
std::optional<std::string> singleValue(sqlite3 *conn, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    std::optional<std::string> value;
    if (sqlite3_prepare_v2(conn, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        if (const unsigned char *t = sqlite3_column_text(stmt, 0))
            value = reinterpret_cast<const char *>(t);
    }
    sqlite3_finalize(stmt);
    return value;
}

// Seeds a new user database with ravo.user.db from the shipped database's
// folder.  False (with the instance's error text) when the seed exists and
// could not be copied: the user database is then left alone, so that the
// seed is tried again next time rather than replaced by an empty database.
bool seedUserDatabase(MdbInstance &instance, const std::string &userPath)
{
    ravo::platform::makeDirectories(folderOf(userPath));
    const std::string seed = folderOf(instance.path) + "/ravo.user.db";
    if (!fileReadable(seed))
        return true;
    try {
        FILE *in = std::fopen(seed.c_str(), "rb");
        if (!in)
            throw std::runtime_error(std::strerror(errno));
        ravo::platform::AtomicFile out(userPath);
        char block[512];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, in)) > 0)
            out.write(std::string_view(block, n));
        const bool readFailed = std::ferror(in);
        std::fclose(in);
        if (readFailed)
            throw std::runtime_error("read error");
        out.commit();
        return true;
    } catch (const std::exception &e) {
        instance.setMessage(format("RAVODB-Error: cannot copy \"%s\" to \"%s\": %s", seed.c_str(), userPath.c_str(),
                                   e.what()));
        return false;
    }
}

int32_t openInstance(MdbHandle *handle, const char *path, int32_t productMask, int32_t languageId, void *context,
                     MdbUpdateCallback onUpdate)
{
    if (!handle) {
        setMessageGlobal("RAVODB-Error: no handle variable given");
        return MDB_E_OPEN;
    }
    // -1 until the instance is registered, whatever stops the open.
    *handle = -1;
    InstancePtr instance;
    {
        std::lock_guard hold(globalLock());
        const std::string given = path ? path : "";
        std::string dbPath;
        if (fileReadable(given)) {
            dbPath = given;
        } else {
            Config config;
            const std::string iniPath = getConfigPath();
            if (!readConfigFile(iniPath, config)) {
                setMessageGlobal(format("Neither database \"%s\" nor config file \"%s\" found", given.c_str(),
                                        iniPath.c_str()));
                return MDB_E_CONFIG;
            }
            if (!config.databasePath) {
                setMessageGlobal(format("Database \"%s\" not found", given.c_str()));
                return MDB_E_CONFIG;
            }
            dbPath = *config.databasePath;
        }

        std::string cause;
        sqlite3 *db = openExisting(dbPath, cause);
        if (!db) {
            setMessageGlobal(format("Cannot open database: \"%s\" (%s)", dbPath.c_str(), cause.c_str()));
            return MDB_E_OPEN;
        }
        sqlite3 *userDb = nullptr;
        const int rc = sqlite3_open_v2(":memory:", &userDb,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "Cannot create memory db for user data\n");
            setMessageGlobal("Cannot create memory db for user data");
            sqlite3_close_v2(userDb);
            sqlite3_close_v2(db);
            return rc;
        }
        sqlite3_exec(userDb, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        sqlite3_exec(userDb, "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
        // A read that meets another process's commit of the shared user
        // database waits for it, about as long as one retry of a
        // transaction statement.
        sqlite3_busy_timeout(userDb, 250);

        instance = std::make_shared<MdbInstance>();
        instance->path = dbPath;
        instance->db = db;
        instance->userDb = userDb;
        instance->productMask = productMask;
        instance->languageId = languageId;
        *handle = registerInstance(instance);
    }

    // Failures from here on leave their texts in the instance's error text
    // and do not change the result.
    attachTranslationTable(*instance, languageId);
    if (productMask != 0) {
        const std::string userPath = getUserDBPath();
        if (fileReadable(userPath) || seedUserDatabase(*instance, userPath))
            mdbAttach(*handle, userPath.c_str(), kUserAlias, context, onUpdate);
    }
    return MDB_OK;
}

int32_t reportVersion(MdbHandle handle, void *context, MdbVersionCallback onVersion)
{
    if (!onVersion)
        return MDB_E_CALLBACK;
    InstancePtr instance = getDB(handle);
    sqlite3 *mainDb = nullptr;
    sqlite3 *userDb = nullptr;
    sqlite3 *scratch = nullptr;
    std::optional<std::string> dbPath;
    if (instance) {
        mainDb = instance->db;
        userDb = instance->userDb;
        dbPath = instance->path;
    } else {
        Config config;
        if (readConfigFile(getConfigPath(), config))
            dbPath = config.databasePath;
        sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        mainDb = userDb = scratch;
    }
    // An unknown handle leaves no error behind.
    dbClearError(handle);

    const std::string cipher = singleValue(mainDb, "pragma cipher_provider_version").value_or("");
    std::optional<std::string> dbVersion;
    if (instance) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(mainDb, "select Major,Minor from DB_Version order by Major desc, minor desc limit 1",
                               -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            dbVersion = format("%d.%d", sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1));
        sqlite3_finalize(stmt);
    }
    const std::string mainMode = singleValue(mainDb, "PRAGMA journal_mode").value_or("none");
    const std::string userQuery = "PRAGMA " + quoteIdentifier(kUserAlias) + ".journal_mode";
    const std::string userMode = singleValue(userDb, userQuery.c_str()).value_or("none");
    std::string sqliteText = format("%s (journal-mode: main.%s, %s.%s)", sqlite3_libversion(), mainMode.c_str(),
                                    kUserAlias, userMode.c_str());
    if (!cipher.empty())
        sqliteText += " " + cipher;
    const std::string userPath = getUserDBPath();

    onVersion(context, kLibraryVersion, sqliteText.c_str(), dbPath ? dbPath->c_str() : nullptr, userPath.c_str(),
              dbVersion ? dbVersion->c_str() : nullptr);
    sqlite3_close_v2(scratch);
    return MDB_OK;
}

// Writes the encrypted copy of the plain database at path to path + "e",
// through a temporary file that replaces the target only when the copy is
// complete.
int32_t encrypt(const char *path)
{
    if (!path || !*path) {
        setMessageGlobal("RAVODB-Error: no database given to encrypt");
        return SQLITE_MISUSE;
    }
    SecretText key = databaseKey();
    if (key.empty()) {
        setMessageGlobal(format("RAVODB-Error: no database key configured (DatabaseKey in section DB_27 of \"%s\")",
                                getConfigPath().c_str()));
        return MDB_E_CONFIG;
    }
    sqlite3 *plain = nullptr;
    // Read-write (the copy is attached to this connection), never created.
    int rc = sqlite3_open_v2(path, &plain, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        setMessageGlobal(format("Cannot open database: \"%s\" (%s)", path, sqlite3_errmsg(plain)));
        sqlite3_close_v2(plain);
        return rc;
    }
    const std::string target = std::string(path) + "e";
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        setMessageGlobal(format("RAVODB-Error: cannot create a file beside \"%s\": %s", target.c_str(),
                                std::strerror(errno)));
        sqlite3_close_v2(plain);
        return SQLITE_CANTOPEN;
    }
    ::fchmod(fd, 0644);
    ::close(fd);

    {
        Statement attachTarget(nullptr, plain, "ATTACH DATABASE ? AS encrypted KEY ?");
        attachTarget.bind(1, temp).bindUncopied(2, key.data(), key.size());
        rc = attachTarget.runForever();
    }
    if (rc == SQLITE_OK) {
        Statement exportAll(nullptr, plain, "select sqlcipher_export('encrypted')");
        rc = exportAll.runForever();
    }
    if (rc == SQLITE_OK) {
        Statement detachTarget(nullptr, plain, "detach database encrypted");
        rc = detachTarget.runForever();
    }
    sqlite3_close_v2(plain);
    if (rc == SQLITE_OK && ::rename(temp.c_str(), target.c_str()) != 0) {
        setMessageGlobal(format("RAVODB-Error: cannot write \"%s\": %s", target.c_str(), std::strerror(errno)));
        rc = SQLITE_IOERR;
    }
    if (rc != SQLITE_OK)
        ::unlink(temp.c_str());
    return rc;
}

} // namespace

} // namespace ravodb

using namespace ravodb;

extern "C" {

int32_t mdbOpen(MdbHandle *handle, const char *path, int32_t productMask, int32_t languageId, void *context,
                MdbUpdateCallback onUpdate)
{
    return guarded<int32_t>(MDB_E_OPEN, [&] {
        return openInstance(handle, path, productMask, languageId, context, onUpdate);
    });
}

int32_t mdbGetVersion(MdbHandle handle, void *context, MdbVersionCallback onVersion)
{
    return guarded<int32_t>(MDB_E_OPEN, [&] { return reportVersion(handle, context, onVersion); });
}

int32_t mdbEncrypt(const char *path)
{
    return guarded<int32_t>(SQLITE_NOMEM, [&] { return encrypt(path); });
}

} // extern "C"
