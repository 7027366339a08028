// The run window shown in a main window of its own, over a project, as the
// run window tests drive it.
#pragma once

#include "IModuleFactory.h"
#include "ModalForms.h"
#include "TCalculation.h"
#include "TRavoModule.h"
#include "TfrmCalc.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

namespace projecttest {

// Construction registers the calculation module, hands it the project and shows it inside the main
// window's central widget; afterwards Form reaches the window and Status() its status bar message.
struct RunWindow {
    explicit RunWindow(ravo::ICalcDialog *project)
    {
        // Main takes ownership in setCentralWidget, so it is not deleted here.
        auto *client = new QWidget;
        Main.setCentralWidget(client);
        Main.resize(800, 600);
        Main.show();
        ravo::SetApplicationMainForm(&Main);
        ravo::RegisterCalculationModule();
        Module = ravo::ModuleFactory()->GetModule(QStringLiteral("TCalculation"));
        Module->SetData(project);
        Module->ShowIn(client);
        // The dynamic_cast gives null for a form of another type; the static_cast checks nothing.
        Form = dynamic_cast<ravo::TfrmCalc *>(static_cast<ravo::TCalculation *>(Module)->Form());
    }
    ~RunWindow()
    {
        // This body runs before the members are destroyed, so Main and its central widget still
        // exist while the module is released.
        ravo::ModuleFactory()->ReleaseModule(Module);
        ravo::SetApplicationMainForm(nullptr);
    }
    RunWindow(const RunWindow &) = delete;
    RunWindow &operator=(const RunWindow &) = delete;
    QString Status() const { return Main.statusBar()->currentMessage(); }
    QMainWindow Main;
    ravo::TRavoModule *Module = nullptr;
    ravo::TfrmCalc *Form = nullptr;
};

} // namespace projecttest
