/*
 * Finds out the version of a database, picks the reader class for it and lets a destination pump
 * from a source. PumpDatabaseFiles opens the destination and passes it to PumpDatabase, which
 * opens the source itself and compares the two versions before PumpFrom runs. Errors with the
 * source or during the pumping end up in the Reporter with a false result, whereas errors in
 * opening the destination reach the caller as exceptions. The progress view is optional and may be
 * null.
 */
#include "PumpDatabase.h"

#include "AbstractRavoMDB.h"
#include "Exceptions.h"
#include "InterfaceReporter.h"
#include "MatPumpExceptions.h"
#include "RavoDB09.h"
#include "RavoDB12.h"
#include "RavoDB23.h"
#include "RavoDB25.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace ravo::accessdb {

void TConsoleProgress::ShowProgress()
{
    // No percentage equals -1, so the next SetProgress prints even a 0.
    Shown = -1;
}

void TConsoleProgress::SetProgress(int Percent)
{
    Percent = std::clamp(Percent, 0, 100);
    // An unchanged value is dropped here, which keeps frequent calls from flooding the terminal.
    if (Percent == Shown || !isatty(STDERR_FILENO))
        return;
    Shown = Percent;
    // The carriage return and the fixed width of four characters let each value overwrite the
    // last; HideProgress blanks the same four.
    std::fprintf(stderr, "\r%3d%%", Percent);
    std::fflush(stderr);
}

void TConsoleProgress::HideProgress()
{
    if (Shown >= 0 && isatty(STDERR_FILENO))
        std::fprintf(stderr, "\r    \r");
    Shown = -1;
}

std::int32_t ReadVersionInfo(const std::string &Path, std::int32_t &Stock)
{
    // This connection lives only until the function returns; OpenSourceDatabase then opens the
    // file anew in the mode it was asked for.
    const std::unique_ptr<DbBackend> db = openDatabase(Path, DbOpenMode::ReadOnly);
    const TTableRows info(db->readTable("AA_Info"));
    if (info.Count() == 0)
        throw EDatabaseError(QStringLiteral("The table AA_Info of \"%1\" holds no row").arg(QString::fromStdString(Path)));
    // The oldest versions have no stock number.
    Stock = info.HasColumn("Stock_Nr") ? info.Int(0, "Stock_Nr") : 0;
    return info.Int(0, "Version_Nr");
}

// Pump is assigned last, so an exception leaves the caller's pointer as it was, though Version may
// already be set.
void OpenSourceDatabase(const std::string &Path, std::int32_t &Version, IDBMapPumpPtr &Pump, TPumpProgram Program,
                        DbOpenMode Mode)
{
    std::int32_t stock = 0;
    Version = ReadVersionInfo(Path, stock);
    std::shared_ptr<TAbstractRavoMDB> db;
    // The stock number matters for version 24 alone: stock 72 gets TRavoDB23, stock 73 gets
    // TRavoDB25. An unknown number such as 30 also ends at TRavoDB25.
    if (Version == 9)
        db = std::make_shared<TRavoDB09>(Path, Mode);
    else if (Version == 12)
        db = std::make_shared<TRavoDB12>(Path, Mode);
    else if (Version == 23 || (Version == 24 && stock < 73))
        db = std::make_shared<TRavoDB23>(Path, Mode);
    else
        db = std::make_shared<TRavoDB25>(Path, Mode);
    db->SetDeliverAllCatalogues(Program == TPumpProgram::Mover);
    Pump = std::move(db);
}

bool PumpDatabase(IPumpProgressView *Form, const std::string &SourcePath, const IDBMapPumpPtr &Destination,
                  const TPumpOptions &Options, const ITransReporterPtr &Reporter, std::int32_t DestinationVersion,
                  TPumpProgram Program)
{
    if (Form) {
        Form->ShowProgress();
        Form->SetProgress(0);
    }
    bool result = false;
    try {
        if (Options.FromInternetDatabase) {
            // There is no internet database to read from.
            Reporter->SetTitle(QStringLiteral("No source database"));
        } else {
            std::int32_t sourceVersion = 0;
            IDBMapPumpPtr source;
            OpenSourceDatabase(SourcePath, sourceVersion, source, Program);
            // The callback keeps the bare Form pointer, so it is taken off the destination again
            // below, after success and after a caught error alike.
            Destination->SetOnProgress([Form](int percent) {
                if (Form)
                    Form->SetProgress(percent);
            });
            // Equal versions pass: 23 into 25 is pumped, 25 into 23 is refused and the result
            // stays false.
            if (DestinationVersion < sourceVersion) {
                Reporter->SetTitle(
                    QStringLiteral("Error #04: Can not write materials of DBVersion No. %1 into older DBVersion No. %2")
                        .arg(sourceVersion)
                        .arg(DestinationVersion));
            } else {
                result = Destination->PumpFrom(source, Options.UpdateUserDefined, Options.UpdateNotUserDefined,
                                               Options.DeleteUserDefined, Reporter);
            }
        }
    } catch (const ravo::Exception &e) {
        Reporter->SetTitle(QStringLiteral("Error occurred while updating :"));
        Reporter->AddLine(e.Message());
        result = false;
    } catch (const std::exception &e) {
        Reporter->SetTitle(QStringLiteral("Error occurred while updating :"));
        Reporter->AddLine(QString::fromUtf8(e.what()));
        result = false;
    }
    Destination->SetOnProgress({});
    if (Form)
        Form->HideProgress();
    return result;
}

bool PumpDatabaseFiles(IPumpProgressView *Form, const std::string &SourcePath, const std::string &DestinationPath,
                       const TPumpOptions &Options, const ITransReporterPtr &Reporter)
{
    // An Access destination is refused by its signature, before anything of
    // it (or of the source) is read.
    if (detectFileKind(DestinationPath) == DbFileKind::Access)
        refuseAccessWrite(DestinationPath);
    std::int32_t destinationVersion = 0;
    IDBMapPumpPtr destination;
    // Opened outside the try block of PumpDatabase, so a failure here is thrown to the caller and
    // does not appear in the report.
    OpenSourceDatabase(DestinationPath, destinationVersion, destination, TPumpProgram::Mover, DbOpenMode::ReadWrite);
    return PumpDatabase(Form, SourcePath, destination, Options, Reporter, destinationVersion, TPumpProgram::Mover);
}

} // namespace ravo::accessdb
