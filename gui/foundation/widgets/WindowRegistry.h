// The windows and dialogs of the programs, each registered where it is made
// with the function that makes it as its program first shows it: its texts,
// its start size, over empty data.  What must hold for every window (no
// text is cut) is checked on all of them through this list; a window class
// that is not registered is found by the tests.
//
// The dialog modules are not listed here: the module factory knows them,
// and they show in the main window.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ravo {

// Makes the window, not shown; owner is a window of the class the entry
// names (or none when it names none).  Nothing when the owner cannot open it.
using TWindowFactory = std::function<std::unique_ptr<QWidget>(QWidget *owner)>;

struct TRegisteredWindow {
    QString ClassName;
    // The class of the window the program opens it from ("" for any).
    QString OwnerClass;
    TWindowFactory Make;
};

// Every window registered by the code linked into the program.
const std::vector<TRegisteredWindow> &RegisteredWindows();

// Registers a window when the unit that makes it is loaded (a namespace
// scope object in that unit).
struct TWindowRegistration {
    TWindowRegistration(const char *className, const char *ownerClass, TWindowFactory make);
};

} // namespace ravo
