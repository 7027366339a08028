// mdbconvert: the user's own materials, constructions and catalogues of an
// Access material database into a new SQLite user database.
//
//   mdbconvert                 the dialog
//   mdbconvert destination     without a window: the source is the first
//                              database that matmover.ini names
//
// Exit code 0 when the database was written (elements that could not be
// written are listed on standard error), 1 when nothing was written.
#include "ConvertUserData.h"
#include "Exceptions.h"
#include "MessageDialogs.h"
#include "PumpDatabase.h"
#include "RegReader.h"
#include "MessageBoxes.h"
#include "mdb2sqlite.h"

#include <QApplication>

#include <cstdio>
#include <exception>

using namespace ravo::accessdb;

namespace {

int convertFromCommandLine(const std::string &destination)
{
    std::string source;
    const std::string ini = TRegReader::ProgramIniPath();
    try {
        source = TRegReader(ini).FirstValidPath();
    } catch (const ravo::Exception &e) {
        std::fprintf(stderr, "mdbconvert: %s: %s\n", ini.c_str(), e.what());
        return 1;
    }
    if (source.empty()) {
        std::fprintf(stderr, "mdbconvert: %s names no material database that the registry knows\n", ini.c_str());
        return 1;
    }
    TConsoleProgress progress;
    const TConvertResult result = ConvertUserData(source, destination, &progress);
    if (!result.Succeeded || result.Skipped > 0)
        std::fprintf(stderr, "%s", result.Report.toUtf8().constData());
    return result.Succeeded ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc >= 2)
            return convertFromCommandLine(argv[1]);
        QApplication app(argc, argv);
        ravo::InstallMessageBoxes();
        TForm1 form;
        form.show();
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mdbconvert: %s\n", e.what());
        return 1;
    }
}
