// The end-to-end tests of Ravo2D-4: a core application for the local sockets
// and child processes the tests use; temporary files below one folder that
// goes at the end.
#include "runprocess.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const std::string home = ravotest::makeTempDir("ravo2d-e2e");
    qputenv("TMPDIR", QByteArray::fromStdString(home));
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    QDir(QString::fromStdString(home)).removeRecursively();
    return result;
}
