// The SQLite user database ("ravo.user.db") as the destination of a pump:
// the user's own materials, constructions and catalogues of an Access
// material database, one name per record, new negative numbers counted down
// from -1.  The initial schema is the one the material database library
// migrates on first use.
//
// Both catalogue trees start with their root, -1 with an empty name, as the
// library keeps it: the user's catalogues count down from -2 below it, and a
// material or construction filed in a shipped catalogue lies in the root.  A material
// catalogue keeps its parent when the parent is a user catalogue that was
// written too; any other catalogue hangs below the root.
//
// The whole pump is one transaction; each catalogue, material and
// construction is written inside a savepoint of its own, so that one that
// cannot be written (no name, no bulk density, a row the database refuses)
// is rolled back and reported while the others go on.
#pragma once

#include "AbstractRavoMDB.h"

#include <functional>
#include <memory>
#include <set>

namespace ravo::accessdb {

class SqliteDatabase;

class TRavoSQLite25 : public TAbstractRavoMDB {
public:
    // Opens (and so creates) the file and creates the tables.
    explicit TRavoSQLite25(const std::string &Path);
    ~TRavoSQLite25() override;

    QString BoolToSQL(bool Value) override;
    void GetDataSources(DSArray &) override {}
    void GetMaterials(MaterialArray &, bool) override {}
    void GetMaterialCatalogues(DSArray &, bool) override {}
    void GetConstructions(ConstructionArray &, bool) override {}
    void GetConstructionCatalogues(DSArray &, bool) override {}
    std::int32_t GetStockNumber() override { return 78; }
    std::int32_t GetVersionNumber() override { return 24; }
    // Writes the source's user-defined data; the three options are not used.
    bool PumpFrom(const IDBMapPumpPtr &Source, bool UpdateUserDefined, bool UpdateNotUserDefined,
                  bool DeleteUserDefined, const ITransReporterPtr &Reporter) override;
    void SetOnProgress(TPumpProgressEvent Event) override { OnProgress = std::move(Event); }
    void SetOnReadProgress(TPumpProgressEvent Event) override { OnReadProgress = std::move(Event); }

    // Closes the database; true when SQLite closed it cleanly.
    bool Close();

    // The number of elements that could not be written in the last pump.
    int SkippedCount() const { return Skipped; }

    // Milliseconds from 1970-01-01 00:00 to midnight of a date "yyyy-mm-dd";
    // for a text that is no valid date, to the current local time.
    static std::int64_t DateToMillis(const std::string &Text);
    // The info texts of all language entries, each once (letter case
    // ignored), joined with CR LF and trimmed.
    static std::string JoinInfoTexts(const std::vector<Mat_Lan> &Names);
    // The ten CREATE statements of the initial schema.
    static const std::vector<std::string> &SchemaStatements();

private:
    std::int32_t NewKey(const char *Table, const char *Column);
    DbValue QuoteNumber(const std::string &Text);
    void Insert(const char *Table, const std::vector<std::string> &Columns, const std::vector<DbValue> &Values);
    // Runs the writing of one element inside a savepoint; false (and a
    // report line) when it had to be rolled back.
    bool WriteElement(const QString &What, const ITransReporterPtr &Reporter, const std::function<void()> &Work);
    void Report(int Percent);

    std::unique_ptr<SqliteDatabase> Db;
    TPumpProgressEvent OnProgress;
    TPumpProgressEvent OnReadProgress;
    int Skipped = 0;
};

} // namespace ravo::accessdb
