/*
 * Runs one scenario's GoogleTest cases between setting up and ending the bridge. RunScenario
 * installs the message handler and the host before the first test, and finalizes the bridge while
 * the Qt application still exists, since app is destroyed only on return.
 */
#include "ScenarioMain.h"

#include "MessageDialogs.h"
#include "RJNI.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace ravotest {

TTestJavaHost &Host()
{
    static TTestJavaHost *host = [] {
        auto *h = new TTestJavaHost;
        h->RefCounted = false;  // lives as long as the process
        return h;
    }();
    return *host;
}

QStringList &Messages()
{
    static QStringList texts;
    return texts;
}

int RunScenario(int argc, char **argv, int kind)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (kind == 1)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else if (kind == 2)
        app = std::make_unique<QApplication>(argc, argv);
    // Answering OK at once keeps a message from blocking the unattended run.
    ravo::SetMsgDlgProc([](const QString &text, int, std::uint16_t, int) {
        Messages() << text;
        return ravo::mr::OK;
    });
    ravo::SetJavaHost(&Host());
    const int rc = RUN_ALL_TESTS();
    ravo::FinalizeJavaBridge();
    return rc;
}

} // namespace ravotest
