// The conversion of the user's own data out of an Access material database
// into a new SQLite user database.
//
// The new database is written to a staged file beside the destination
// ("ravo.user.db.new-XXXXXX", see StagedFile.h) in one transaction.  Only
// when that succeeded is an existing destination kept under the first free
// numbered name ("ravo.user.db.1", ".2", ...) and the new file put in its
// place; on failure, or when a signal ends the program, the staged file goes
// and the existing destination stays as it was.
#pragma once

#include <QString>

#include <string>

namespace ravo::accessdb {

class IPumpProgressView;

struct TConvertResult {
    bool Succeeded = false;
    int Skipped = 0;         // elements that could not be written
    QString Report;          // the pump's report
    std::string KeptAs;      // where the earlier destination went (or empty)
};

TConvertResult ConvertUserData(const std::string &Source, const std::string &Destination, IPumpProgressView *Form);

} // namespace ravo::accessdb
