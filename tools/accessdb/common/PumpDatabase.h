// The pump procedure that the converter and the material pump program
// share: read the version of a database, open it with the reader class
// that fits it, refuse to write into an older version and run the
// destination's PumpFrom, with a progress display and a report.
#pragma once

#include "DbBackend.h"
#include "InterfaceDBMatPump.h"

#include <string>

namespace ravo::accessdb {

// Where a pump shows its progress: the progress form, or a console.
class IPumpProgressView {
public:
    virtual ~IPumpProgressView() = default;
    virtual void ShowProgress() = 0;
    // Sets the position (0..100) and lets pending events run.
    virtual void SetProgress(int Percent) = 0;
    virtual void HideProgress() = 0;
};

// Progress without a display: "NN%" on standard error when it is a terminal,
// nothing otherwise.
class TConsoleProgress : public IPumpProgressView {
public:
    void ShowProgress() override;
    void SetProgress(int Percent) override;
    void HideProgress() override;

private:
    int Shown = -1;
};

struct TPumpOptions {
    bool UpdateUserDefined = false;     // add the source's user-defined data
    bool UpdateNotUserDefined = false;  // replace the shipped data
    bool DeleteUserDefined = false;     // delete the destination's user-defined data first
    bool FromInternetDatabase = false;  // the source is the internet database
};

// The catalogue readers of the material pump program deliver every
// catalogue; the converter's select them like the materials.
enum class TPumpProgram { Converter, Mover };

// Version_Nr of the database's AA_Info; its Stock_Nr (0 when the table has
// no such column) in Stock.
std::int32_t ReadVersionInfo(const std::string &Path, std::int32_t &Stock);

// Opens the database with the class of its version: 9 TRavoDB09, 12
// TRavoDB12, 23 and 24 with a stock below 73 TRavoDB23, any other
// TRavoDB25.
void OpenSourceDatabase(const std::string &Path, std::int32_t &Version, IDBMapPumpPtr &Pump, TPumpProgram Program,
                        DbOpenMode Mode = DbOpenMode::ReadOnly);

// Runs Destination->PumpFrom with the source at SourcePath.  An error is
// reported as "Error occurred while updating :" with its message; a source
// of a newer version than DestinationVersion is refused with "Error #04".
// True when the destination reported success.
bool PumpDatabase(IPumpProgressView *Form, const std::string &SourcePath, const IDBMapPumpPtr &Destination,
                  const TPumpOptions &Options, const ITransReporterPtr &Reporter, std::int32_t DestinationVersion,
                  TPumpProgram Program);

// As PumpDatabase with the destination opened from its path.  An Access
// destination (which this platform cannot write) throws before anything is
// read from either file; one that cannot be opened throws before anything
// is written.
bool PumpDatabaseFiles(IPumpProgressView *Form, const std::string &SourcePath, const std::string &DestinationPath,
                       const TPumpOptions &Options, const ITransReporterPtr &Reporter);

} // namespace ravo::accessdb
