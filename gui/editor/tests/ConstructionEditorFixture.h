// What the construction editor's widget tests share: a project stand-in that
// owns the construction document, a grid generator stand-in, the editor form
// on it, and helpers that type into the script and drag on the view.
#pragma once

#include "Beep.h"
#include "GridInterface.h"
#include "IConstructionDialog.h"
#include "IModuleFactory.h"
#include "ModelTestEnv.h"
#include "TConstructionDocument.h"
#include "TIMaterial.h"
#include "TIObj.h"
#include "TfrmConstruction.h"
#include "VDBPaintBox.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ravotest {

class TFakeProject : public ravo::TIObj, public virtual ravo::IConstructionDialog {
public:
    std::uint8_t GetPage() override { return Page; }
    void SetPage(std::uint8_t page) override { Page = page; }
    ravo::TConstructionDocument *GetDocument() override { return &Document; }
    ravo::INumericProperties *GetNumericProperties() override { return nullptr; }
    float GetScale() override { return Scale; }
    float GetOriginX() override { return OriginX; }
    float GetOriginY() override { return OriginY; }
    void SetScale(float v) override { Scale = v; }
    void SetOriginX(float v) override { OriginX = v; }
    void SetOriginY(float v) override { OriginY = v; }
    bool IsLoading() override { return Loading; }
    void SetLoading(bool v) override { Loading = v; }

    std::uint8_t Page = 0;
    float Scale = 4, OriginX = 10, OriginY = 10;
    bool Loading = false;
    ravo::TConstructionDocument Document;
};

// Every layer gets its share of the elements, half in each half-layer; the
// half-layer named in Drop gets neither width nor elements (the preset then
// drops it) and its sibling the whole layer.
class TFakeGridGenerator : public ravo::IGridGenerator {
public:
    int Drop = -1;
    int GenerateGrid(int, int layerCount, int elementCount, const std::vector<double> &widths,
                     std::vector<double> &halfWidths, std::vector<double> &ratios, std::vector<int> &counts,
                     std::vector<double> &nodes) override
    {
        int left = elementCount;
        for (int k = 0; k < layerCount; ++k) {
            const double width = widths[static_cast<std::size_t>(k)];
            const int share = k + 1 == layerCount ? left : elementCount / layerCount;
            left -= share;
            for (int h = 0; h < 2; ++h) {
                const bool dropped = 2 * k + h == Drop, widened = 2 * k + (1 - h) == Drop;
                halfWidths.push_back(dropped ? 0 : widened ? width : width / 2);
                ratios.push_back(1.0);
                counts.push_back(dropped ? 0 : widened ? share : h == 0 ? share / 2 : share - share / 2);
            }
        }
        nodes.push_back(0);
        for (std::size_t h = 0; h < counts.size(); ++h)
            for (int e = 0; e < counts[h]; ++e)
                nodes.push_back(nodes.back() + halfWidths[h] / counts[h]);
        return 0;
    }
    QString UnreachableReason() override { return QStringLiteral("no generator here"); }
};

class ConstructionEditor : public testing::Test {
protected:
    void SetUp() override
    {
        ravo::InstallMaterialFactory();
        ravo::SetBeepProc([this] { ++Beeps; });
        ravo::SetGridGenerator(Generator);
        Project = ravo::IPtr<TFakeProject>(ravo::MakeObj<TFakeProject>());
        ravo::RegisterConstructionModule();
        Module = dynamic_cast<ravo::TConstruction *>(ravo::ModuleFactory()->GetModule(QStringLiteral("TConstruction")));
        ASSERT_NE(Module, nullptr);
        Form = static_cast<ravo::TfrmConstruction *>(Module->GetForm());
        Form->resize(700, 600);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
    }
    void TearDown() override
    {
        ravo::FreeModuleFactory();
        Module = nullptr;
        Project.reset();
        ravo::SetGridGenerator(nullptr);
        ravo::SetBeepProc({});
    }

    // The project's script is the default header and these lines.
    void Open(const QString &lines, std::uint8_t page = 0)
    {
        Project->Document.Script = ravo::DefaultConstructionScript() + (lines.isEmpty() ? QString() : "\r\n" + lines);
        Project->Page = page;
        Form->SetData(Project.get());
    }
    ravo::TConstruction_Path &Path() { return Project->Document.Path(); }
    ravo::VDBPaintBox *Box() { return Form->PaintBox(); }
    QPoint Pixel(double x, double y)
    {
        const ravo::TPoint p = Box()->WorldToClient(ravo::FPoint(x, y));
        return {p.X, p.Y};
    }
    void Enter()
    {
        const QPointF local(1, 1);
        QEnterEvent event(local, local, Box()->mapToGlobal(local));
        QApplication::sendEvent(Box(), &event);
    }
    // A move to the point (by way of a neighbouring pixel: a move to where
    // the mouse already is reaches nobody).
    void MoveTo(double x, double y)
    {
        QTest::mouseMove(Box(), Pixel(x, y) + QPoint(1, 1));
        QTest::mouseMove(Box(), Pixel(x, y));
    }
    // A left-button drag between two model points.
    void Drag(double x1, double y1, double x2, double y2)
    {
        Enter();
        MoveTo(x1, y1);
        MoveTo(x1, y1);
        QTest::mousePress(Box(), Qt::LeftButton, {}, Pixel(x1, y1));
        QTest::mouseMove(Box(), Pixel(x2, y2));
        QTest::mouseRelease(Box(), Qt::LeftButton, {}, Pixel(x2, y2));
    }
    QString Script() { return Form->ScriptEdit()->toPlainText(); }

    TTestCache Env;
    int Beeps = 0;
    std::shared_ptr<TFakeGridGenerator> Generator = std::make_shared<TFakeGridGenerator>();
    ravo::IPtr<TFakeProject> Project;
    ravo::TConstruction *Module = nullptr;
    ravo::TfrmConstruction *Form = nullptr;
};

} // namespace ravotest
