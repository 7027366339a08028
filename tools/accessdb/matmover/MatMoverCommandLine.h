// matmover's run without user interaction, for installers:
//
//   matmover -S source -D destination [-U] [-A] [-E]
//
// source and destination are paths, or "REG" for the first database that
// matmover.ini names ("ZBP", the internet database, is no destination and
// as a source means there is none).  -U adds the source's user-defined
// materials, -A replaces the shipped ones, -E deletes the destination's
// user-defined ones first.  A destination named X.tmp beside the source X.mdb
// becomes X.mdb after a successful pump, the old X.mdb is kept as X.1 (or
// the next free number).
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace ravo::accessdb {

class IPumpProgressView;
class TRegReader;

// 0 for "ZBP", 1 for "REG", 2 for anything else.
int ClassifyDatabaseArgument(const std::string &Argument);

struct TMatMoverRun {
    std::vector<std::string> Arguments;  // without the program name
    const TRegReader *Registry = nullptr;
    IPumpProgressView *Progress = nullptr;
    std::function<void(const QString &)> Show;  // a message for the user
};

// Runs the command line; the exit code (0 when the pump, or the renaming
// without a source, succeeded).
int RunMatMoverCommandLine(const TMatMoverRun &Run);

// After a command-line pump into a ".tmp" destination: the source kept
// under the next number when the two are one name in one folder, the
// destination renamed to ".mdb".
void FinishDestination(const std::string &Source, const std::string &Destination);

} // namespace ravo::accessdb
