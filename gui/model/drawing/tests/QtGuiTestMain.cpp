// The main of tests that draw with Qt Gui.
#include "QtTestEnvironment.h"

#include <QGuiApplication>

int main(int argc, char **argv) { return ravotest::runQtTests<QGuiApplication>(argc, argv); }
