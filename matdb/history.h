// The History table of a user database and the notification of changes
// between instances and processes.
//
// Every change of user data appends rows of scheme 2 with versions that
// increase by one, inside the change's own transaction.  Each attachment
// remembers the highest version it has seen; a guarded change is refused
// with -35 while a newer version exists, and the poll reports the rows of
// others to the attachment's update callback.
#pragma once

#include "MdbInstance.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravodb {

// One History row to write.
struct HistoryChange {
    std::optional<int32_t> dataId;
    std::optional<int32_t> catalogId;
    int32_t flag;
};

// The attachment of alias on the user-data connection, or none.  The caller
// holds the instance's userLock.
MdbAttachment *userAttachment(MdbInstance &instance, const std::string &alias);

// Creates the History table of alias when it does not exist, sets the
// attachment's last seen version to the newest one, seeds an empty table
// with version 0 and purges rows older than a day (except the newest).  The
// result of the purge (an SQLite code), or of the creation when it failed.
// The caller holds userLock.
int createHistoryTable(MdbInstance &instance, MdbAttachment &attachment);

// The highest version of scheme 2 of alias (0 for none): 0, or -21 when it
// cannot be read, with the error text set.
int highestHistoryVersion(MdbInstance &instance, const std::string &alias, int32_t &version);

// Reads the highest version (0 when there is none or it cannot be read) and
// makes it the attachment's last seen version; returns it.
int32_t setInitialHistoryVersion(MdbInstance &instance, MdbAttachment &attachment);

// Inside the caller's transaction: 0 when the attachment has seen the
// newest version of the file (or alias has no attachment), -35 with the
// error text set when it has not, -21 when the History cannot be read.
int checkHistoryVersion(MdbInstance &instance, const std::string &alias);

// Appends the rows inside the caller's transaction, with the versions after
// the highest one; first and last receive the versions written.  0, or -21
// or an SQLite code with the error text set.
int updateHistory(MdbInstance &instance, const std::string &alias, const std::vector<HistoryChange> &changes,
                  int32_t &first, int32_t &last);

// After the commit of versions first..last: the attachment's own versions.
void noteOwnVersions(MdbAttachment &attachment, int32_t first, int32_t last);

// The poll period for the callback's answer to the period query: answers
// below 5000 ms mean 30000 ms.
int pollPeriod(int answer);

// Stores the callback, asks it for the period (answers below 5000 ms mean
// 30000 ms) and starts the poll.  Nothing without a callback.
void createUpdateTimer(MdbAttachment &attachment, void *context, MdbUpdateCallback onUpdate);

// One poll: reports the History rows of others that are new to the
// attachment.
void checkHistory(MdbAttachment &attachment);

// Ends an attachment: stops its poll (waiting for a run under way) and makes
// the end call of its update callback.
void endAttachment(MdbAttachment &attachment);

} // namespace ravodb
