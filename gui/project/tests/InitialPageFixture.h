// The initial-conditions page over a construction of the kernel-input
// tests: the project data the page reads, the application its widgets
// need, and the page made through the module factory.
#pragma once

#include "IModuleFactory.h"
#include "InitialConditions.h"
#include "KernelInputFixture.h"
#include "TRefCounted.h"

#include <QApplication>

namespace kitest {

inline QApplication &WidgetApplication()
{
    static int argc = 1;
    static char name[] = "kernelinput_gui_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

class TProjectData : public ravo::TRefCounted, public virtual ravo::IConstructionDialog {
public:
    TProjectData(ravo::TConstruction_Path *path, ravo::INumericProperties *numerics) : Path(path), Numerics(numerics) {}
    ravo::TConstruction_Path *GetPath() override { return Path; }
    ravo::INumericProperties *GetNumericProperties() override { return Numerics; }
    ravo::TConstruction_Path *Path;
    ravo::INumericProperties *Numerics;
};

// The page of the module, loaded with the construction's project data.
class TInitialPage {
public:
    explicit TInitialPage(TConstruction &c)
    {
        WidgetApplication();
        Module = ravo::ModuleFactory()->GetModule(QStringLiteral("TIVDialog"));
        Form = dynamic_cast<ravo::TfrmInitial *>(static_cast<ravo::TRavoDialog *>(Module)->GetForm());
        Data = ravo::IPtr<TProjectData>(ravo::MakeObj<TProjectData>(&c.Path(), c.Numerics.get()));
        Form->SetData(Data.get());
    }
    ~TInitialPage() { ravo::ModuleFactory()->ReleaseModule(Module); }
    TInitialPage(const TInitialPage &) = delete;
    TInitialPage &operator=(const TInitialPage &) = delete;

    QString text(int col, int row) const
    {
        bool readOnly = false;
        return Form->CellText(col, row, readOnly);
    }
    bool readOnly(int col, int row) const
    {
        bool readOnly = false;
        Form->CellText(col, row, readOnly);
        return readOnly;
    }

    ravo::TRavoModule *Module = nullptr;
    ravo::TfrmInitial *Form = nullptr;
    ravo::IPtr<TProjectData> Data;
};

} // namespace kitest
