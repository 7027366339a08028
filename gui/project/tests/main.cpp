// The test programs of the calculation run: one application for all tests
// (with widgets on the offscreen platform in the window tests), the user's
// and the machine's folders pointed at a temporary folder.
#include "runprocess.h"

#ifdef PROJECT_TESTS_WIDGETS
#include <QApplication>
#endif
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const std::string home = ravotest::makeTempDir("project");
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS", "XDG_DOCUMENTS_DIR"})
        qputenv(name, QByteArray::fromStdString(home + "/" + name));
    qputenv("TMPDIR", QByteArray::fromStdString(home));
    // Kernel runs keep their threads from spinning on a busy machine.
    qputenv("OMP_WAIT_POLICY", "passive");
    int result = 0;
    {
#ifdef PROJECT_TESTS_WIDGETS
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
#else
        QCoreApplication app(argc, argv);
#endif
        result = RUN_ALL_TESTS();
    }
    QDir(QString::fromStdString(home)).removeRecursively();
    return result;
}
