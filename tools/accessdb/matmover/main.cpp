// matmover: material data from one material database into another of the
// same or a newer version.  With fewer than two arguments it opens its
// dialog; otherwise it runs the command line (see MatMoverCommandLine.h)
// without a window, prints its messages on standard error and exits with 0
// or 1.
#include "Exceptions.h"
#include "MatMoverCommandLine.h"
#include "PumpDatabase.h"
#include "RegReader.h"
#include "TMain.h"
#include "MessageBoxes.h"

#include <QApplication>

#include <cstdio>
#include <exception>

using namespace ravo::accessdb;

int main(int argc, char **argv)
{
    try {
        if (argc - 1 >= 2) {
            const TRegReader registry(TRegReader::ProgramIniPath());
            TConsoleProgress progress;
            TMatMoverRun run;
            run.Arguments.assign(argv + 1, argv + argc);
            run.Registry = &registry;
            run.Progress = &progress;
            run.Show = [](const QString &text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); };
            return RunMatMoverCommandLine(run);
        }
        QApplication app(argc, argv);
        ravo::InstallMessageBoxes();
        TMain form;
        form.show();
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "matmover: %s\n", e.what());
        return 1;
    }
}
