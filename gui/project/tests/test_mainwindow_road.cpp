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
#include "TfrmOuterface.h"
#include "TfrmProjectDialog.h"
#include "TfrmSelCreIntf.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "ConstructionTables.h"
#include "Graphics2D.h"
#include "KernelInputFixture.h"
#include "ShellTestSupport.h"
#include "TEdge.h"
#include "TMaterial2D.h"
#include "consolecapture.h"
#include "input.h"
#include "runprocess.h"
#include "state.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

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

// The names a dialog lists: the rows of the allocation list, the surfaces of
// the Surface/Climate tree.
QStringList listedNames(TfrmSelCreIntf &dialog)
{
    QStringList names;
    for (int row = 0; row < dialog.ListBox1->count(); ++row)
        names << dialog.ListBox1->item(row)->text();
    return names;
}

QStringList listedNames(TfrmOuterface &dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.TreeView1->topLevelItemCount(); ++i)
        names << dialog.TreeView1->topLevelItem(i)->text(0);
    return names;
}

// Clicks the Edit button of the row and, in the dialog it opens, assigns
// the entry of that name; an entry the dialog does not list fails the test
// and closes the dialog.
void assignInDialog(TfrmConstruction &form, int row, int column, const QString &name)
{
    shelltest::whenModal([name](QWidget *w) {
        if (auto *list = qobject_cast<TfrmSelCreIntf *>(w)) {
            const int at = listedNames(*list).indexOf(name);
            if (at < 0) {
                ADD_FAILURE() << name.toStdString() << " is not in the list: " << listedNames(*list).join(", ").toStdString();
                list->BtnCancel->click();
                return;
            }
            list->SelectRow(at);
            list->BtnOK->click();
        } else if (auto *surfaces = qobject_cast<TfrmOuterface *>(w)) {
            const int at = listedNames(*surfaces).indexOf(name);
            if (at < 0) {
                ADD_FAILURE() << name.toStdString() << " is not in the Surface/Climate list: "
                              << listedNames(*surfaces).join(", ").toStdString();
                surfaces->reject();
                return;
            }
            surfaces->TreeView1->setCurrentItem(surfaces->TreeView1->topLevelItem(at));
            QTest::mouseClick(surfaces->BtnOK, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "an unexpected window: " << w->metaObject()->className();
            w->close();
        }
    });
    clickEdit(form, row, column);
}

// The user's edits: lines typed at the end of the script and run with
// Enter, a manual grid of 4 elements per layer, in the allocation list the
// material of that name for every polygon without one, and in the
// Surface/Climate list the surface of that name for every boundary edge
// without one.
void drawAndAssign(TfrmMain &main, const QStringList &lines, int polygons,
                   const std::function<QString(const TOrthoPoly &)> &material,
                   const std::function<QString(const TEdge &)> &surface)
{
    main.ActionGeometry->trigger();
    TfrmConstruction *form = editorOf(main);
    ASSERT_NE(form, nullptr);
    TScriptEdit *memo = form->ScriptEdit();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    for (const QString &line : lines) {
        QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(memo, line);
    }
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
    for (int row = 0; row < form->Path().GetPolyCount(); ++row)
        if (!form->Path().GetMaterial(row)->IsAssigned())
            assignInDialog(*form, row, materialcol::XEdit, material(*form->Path().GetPoly(row)));

    main.ActionSurfaceOuter->trigger();
    TEdgeList &edges = form->Path().BoundaryEdges;
    for (int row = 0; row < edges.Count(); ++row)
        if (!edges.Edge(row)->GetSurface() || !Supports<ICFDOuterFace>(edges.Edge(row)->GetSurface()))
            assignInDialog(*form, row, surfacecol::Edit, surface(*edges.Edge(row)));
}

bool onLine(const TEdge &edge, double x) { return edge.Line.P1.X == x && edge.Line.P2.X == x; }

// A material file as the user has it: the material's name and its dry
// thermal conductivity [W/(m K)].
struct TMaterialFile {
    QString Name;
    double Conductivity = 0;
};

TMaterialFile readMaterialFile(const QString &file)
{
    QDomDocument doc;
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly) && doc.setContent(&f)) << file.toStdString();
    const QDomElement material = doc.documentElement().firstChildElement(QStringLiteral("Material"));
    TMaterialFile m{material.firstChildElement(QStringLiteral("Name")).text(), 0};
    for (QDomElement e = material.firstChildElement(QStringLiteral("Scalars")).firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        if (e.attribute(QStringLiteral("id")) == QStringLiteral("4"))
            m.Conductivity = e.attribute(QStringLiteral("value")).toDouble();
    EXPECT_GT(m.Conductivity, 0) << file.toStdString();
    return m;
}

} // namespace

// A construction drawn by script is what the saved project opens with and
// what the batch road calculates.  The example made a T-junction: a joist on
// the room side splits the board's face, whose "Room" the Surface/Climate
// list still offers for the new edges.  A new project of File, New: saved
// into a folder, material files put into it and the folder opened again;
// its materials come from those files through the allocation list, its
// surfaces from the default project.
TEST(NewUsersRoad, AConstructionDrawnByScriptIsWhatTheSavedProjectOpensAndCalculatesWith)
{
    dialogtest::WidgetApplication();
    struct Case {
        const char *name;
        bool example;  // else a new project from the shipped default project
        QStringList lines;
        int polygons;
        // The material and the surface chosen in the dialogs.
        std::function<QString(const TOrthoPoly &)> material;
        std::function<QString(const TEdge &)> surface;
    } cases[] = {
        {"example made a T-junction", true, {QStringLiteral("100 mm 100 mm 200 mm 100 mm (r2) r stroke")}, 3,
         [](const TOrthoPoly &) { return QStringLiteral("*Insulation"); },
         [](const TEdge &) { return QStringLiteral("Room"); }},
        {"new project", false,
         {QStringLiteral("100 mm 300 mm 0 mm 0 mm (wall) r stroke"),
          QStringLiteral("100 mm 300 mm 100 mm 0 mm (board) r stroke")},
         2,
         [](const TOrthoPoly &p) { return p.ID == QStringLiteral("wall") ? QStringLiteral("*Brick") : QStringLiteral("*Insulation"); },
         [](const TEdge &e) {
             return onLine(e, 0) ? QStringLiteral("Outdoor") : onLine(e, 200) ? QStringLiteral("Room") : QStringLiteral("Closed");
         }},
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
        // The default project as the build places it beside the program.
        copyFolder(QStringLiteral(RAVO_PROGRAM_DEFAULT_DIR), TProjectFolder::ProgramDefaultDir());
        const QString project = env.folder(QStringLiteral("Drawn"));
        SetBrowseForFolderProc([&](const QString &, const QString &, bool, QString &folder) {
            folder = project;
            return true;
        });

        auto main = std::make_unique<TfrmMain>();
        SetApplicationMainForm(main.get());
        main->resize(1000, 700);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        std::vector<TMaterialFile> placed;
        if (k.example) {
            copyFolder(kExample, project);
            main->FileOpenProject1->trigger();
        } else {
            main->ActionGeometry->trigger();
            main->FileNew1->trigger();
            ASSERT_TRUE(answers.asked(QStringLiteral("Your input might get lost")));
            ASSERT_TRUE(main->Controller.Folder.ProjectDir.isEmpty());
            // Saved into its folder, the material files put beside it, and
            // the folder opened again: the files are the project's.
            main->FileSaveProjectAs1->trigger();
            ASSERT_EQ(main->Controller.Folder.ProjectDir, project);
            for (const char *name : {"Brick.xml", "Insulation.xml"}) {
                const QString file = project + QStringLiteral("from supplier ") + QLatin1String(name);
                ASSERT_TRUE(QFile::copy(kExample + u'/' + QLatin1String(name), file));
                placed.push_back(readMaterialFile(file));
            }
            main->FileOpenProject1->trigger();
            // Two steps instead of the default project's year.
            main->Controller.Folder.Data->Numerics->SetTimestepCount(QStringLiteral("2"));
        }
        answers.Texts.clear();
        drawAndAssign(*main, k.lines, k.polygons, k.material, k.surface);
        if (testing::Test::HasFatalFailure())
            return;
        const std::vector<TDrawn> drawn = drawnPolygons(*main->Controller.Folder.Data->GetPath());
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(k.polygons));
        for (const TDrawn &p : drawn)
            EXPECT_FALSE(p.Material.isEmpty()) << p;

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
        // The material blocks carry the conductivities of the files put
        // into the project, in every direction and at every point.
        for (const TMaterialFile &m : placed) {
            SCOPED_TRACE(m.Name.toStdString());
            int blocks = 0;
            for (const v2d::material2d &block : s.mat) {
                if (QString::fromStdString(block.name).trimmed() != m.Name)
                    continue;
                ++blocks;
                EXPECT_FALSE(block.bltabx.empty());
                for (const auto *table : {&block.bltabx, &block.bltaby, &block.bltabtx, &block.bltabty})
                    for (const v2d::tab &point : *table)
                        EXPECT_NEAR(point.y, m.Conductivity, 1e-6 * m.Conductivity);
            }
            EXPECT_EQ(blocks, 1);
        }
    }
}
