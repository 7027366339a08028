// The main of tests that draw with Qt Widgets.
#include "QtTestEnvironment.h"

#include <QApplication>

int main(int argc, char **argv) { return ravotest::runQtTests<QApplication>(argc, argv); }
