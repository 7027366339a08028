// rp_datapump: the user's rows of the whole-building tables from an older
// material database into a new one.
//
//   rp_datapump source destination
//
// source is a database file or "REG", the database that the machine's
// registry names (value "ZBP_24" of "Software\ZBP-Software\Database"); each
// database needs its workgroup file (".mda") beside it.  Without a window:
// messages on standard error, exit code 0 when the rows were copied (or REG
// names no database, as on a first installation), 1 when nothing was.
#include "CopyUserRows.h"
#include "DbBackend.h"
#include "Exceptions.h"
#include "FileMoves.h"
#include "PumpDatabase.h"
#include "RegistryStore.h"
#include "WorkgroupLogin.h"

#include <QString>

#include <cstdio>
#include <exception>
#include <memory>

using namespace ravo::accessdb;

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "rp_datapump: %s\n", text.toUtf8().constData());
}

// Connects to a database with its workgroup file; null (and a message) when
// a file is missing or the connection fails.
std::unique_ptr<DbBackend> ConnectJetDatabase(const std::string &mdb, DbOpenMode mode)
{
    const TWorkgroupLogin login(mdb, "RAVO");
    for (const std::string &file : {mdb, login.SystemDatabase()})
        if (!FileExists(file)) {
            say(QStringLiteral("Database not found: \"%1\"").arg(QString::fromStdString(file)));
            return nullptr;
        }
    try {
        return openDatabase(mdb, mode, &login);
    } catch (const ravo::Exception &e) {
        say(QStringLiteral("Error occured by Database connection: %1").arg(e.Message()));
        return nullptr;
    }
}

int run(int argc, char **argv)
{
    if (argc < 3) {
        say(QStringLiteral("usage: rp_datapump source|REG destination"));
        return 1;
    }
    std::string source = argv[1];
    if (source == "REG") {
        using ravo::platform::RegistryStore;
        source = RegistryStore::readString(RegistryStore::Scope::Machine, "Software\\ZBP-Software\\Database", "ZBP_24")
                     .value_or(std::string());
        // No earlier installation: nothing to copy.
        if (source.empty() || !FileExists(source))
            return 0;
    }
    const std::string destination = argv[2];
    std::unique_ptr<DbBackend> from = ConnectJetDatabase(source, DbOpenMode::ReadOnly);
    if (!from)
        return 1;
    std::unique_ptr<DbBackend> to = ConnectJetDatabase(destination, DbOpenMode::ReadWrite);
    if (!to)
        return 1;
    TConsoleProgress progress;
    progress.ShowProgress();
    try {
        CopyUserRows(*from, *to, [&progress](int percent) { progress.SetProgress(percent); });
    } catch (const ravo::Exception &e) {
        progress.HideProgress();
        say(e.Message());
        return 1;
    }
    progress.HideProgress();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        say(QString::fromUtf8(e.what()));
        return 1;
    }
}
