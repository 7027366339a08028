// The frame of a bridge scenario program: one JVM per process, so each
// scenario is a program of its own that a driver test runs in a prepared
// program folder.  It makes the Qt application, hands the bridge the test
// host, catches the message boxes, runs its tests and ends the bridge.
#pragma once

#include "TestJavaHost.h"

#include <QStringList>

#include <ostream>

// Texts in test messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace ravotest {

// The host handed to the bridge.
TTestJavaHost &Host();
// Texts shown through MsgDlg.
QStringList &Messages();

// kind: 0 no application, 1 QCoreApplication, 2 QApplication.
int RunScenario(int argc, char **argv, int kind);

} // namespace ravotest
