// The road of a new user through the real main window, offscreen, with the
// real dialog modules and the real kernel: open a copy of the shipped
// example, Processing, Start; the gauge climbs, the analyzer opens after the
// run, Save leaves the result under the project's name in the project folder.
// A construction drawn or edited in the script editor is what a new main
// window opens from the saved folder and what the batch road calculates.
#include "BrowseForFolder.h"
#include "DialogPageFixture.h"
#include "InitialConditions.h"
#include "ModalForms.h"
#include "ProjectFilesEnv.h"
#include "TCalculation.h"
#include "TRavoModule.h"
#include "TfrmCalc.h"
#include "TfrmConvergenceAnalyzer.h"
#include "TfrmConstruction.h"
#include "TfrmMain.h"
#include "TfrmNumericPara.h"
#include "TfrmProjectDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "ConstructionTables.h"
#include "Graphics2D.h"
#include "KernelInputFixture.h"
#include "TEdge.h"
#include "TMaterial2D.h"
#include "consolecapture.h"
#include "input.h"
#include "runprocess.h"
#include "state.h"

#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace ravo;

namespace {

const QString kExample = QStringLiteral(RAVO_EXAMPLES_DIR "/wallproject");

// Processes events until the condition holds; false after the timeout.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 600000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + u'/' + name, to + name)) << name.toStdString();
}

} // namespace

TEST(NewUsersRoad, OpenTheExampleCalculateAnalyzeTheConvergenceAndSave)
{
    dialogtest::WidgetApplication();
    pftest::TEnv env;
    env.Env.Config->SetKernel(QStringLiteral(V2DCORE_PATH));
    pftest::TScriptedQuestions answers(mr::Yes);
    const QString project = env.folder(QStringLiteral("Wall"));
    copyFolder(kExample, project);
    RegisterConstructionModule();
    RegisterCalculationModule();
    RegisterInitialConditionsDialog();
    RegisterNumericPropertyDialog();
    RegisterProjectDialog();

    auto main = std::make_unique<TfrmMain>();
    SetApplicationMainForm(main.get());
    main->resize(1000, 700);
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    // File, Open Project: the folder dialog gives the copy.
    SetBrowseForFolderProc([&](const QString &, const QString &, bool, QString &folder) {
        folder = project;
        return true;
    });
    main->FileOpenProject1->trigger();
    SetBrowseForFolderProc({});
    ASSERT_EQ(main->Controller.Folder.ProjectDir, project);
    EXPECT_EQ(main->PanelInfo->text(), QStringLiteral("  Project: Wall"));

    // Processing shows the run window once the input is written, with the
    // estimate of the result's size.
    main->ActionCalc->trigger();
    auto *calculation = dynamic_cast<TCalculation *>(main->CurrentModule);
    ASSERT_NE(calculation, nullptr) << (answers.Texts.empty() ? std::string() : answers.Texts[0].toStdString());
    auto *run = dynamic_cast<TfrmCalc *>(calculation->Form());
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(waitFor([&] { return run->CStart1()->isEnabled(); }));
    EXPECT_TRUE(run->Controller().SpaceNeededText().startsWith(QStringLiteral("Estimated size of result file: ")))
        << run->Controller().SpaceNeededText().toStdString();
    EXPECT_TRUE(QFile::exists(TProjectFolder::CacheDir() + QStringLiteral("input.dat")));

    std::set<int> gauge;
    QObject::connect(run->Gauge1(), &QProgressBar::valueChanged, [&gauge](int value) { gauge.insert(value); });
    // The analyzer is modal: it is looked at and closed once it is up.
    int analyzerPoints = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *analyzer = qobject_cast<TfrmConvergenceAnalyzer *>(QApplication::activeModalWidget())) {
            analyzerPoints = static_cast<int>(analyzer->SeriesGlobalCriterion()->count());
            analyzer->reject();
        }
    });
    watch.start(50);

    run->CheckBox1()->setChecked(false);  // no save after the run: the question comes
    answers.Texts.clear();
    run->CStart1()->trigger();
    ASSERT_TRUE(waitFor([&] { return analyzerPoints >= 0; }));
    watch.stop();
    EXPECT_TRUE(answers.asked(QStringLiteral("Calculation finished.\rWould you like to open the convergence analyzer?")));
    EXPECT_GT(analyzerPoints, 0);
    EXPECT_TRUE(run->Controller().KernelHasEnded());
    EXPECT_EQ(run->Gauge1()->value(), 100);
    // The gauge moved through the run, not only to its end.
    EXPECT_GE(std::count_if(gauge.begin(), gauge.end(), [](int v) { return v > 0 && v < 100; }), 2);
    EXPECT_FALSE(main->Controller.Running);
    EXPECT_TRUE(main->FileSave1->isEnabled());
    EXPECT_TRUE(main->ActionAnalyzeConvergence->isEnabled());

    // Save: the result goes into the project folder under its name.
    main->FileSave1->trigger();
    QFile result(project + QStringLiteral("Wall.kvd"));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.read(8), QByteArray("\x89HDF\r\n\x1a\n", 8));
    EXPECT_TRUE(QFile::exists(project + QStringLiteral("Wall.xmf")));
    EXPECT_FALSE(QFile::exists(project + QStringLiteral("ravo2dresult.kvd")));
    EXPECT_FALSE(QFile::exists(TProjectFolder::CacheDir() + QStringLiteral("ravo2dresult.kvd")));
    EXPECT_FALSE(answers.asked(QStringLiteral("Error in saving project.")));

    main.reset();
    SetApplicationMainForm(nullptr);
}

namespace {

// A polygon as the user sees it: name, extent [mm] and material.
struct TDrawn {
    QString Name;
    TFRect Extent;
    QString Material;
    bool operator==(const TDrawn &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TDrawn &p)
{
    return out << p.Name.toStdString() << " (" << p.Extent.Left << ", " << p.Extent.Bottom << ")-(" << p.Extent.Right
               << ", " << p.Extent.Top << ") " << p.Material.toStdString();
}

std::vector<TDrawn> drawnPolygons(TConstruction_Path &path)
{
    std::vector<TDrawn> list;
    for (int i = 0; i < path.GetPolyCount(); ++i) {
        IMaterialProperties *m = path.GetMaterial(i) ? path.GetMaterial(i)->GetXMaterial() : nullptr;
        list.push_back({path.GetPoly(i)->ID, BoundingBox(path.GetPoly(i)->Points), m ? m->GetName() : QString()});
    }
    return list;
}

TfrmConstruction *editorOf(TfrmMain &main)
{
    auto *dialog = dynamic_cast<TRavoDialog *>(main.CurrentModule);
    return dialog ? dynamic_cast<TfrmConstruction *>(dialog->Form()) : nullptr;
}

// Clicks the Edit button of a row of the page's table.
void clickEdit(TfrmConstruction &form, int row, int column)
{
    QWidget *cell = form.Table()->indexWidget(form.TableModel()->index(row, column));
    ASSERT_NE(cell, nullptr) << row;
    auto *button = cell->findChild<QPushButton *>(QStringLiteral("BtnEdit"));
    ASSERT_NE(button, nullptr) << row;
    button->click();
}

QAction *gridModeAction(TfrmConstruction &form, bool x, std::uint8_t mode)
{
    QMenu *menu = form.GridModeMenu();
    emit menu->aboutToShow();
    for (QAction *action : menu->actions()[x ? 0 : 1]->menu()->actions())
        if (action->data().toInt() == mode)
            return action;
    return nullptr;
}

// The user's edits: a line typed at the end of the script and run with
// Enter, a manual grid of 4 elements per layer, a material for every polygon
// without one and a surface for every boundary edge without one.
void drawAndAssign(TfrmMain &main, const QString &line, int polygons,
                   const std::function<IPtr<IMaterialProperties>(TfrmConstruction::TMaterialChoice &)> &material,
                   const std::function<IPtr<ICFDFace>(TFaceList &)> &surface)
{
    main.ActionGeometry->trigger();
    TfrmConstruction *form = editorOf(main);
    ASSERT_NE(form, nullptr);
    TScriptEdit *memo = form->ScriptEdit();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(memo, line);
    QTest::keyClick(memo, Qt::Key_Return);
    // Enter reruns the script when the view is drawn next.
    ASSERT_TRUE(waitFor([&] { return form->Path().GetPolyCount() == polygons; }, 60000))
        << form->Path().GetPolyCount() << " " << form->StatusPanel()->text().toStdString();

    main.ActionGrid->trigger();
    for (bool x : {true, false})
        gridModeAction(*form, x, gm::Manual)->trigger();
    TConstructionTableModel &grid = *form->TableModel();
    for (int row = 0; row < grid.rowCount(); ++row) {
        grid.setData(grid.index(row, gridcol::Elements), QStringLiteral("4"), Qt::EditRole);
        ASSERT_EQ(grid.data(grid.index(row, gridcol::Elements), Qt::DisplayRole).toString(), QStringLiteral("4")) << row;
    }

    main.ActionProp->trigger();
    form->ChooseMaterial = material;
    for (int row = 0; row < form->Path().GetPolyCount(); ++row)
        if (!form->Path().GetMaterial(row)->IsAssigned())
            clickEdit(*form, row, materialcol::XEdit);

    main.ActionSurfaceOuter->trigger();
    form->ChooseOuterSurface = [&](ICFDFace *, TFaceList &faces) { return surface(faces); };
    TEdgeList &edges = form->Path().BoundaryEdges;
    for (int row = 0; row < edges.Count(); ++row)
        if (!edges.Edge(row)->GetSurface() || !Supports<ICFDOuterFace>(edges.Edge(row)->GetSurface()))
            clickEdit(*form, row, surfacecol::Edit);
}

} // namespace

TEST(NewUsersRoad, AConstructionDrawnByScriptIsWhatTheSavedProjectOpensAndCalculatesWith)
{
    dialogtest::WidgetApplication();
    struct Case {
        const char *name;
        bool example;  // else a new project from the shipped default project
        QString line;
        int polygons;
    } cases[] = {
        {"new project", false, QStringLiteral("100 mm 100 mm 0 mm 0 mm (a) r stroke"), 1},
        {"example made a T-junction", true, QStringLiteral("100 mm 100 mm 200 mm 100 mm (r2) r stroke"), 3},
    };
    RegisterConstructionModule();
    RegisterCalculationModule();
    RegisterInitialConditionsDialog();
    RegisterNumericPropertyDialog();
    RegisterProjectDialog();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        pftest::TEnv env;
        pftest::TScriptedQuestions answers(mr::No);
        const QString shipped = TProjectFolder::ProgramDefaultDir();
        QDir().mkpath(shipped);
        for (const char *name : {"ravo2d.xml", "ravo2d.xslt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RAVO_DEFAULT_PROJECT_DIR "/") + QLatin1String(name),
                                    shipped + QLatin1String(name)));
        const QString project = env.folder(QStringLiteral("Drawn"));
        if (k.example)
            copyFolder(kExample, project);
        SetBrowseForFolderProc([&](const QString &, const QString &, bool, QString &folder) {
            folder = project;
            return true;
        });

        auto main = std::make_unique<TfrmMain>();
        SetApplicationMainForm(main.get());
        main->resize(1000, 700);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        if (k.example)
            main->FileOpenProject1->trigger();
        else
            // Two steps instead of the default project's year.
            main->Controller.Folder.Data->Numerics->SetTimestepCount(QStringLiteral("2"));
        IPtr<ICFDOuterFace> border;
        drawAndAssign(
            *main, k.line, k.polygons,
            [](TfrmConstruction::TMaterialChoice &choice) {
                return choice.Materials.empty() ? kitest::completeMaterial("Brick") : choice.Materials.front();
            },
            [&](TFaceList &faces) -> IPtr<ICFDFace> {
                // The example's room; in a new project a closed border.
                for (const IPtr<ICFDFace> &face : faces)
                    if (face->GetName() == QStringLiteral("Room"))
                        return face;
                if (!border) {
                    border = NewOuterSurface();
                    border->SetName(QStringLiteral("Border"));
                    border->SetOutletBoundary(1);
                }
                return IPtr<ICFDFace>(border.get());
            });
        if (testing::Test::HasFatalFailure())
            return;
        const std::vector<TDrawn> drawn = drawnPolygons(*main->Controller.Folder.Data->GetPath());
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(k.polygons));
        EXPECT_FALSE(drawn.back().Material.isEmpty());

        main->FileSave1->trigger();
        EXPECT_TRUE(answers.Texts.empty()) << answers.Texts.front().toStdString();
        ASSERT_EQ(main->Controller.Folder.ProjectDir, project);
        main.reset();

        // A new main window opens the folder: the same construction.
        main = std::make_unique<TfrmMain>();
        SetApplicationMainForm(main.get());
        main->show();
        main->FileOpenProject1->trigger();
        SetBrowseForFolderProc({});
        ASSERT_EQ(main->Controller.Folder.ProjectDir, project);
        ASSERT_NE(main->Controller.Folder.Data->GetPath(), nullptr);
        EXPECT_EQ(drawnPolygons(*main->Controller.Folder.Data->GetPath()), drawn);
        main.reset();
        SetApplicationMainForm(nullptr);

        // The batch road calculates it; the cells of input.dat that hold a
        // material are those inside the polygons drawn.
        const std::string root = env.Env.Root.toStdString() + "/batch";
        const QString target = env.Env.Root + QStringLiteral("/batch/target");
        const ravotest::ProcessResult run = ravotest::runProcess(
            "/usr/bin/env",
            {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", RAVO2D_PATH, "-s",
             project.toStdString(), "-e", "-c", "-t", target.toStdString()},
            env.Env.Root.toStdString(),
            {"XDG_CONFIG_HOME=" + root + "/config", "XDG_CONFIG_DIRS=" + root + "/etc", "XDG_DATA_HOME=" + root + "/data",
             "XDG_CACHE_HOME=" + root + "/cache", "XDG_RUNTIME_DIR=" + root + "/run", "V2D_NO_FINAL_WAIT=1",
             "OMP_NUM_THREADS=2"});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        v2d::KernelState s;
        s.ctl.inputdir = target.toStdString() + "/";
        s.ctl.tiny = v2d::kTiny;
        v2dtest::consoleErr([&] { v2d::readinput(s, target.toStdString() + "/input.dat", true); });
        const v2d::grid2d &g = s.grid;
        ASSERT_GT(g.ni, 2);
        int filled = 0;
        for (int i = 2; i < g.ni; ++i)
            for (int j = 2; j < g.nj; ++j) {
                const TFPoint centre{500 * (g.x(i - 1) + g.x(i)), 500 * (g.y(j - 1) + g.y(j))};
                const bool inside = std::any_of(drawn.begin(), drawn.end(),
                                                [&](const TDrawn &p) { return PointInRect(p.Extent, centre, false); });
                EXPECT_EQ(g.ks(g.ioff(i) + j) > 0, inside) << centre.X << " mm, " << centre.Y << " mm";
                filled += inside;
            }
        EXPECT_GT(filled, 0);
    }
}
