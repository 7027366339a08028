// The main of tests that draw with Qt Widgets: one application object.
#include "QtTestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const std::string home = ravotest::prepareQtTestEnvironment();
    int status = 0;
    {
        QApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    ravotest::removeQtTestEnvironment(home);
    return status;
}
