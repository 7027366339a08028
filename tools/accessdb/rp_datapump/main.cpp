// rp_datapump: the user's rows of the whole-building tables from an older
// material database into a new one.
//
//   rp_datapump source destination
//
// source is a database file or "REG", the database that the machine's
// registry names (value "ZBP_24" of "Software\ZBP-Software\Database"); each
// database needs its workgroup file (".mda") beside it.  With a display the
// copy runs under a small progress window; without one the progress goes to
// standard output, a line per step ("NN%").  Messages on standard error;
// exit code 0 when the rows were copied (or REG names no database, as on a
// first installation), 1 when nothing was.
//
// RP_DATAPUMP_TEST_LOG names a file that receives a line per progress step
// with the state of the window ("progress NN window 1" while it is on the
// screen, "window 0" otherwise, "console" without a display), for the tests.
#include "CopyUserRows.h"
#include "DbBackend.h"
#include "Exceptions.h"
#include "FileMoves.h"
#include "PumpDatabase.h"
#include "RegistryStore.h"
#include "TUpdate.h"
#include "WorkgroupLogin.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

using namespace ravo::accessdb;

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "rp_datapump: %s\n", text.toUtf8().constData());
}

// Whether a window can be shown: a platform that needs no display server
// (offscreen, vnc ...) was chosen, or an X or Wayland display is named.
bool DisplayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    if (platform.startsWith("wayland"))
        return !qgetenv("WAYLAND_DISPLAY").isEmpty();
    return !qgetenv("DISPLAY").isEmpty();
}

// Progress without a display: a line per new value on standard output.
class TProgressLines : public IPumpProgressView {
public:
    void ShowProgress() override { Shown = -1; }
    void SetProgress(int Percent) override
    {
        if (Percent == Shown)
            return;
        Shown = Percent;
        std::printf("%3d%%\n", Percent);
        std::fflush(stdout);
    }
    void HideProgress() override {}

private:
    int Shown = -1;
};

// The progress view with the test log of RP_DATAPUMP_TEST_LOG.
class TLoggedProgress : public IPumpProgressView {
public:
    TLoggedProgress(IPumpProgressView &view, const TUpdate *form) : View(view), Form(form)
    {
        if (const char *path = std::getenv("RP_DATAPUMP_TEST_LOG"); path && *path)
            Log = std::fopen(path, "a");
    }
    ~TLoggedProgress() override
    {
        if (Log)
            std::fclose(Log);
    }
    void ShowProgress() override { View.ShowProgress(); }
    void SetProgress(int Percent) override
    {
        View.SetProgress(Percent);
        if (!Log)
            return;
        if (Form)
            std::fprintf(Log, "progress %d window %d\n", Percent, Form->OnScreen() ? 1 : 0);
        else
            std::fprintf(Log, "progress %d console\n", Percent);
        std::fflush(Log);
    }
    void HideProgress() override { View.HideProgress(); }

private:
    IPumpProgressView &View;
    const TUpdate *Form;
    std::FILE *Log = nullptr;
};

// Whether a database and its workgroup file are both there; a message names
// the one that is missing.
bool FindJetDatabase(const std::string &mdb)
{
    const TWorkgroupLogin login(mdb, "RAVO");
    for (const std::string &file : {mdb, login.SystemDatabase()})
        if (!FileExists(file)) {
            say(QStringLiteral("Database not found: \"%1\"").arg(QString::fromStdString(file)));
            return false;
        }
    return true;
}

// Connects to a database with its workgroup file; null (and a message) when
// the connection fails.
std::unique_ptr<DbBackend> ConnectJetDatabase(const std::string &mdb, DbOpenMode mode)
{
    const TWorkgroupLogin login(mdb, "RAVO");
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
    if (!FindJetDatabase(source) || !FindJetDatabase(destination))
        return 1;
    // This platform writes no Access file: such a destination is refused by
    // its signature, before anything is read from either database.
    try {
        if (detectFileKind(destination) == DbFileKind::Access)
            refuseAccessWrite(destination);
    } catch (const ravo::Exception &e) {
        say(e.Message());
        return 1;
    }
    std::unique_ptr<DbBackend> from = ConnectJetDatabase(source, DbOpenMode::ReadOnly);
    if (!from)
        return 1;
    std::unique_ptr<DbBackend> to = ConnectJetDatabase(destination, DbOpenMode::ReadWrite);
    if (!to)
        return 1;

    std::optional<QApplication> app;
    std::unique_ptr<TUpdate> form;
    TProgressLines lines;
    if (DisplayAvailable()) {
        app.emplace(argc, argv);
        form = std::make_unique<TUpdate>(nullptr, QStringLiteral("Ravoplex DB data pump"));
    }
    TLoggedProgress progress(form ? static_cast<IPumpProgressView &>(*form) : lines, form.get());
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
