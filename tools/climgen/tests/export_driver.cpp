// Exports the test climate through climgen's window into one file:
//   climgen_export_driver FILE [PRESSURE]
// so that a test can compare the files written under different locales.
// Exits 0 when the file was written, 1 otherwise.
#include "FormDriver.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fputs("usage: climgen_export_driver FILE [PRESSURE]\n", stderr);
        return 2;
    }
    ravo::InstallMessageBoxes();
    ravo::climgen::TFormMain form;
    if (!climgentest::showForm(form) || !climgentest::enterTestClimate(form)) {
        std::fputs("climgen_export_driver: the window did not take the edits\n", stderr);
        return 1;
    }
    if (args.size() == 3)
        climgentest::typePressure(form, args[2]);
    climgentest::MessageBoxAnswers messages;
    climgentest::exportTo(form, args[1]);
    for (const QString &text : messages.Texts)
        std::fprintf(stderr, "climgen_export_driver: %s\n", qPrintable(text));
    return QFile::exists(args[1]) ? 0 : 1;
}
