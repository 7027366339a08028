// One open instance of the library and the registry that maps handles to
// instances, with the error texts (one per instance, one global).
//
// An instance is one shipped database (the main connection, which also
// carries the translation tables) and an in-memory user-data connection on
// which the user databases are attached under their aliases.  The registry
// hands out shared references: an instance that is closed while another
// thread still works on it lives until that operation returns.
#pragma once

#include "ravodb.h"

#include <atomic>
#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

struct sqlite3;

namespace ravodb {

// One database attached under an alias of a connection, with the poll of
// its History table (a user database).
struct MdbAttachment {
    std::string alias;
    std::string file;     // as the caller gave it
    std::string fileKey;  // the file as compared for "already attached"
    void *context = nullptr;                // handed back on every update call
    MdbUpdateCallback onUpdate = nullptr;   // set when the poll starts
    // The highest History version that this attachment has seen or written;
    // only ever raised.
    std::atomic<int32_t> lastSeenVersion{0};
    // Versions this instance wrote while it had not yet seen every earlier
    // one (remove, restore and catalog relations do not wait for that): the
    // poll passes them without a callback.  Guarded by the instance's
    // userLock.
    std::set<int32_t> ownVersions;
    uint64_t timer = 0;   // the poll in the scheduler, 0 for none
    MdbHandle owner = 0;
    // Held by the poll, by detach and by the end of the attachment, so that
    // work on the attached database finishes first.
    std::timed_mutex pollLock;
};

// The attachments of one connection, by alias and by file.  An alias is in
// byAlias exactly when its file is in aliasByFile; ":memory:" may be
// attached under several aliases and is the only file that may be.
struct AttachedFiles {
    std::map<std::string, std::unique_ptr<MdbAttachment>> byAlias;
    std::map<std::string, std::string> aliasByFile;
};

struct MdbInstance {
    MdbHandle handle = 0;
    std::string path;              // the shipped database as opened
    sqlite3 *db = nullptr;         // main connection: shipped database, translations
    sqlite3 *userDb = nullptr;     // ":memory:" with the user databases attached
    int32_t productMask = 0;       // shipped rows are visible when they share a bit with it
    int32_t languageId = 0;        // language index 0..13 of the translations
    std::mutex instanceLock;       // serialises attaching and detaching
    // Guards the user-data connection: every transaction on it from BEGIN to
    // COMMIT or ROLLBACK (a transaction belongs to the connection, not to a
    // thread), the listings of user data, attaching and detaching on it and
    // the attachment maps of userFiles.  Recursive, so that a callback of a
    // listing may call the library again.
    std::recursive_mutex userLock;
    AttachedFiles mainFiles;       // attached to db
    AttachedFiles userFiles;       // attached to userDb

    MdbInstance() = default;
    MdbInstance(const MdbInstance &) = delete;
    MdbInstance &operator=(const MdbInstance &) = delete;
    ~MdbInstance();                // ends the attachments, closes both connections

    AttachedFiles &filesOf(sqlite3 *conn) { return conn == db ? mainFiles : userFiles; }

    void setMessage(std::string text);
    std::string message() const;
    void clearMessage();

private:
    mutable std::mutex errorLock_;
    std::string errorText_;
};

using InstancePtr = std::shared_ptr<MdbInstance>;

// printf into a std::string.
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

void setMessageGlobal(std::string text);
std::string messageGlobal();

// The instance of a handle, or none, touching no error text.
InstancePtr findInstance(MdbHandle handle);

// The instance of a handle, or none.  Clears the instance's error text on
// success; sets the global error text on failure.
InstancePtr getDB(MdbHandle handle);

// Sets the global error text "no such instance" for handle; returns -1.
int32_t e_instance(MdbHandle handle);

// Sets the instance's error text "not synchronized" for alias; returns -35.
int32_t e_sync(MdbInstance &instance, const std::string &alias);

// The lock held for the whole of an open and of the removal in a close, so
// that opens and closes in several threads follow one another.
std::mutex &globalLock();

// Registers a fully opened instance under a new handle (the caller holds
// globalLock()); returns the handle.
MdbHandle registerInstance(InstancePtr instance);

int32_t dbClose(MdbHandle handle);
const char *dbGetLastError(MdbHandle handle);
void dbClearError(MdbHandle handle);

// Runs body and turns an exception (out of memory) into the global error
// text and the given result, so that none leaves the C interface.
template <class R, class F>
R guarded(R onFailure, F &&body) noexcept
{
    try {
        return body();
    } catch (const std::exception &e) {
        try {
            setMessageGlobal(std::string("RAVODB-Error: ") + e.what());
        } catch (...) {
        }
    } catch (...) {
    }
    return onFailure;
}

} // namespace ravodb
