// Ravo2DMotion: shows the result files of the kernel as animated colour
// maps and flux arrows.  Started with the result files to open.
//
// No floating-point traps are enabled: divisions by zero in drawing data
// give infinities or not-a-number values, which the views skip.
#include "Exceptions.h"
#include "MessageBoxes.h"
#include "MessageDialogs.h"
#include "SpecialFolders.h"
#include "TMotionTestLog.h"
#include "TfrmMain.h"
#include "Translator.h"
#include "ViewerStartup.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    using namespace ravo;
    using namespace ravo::viewer;
    StartViewerLanguage(QString::fromStdString(platform::programPath()));

    QApplication app(argc, argv);
    std::unique_ptr<TMotionTestLog> log;
    try {
        log = TMotionTestLog::FromEnvironment();
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    if (log) {
        // Messages go to the log and are answered at once.
        SetMsgDlgProc([&log](const QString &text, int, std::uint16_t buttons, int) {
            log->Message(text);
            return (buttons & mb::OK) ? mr::OK : (buttons & mb::Yes) ? mr::Yes : mr::None;
        });
        log->OnAllWrapped = [](bool ok) {
            QMetaObject::invokeMethod(qApp, [ok] { QCoreApplication::exit(ok ? 0 : 1); }, Qt::QueuedConnection);
        };
    } else {
        ravo::InstallMessageBoxes();
    }

    int code = 0;
    {
        TfrmMain window(QApplication::arguments().mid(1), log.get());
        window.ShowMaximised();
        code = QApplication::exec();
    }
    FreeTranslationEngine();
    return code;
}
