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

// The project data as far as the page reads it.
class TProjectData : public ravo::TRefCounted, public virtual ravo::IConstructionDialog {
public:
    TProjectData(ravo::TConstructionDocument *document, ravo::INumericProperties *numerics)
        : Document(document), Numerics(numerics)
    {
    }
    ravo::TConstructionDocument *GetDocument() override { return Document; }
    ravo::INumericProperties *GetNumericProperties() override { return Numerics; }
    std::uint8_t GetPage() override { return 0; }
    void SetPage(std::uint8_t) override {}
    float GetScale() override { return 1; }
    float GetOriginX() override { return 0; }
    float GetOriginY() override { return 0; }
    void SetScale(float) override {}
    void SetOriginX(float) override {}
    void SetOriginY(float) override {}
    bool IsLoading() override { return false; }
    void SetLoading(bool) override {}
    ravo::TConstructionDocument *Document;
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
        Data = ravo::IPtr<TProjectData>(ravo::MakeObj<TProjectData>(&c.Doc, c.Numerics.get()));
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
