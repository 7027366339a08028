// The main of tests that draw with Qt Gui: one application object.
#include "QtTestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const std::string home = ravotest::prepareQtTestEnvironment();
    int status = 0;
    {
        QGuiApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    ravotest::removeQtTestEnvironment(home);
    return status;
}
