// The test program of the shared controls and the program shell: one
// QApplication for all tests, on the offscreen platform, with the user's and
// the machine's folders pointed at a temporary folder so that no dialog
// writes its settings into the real ones.
#include "runprocess.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string home = ravotest::makeTempDir("widgets");
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS",
                             "XDG_DOCUMENTS_DIR"})
        qputenv(name, QByteArray::fromStdString(home + "/" + name));
    qputenv("TMPDIR", QByteArray::fromStdString(home));
    QDir().mkpath(QString::fromStdString(home + "/runtime"));
    QFile::setPermissions(QString::fromStdString(home + "/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(home + "/runtime"));
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    QDir(QString::fromStdString(home)).removeRecursively();
    return result;
}
