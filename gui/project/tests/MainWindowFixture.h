// The main window as the offscreen tests drive it: shown and active (the
// tree selects its first node only then), over stand-ins of the dialog
// modules it opens.
#pragma once

#include "IModuleFactory.h"
#include "TfrmMain.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace pftest {

// Registers Module for every dialog module the main window opens, then shows
// the window and waits until it is active.
template <class Module>
std::unique_ptr<ravo::TfrmMain> ShowMainWindowOver()
{
    ravo::FreeModuleFactory();
    for (const char *name : {"TConstruction", "TCalculation", "TProjectDialog"})
        ravo::RegisterModuleClass<Module>(QString::fromLatin1(name));
    auto main = std::make_unique<ravo::TfrmMain>();
    main->show();
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
    return main;
}

// Closes the window, then forgets the stand-ins.
inline void CloseMainWindow(std::unique_ptr<ravo::TfrmMain> &main)
{
    main.reset();
    ravo::FreeModuleFactory();
}

} // namespace pftest
