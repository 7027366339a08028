// The viewer's main window and about box under Xvfb with Mesa's software
// renderer: the language of the main program's ini, the command line, the
// movie actions, a file that is no result, the view and material commands,
// the graph program, the window maximised and its views placed, the picture
// and the read-out of the README's example (against h5py), and the about
// box's report and spinning logo.
#include "Exceptions.h"
#include "MessageDialogs.h"
#include "RegistryStore.h"
#include "SpecialFolders.h"
#include "MotionTypes.h"
#include "TAboutBox.h"
#include "TFloatIniFile.h"
#include "TFormMaterial.h"
#include "TOpenGL.h"
#include "TRavoProgress.h"
#include "TfrmGLBase.h"
#include "TfrmMain.h"
#include "Tools.h"
#include "Translator.h"
#include "ViewSession.h"
#include "ViewerDialogs.h"
#include "ViewerStartup.h"
#include "ViewerTexts.h"
#include "Zlib.h"
#include "glfixtures.h"
#include "viewerfixtures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>

using namespace ravo;
using namespace ravo::viewer;
using namespace viewertest;
using platform::RegistryStore;

namespace {

// The answers the questions get.
std::vector<int> &Answers()
{
    static std::vector<int> a;
    return a;
}

// A folder of its own as the user's configuration for each test.
std::string FreshConfig(const std::string &tag)
{
    const std::string dir = ravotest::makeTempDir(tag);
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    return dir;
}

QString Copy(const std::string &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(QString::fromStdString(from), to)) << to.toStdString();
    return to;
}

// The report's line after the first line that equals label.
QString After(const QStringList &lines, const QString &label)
{
    const auto i = lines.indexOf(label);
    return i >= 0 && i + 1 < lines.size() ? lines[i + 1] : QString();
}

} // namespace

TEST(MainWindow, LanguageOfTheMainProgramsIni)
{
    const std::string dir = FreshConfig("language");
    const QString folder = QString::fromStdString(dir + "/config/Ravo/Ravo2D/");
    // Without any ini file: English.
    EXPECT_EQ(FindGuiIniFile(), folder + "Ravo2D-4.ini");
    EXPECT_EQ(ReadGuiLanguageIndex(), 1);
    EXPECT_EQ(ReadGuiLanguage(), "en");

    QDir().mkpath(folder);
    ravotest::writeFile((folder + "Ravo2D-4.ini").toStdString(), "[Application]\r\nLanguage=1\r\n");
    ravotest::writeFile((folder + "Ravo2D-4.1.ini").toStdString(), "[Application]\r\nLanguage=0\r\n");
    ravotest::writeFile((folder + "Ravo2D.ini").toStdString(), "[Application]\r\nLanguage=4\r\n");
    EXPECT_EQ(FindGuiIniFile(), folder + "Ravo2D-4.1.ini");
    EXPECT_EQ(ReadGuiLanguage(), "de");

    // The German file beside the program.
    const QString program = QString::fromStdString(dir + "/bin/Ravo2DMotion");
    QDir().mkpath(QFileInfo(program).absolutePath());
    ravotest::writeFile((program + ".de").toStdString(),
                        GzipCompress(QString::fromUtf8("Start\tStarten\nStart all\tAlle starten\n"
                                                       "Heat Flux\tW\xc3\xa4rmestrom\n")
                                         .toUtf8())
                            .toStdString());
    EXPECT_EQ(StartViewerLanguage(program), program + ".de");
    {
        TfrmMain w;
        EXPECT_EQ(w.MovieStart->text(), "&Starten");
        EXPECT_EQ(ViewerText(TViewerText::StartAll), "Alle starten");
        // Units are kept, as the unit table writes them.
        EXPECT_EQ(ViewerText(TViewerText::UnitDensity), QString::fromUtf8("[kg/m\xc2\xb3]"));
        EXPECT_EQ(QuantityLongName(qcHeatFlux), QString::fromUtf8("W\xc3\xa4rmestrom [J/(s m\xc2\xb2)]"));
        EXPECT_EQ(QuantityShortName(qcTemperature), QString::fromUtf8("Temperature [\xc2\xb0" "C]"));
    }
    // Back to English for the other tests.
    FreeTranslationEngine();
    TranslateViewerTexts();
    TranslateQuantityNames();
    EXPECT_EQ(ViewerText(TViewerText::Start), "Start");
}

TEST(MainWindow, CommandLine)
{
    const std::string dir = FreshConfig("cmdline");
    const QString a = Copy(DriverResult("cmd-a", {"--steps", "2"}), QString::fromStdString(dir + "/My Results/a.kvd"));
    const QString b = Copy(DriverResult("cmd-b", {"--steps", "3"}), QString::fromStdString(dir + "/b.kvd"));
    // Existing files are opened in order; arguments that are none are left.
    EXPECT_EQ(TfrmMain::CommandLineFiles({b, "nothing", a}), (QStringList{b, a}));
    // Without any, the arguments joined name a path with a blank.
    const QStringList split{QString::fromStdString(dir + "/My"), "Results/a.kvd"};
    EXPECT_EQ(TfrmMain::CommandLineFiles(split), QStringList{a});
    EXPECT_TRUE(TfrmMain::CommandLineFiles({"no", "such file"}).isEmpty());

    TfrmMain w;
    w.OpenCommandLine(split);
    ASSERT_EQ(w.Results().size(), 1u);
    EXPECT_EQ(w.Results()[0]->FileName(), a);
    EXPECT_FALSE(w.MovieStartAll->isEnabled());
    EXPECT_TRUE(w.MovieStart->isEnabled());

    // Two results: Start all.
    w.OpenResult(b);
    ASSERT_EQ(w.Results().size(), 2u);
    ASSERT_TRUE(w.MovieStartAll->isEnabled());
    w.MovieStartAll->trigger();
    EXPECT_EQ(w.MovieStartAll->text(), "Stop all");
    EXPECT_FALSE(w.RunAll().Suspended());
    for (QAction *act : {w.MovieStart, w.MovieReset, w.MovieRestart})
        EXPECT_FALSE(act->isEnabled());
    w.MovieStartAll->trigger();
    EXPECT_EQ(w.MovieStartAll->text(), "Start all");
    EXPECT_TRUE(w.RunAll().Suspended());
    EXPECT_TRUE(w.MovieStart->isEnabled());
    // The graph program gets every result.
    EXPECT_EQ(w.GraphArguments(), (QStringList{"-f", a, "-f", b}));

    // Close Project asks from the last to the first: yes for b, no for a.
    Messages().clear();
    Answers() = {mr::Yes, mr::No};
    w.FileClose->trigger();
    EXPECT_EQ(Messages(), (std::vector<QString>{"Close Project b?", "Close Project a?"}));
    ASSERT_EQ(w.Results().size(), 1u);
    EXPECT_EQ(w.Results()[0]->FileName(), a);
    EXPECT_FALSE(w.MovieStartAll->isEnabled());
    // Cancel stops asking.
    w.OpenResult(b);
    Messages().clear();
    Answers() = {mr::Cancel};
    w.FileClose->trigger();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(w.Results().size(), 2u);
    Answers().clear();
}

TEST(MainWindow, AFileThatIsNoResultStillGoesOnTheRecentList)
{
    const std::string dir = FreshConfig("noresult");
    const QString text = QString::fromStdString(dir + "/notes.txt");
    ravotest::writeFile(text.toStdString(), "no result\n");
    TfrmMain w;
    Messages().clear();
    w.OpenCommandLine({text});
    EXPECT_TRUE(w.Results().empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].contains("Unsupported Filetype or Fileversion")) << Messages()[0].toStdString();
    EXPECT_EQ(w.History.Files(), QStringList{text});
    EXPECT_EQ(RegistryStore::readString(RegistryStore::Scope::User, "Software\\ZBP-Software\\Ravo2DMotion\\LastFiles",
                                        "File0"),
              text.toStdString());
    EXPECT_THROW(w.OpenResult(text), EFilerError);
}

TEST(MainWindow, CommandsOfTheActiveView)
{
    FreshConfig("viewcommands");
    TfrmMain w;
    w.resize(1200, 900);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.OpenResult(QString::fromStdString(DriverResult("viewcommands", {"--steps", "4"})));
    TKVDProject &r = *w.Results()[0];
    TfrmGLBase *te = ViewOf(r, qcTemperature);
    ASSERT_TRUE(te);
    w.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(te->parentWidget()));
    ASSERT_EQ(w.ActiveView(), te);
    EXPECT_TRUE(w.Graph2D->isEnabled());

    // Rotations by the increment; X - then X + leaves the view as it was.
    w.curlxm->trigger();
    EXPECT_EQ(te->AngleX(), 5.0f);
    w.curlxp->trigger();
    EXPECT_EQ(te->AngleX(), 0.0f);
    w.curlym->trigger();
    w.curlzp->trigger();
    EXPECT_EQ(te->AngleY(), -5.0f);
    EXPECT_EQ(te->AngleZ(), 5.0f);
    SetInputQueryProc([](const QString &caption, const QString &, QString &value) {
        EXPECT_EQ(caption, "View3d: Angle");
        value = "2.5";
        return true;
    });
    w.angle->trigger();
    EXPECT_EQ(w.RotationIncrement, 2.5);
    w.curlzm->trigger();
    EXPECT_EQ(te->AngleZ(), 2.5f);
    w.viewreset->trigger();
    EXPECT_EQ(te->AngleY(), 0.0f);
    EXPECT_EQ(te->AngleZ(), 0.0f);

    // Start and stop the movie of the active view's result.
    w.MovieStart->trigger();
    EXPECT_TRUE(r.IsRunning());
    EXPECT_EQ(w.MovieStart->text(), "&Stop");
    w.MovieStart->trigger();
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(w.MovieStart->text(), "&Start");

    // Goto: beyond the last step is the last step.
    SetInputQueryProc([](const QString &caption, const QString &, QString &value) {
        EXPECT_EQ(caption, "Goto step");
        value = "99999";
        return true;
    });
    w.MovieGoto->trigger();
    EXPECT_EQ(r.ShownStep(), 3);
    EXPECT_DOUBLE_EQ(te->RavoProgress->CurDate(), r.Reader().StartDate() + 3 * 1.5 / 24);
    SetInputQueryProc({});

    // The material window follows the mouse through the view's hook.
    w.MaterialData->trigger();
    auto *form = dynamic_cast<TFormMaterial *>(r.MaterialWindow());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Lines(), QStringList{"Move the mouse to update"});
    EXPECT_EQ(form->windowTitle(), QFileInfo(r.FileName()).fileName());
    te->OnShowMaterial(0);
    EXPECT_EQ(form->Lines().front(), "Brick");
    // Its window is wide enough for every line of the material's data.
    for (const QString &line : form->Lines())
        EXPECT_LE(form->fontMetrics().horizontalAdvance(line), form->TextRect().width()) << line.toStdString();
    // Closing its window frees it.
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_TRUE(frame);
    frame->close();
    QTRY_VERIFY(r.MaterialWindow() == nullptr);
    QTRY_VERIFY(frame.isNull());
    // A view closes into its icon and stays.
    QMdiSubWindow *viewFrame = qobject_cast<QMdiSubWindow *>(te->parentWidget());
    viewFrame->close();
    QTRY_VERIFY(viewFrame->isMinimized());
    EXPECT_EQ(ViewOf(r, qcTemperature), te);

    // The about box asks for the active view's pixel format.
    std::uint32_t asked = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = dynamic_cast<TAboutBox *>(QApplication::activeModalWidget())) {
            asked = box->OpenGL1->pfdFlags;
            box->reject();
        }
    });
    poll.start(10);
    w.MdiArea->setActiveSubWindow(viewFrame);
    w.HelpAbout->trigger();
    poll.stop();
    EXPECT_EQ(asked, te->OpenGL1->pfdFlags);

    // The graph program is not installed beside the tests: the message names it.
    Messages().clear();
    w.Graph2D->trigger();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].contains(TfrmMain::GraphProgram())) << Messages()[0].toStdString();
    EXPECT_TRUE(TfrmMain::GraphProgram().endsWith("/Tools/RavoGraph/ravograph"));
}

TEST(MainWindow, SupportAndWebLinksFromTheProgramsIni)
{
    FreshConfig("links");
    const QString ini = ChangeFileExt(QString::fromStdString(platform::programPath()), QStringLiteral(".ini"));
    // The test program's own ini, left over only by an earlier failed run.
    QFile::remove(ini);
    {
        // None by default: both items disabled.
        TfrmMain w;
        EXPECT_FALSE(w.HelpContact->isEnabled());
        EXPECT_FALSE(w.HelpWeb->isEnabled());
    }
    struct Case {
        const char *text;
        bool contact, web;
    };
    const Case cases[] = {
        {"[Application]\r\nSupportAddress=support@example.org\r\nWebSite=https://example.org/ravo\r\n", true, true},
        // Only a web address opens in the browser.
        {"[Application]\r\nWebSite=file:///etc/passwd\r\n", false, false},
        {"[Application]\r\nSupportAddress=  \r\nWebSite=http://example.org\r\n", false, true},
    };
    for (const Case &c : cases) {
        ravotest::writeFile(ini.toStdString(), c.text);
        TfrmMain w;
        EXPECT_EQ(w.HelpContact->isEnabled(), c.contact) << c.text;
        EXPECT_EQ(w.HelpWeb->isEnabled(), c.web) << c.text;
    }
    QFile::remove(ini);
}

// The views as the main window places them: every new one at the form's
// 563 x 451 (or the size its quantity's view had when the session was kept),
// one title bar further down and right than the one before, its picture
// beside the right panel; titles with the file's name.
TEST(MainWindow, OpensMaximisedWithNewViewsCascadedAtTheirSize)
{
    const std::string dir = FreshConfig("placement");
    TfrmMain w;
    w.ShowMaximised();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect screen = w.screen()->availableGeometry();
    QTRY_VERIFY(screen.contains(w.frameGeometry()));
    EXPECT_GE(w.width(), screen.width() * 95 / 100);
    EXPECT_GE(w.height(), screen.height() * 9 / 10);

    const QString a = Copy(DriverResult("place-a", {"--steps", "2"}), QString::fromStdString(dir + "/a.kvd"));
    w.OpenResult(a);
    const QList<QMdiSubWindow *> subs = w.MdiArea->subWindowList();
    ASSERT_GE(subs.size(), 3);
    const QRect area = w.MdiArea->viewport()->rect();
    QPoint last(-1, -1);
    for (QMdiSubWindow *sub : subs) {
        auto *view = dynamic_cast<TfrmGLBase *>(sub->widget());
        ASSERT_TRUE(view);
        SCOPED_TRACE(view->windowTitle().toStdString());
        EXPECT_TRUE(sub->isVisible());
        EXPECT_EQ(sub->size(), QSize(563, 451));
        EXPECT_TRUE(area.contains(sub->geometry()));
        EXPECT_GT(sub->x(), last.x());
        EXPECT_EQ(sub->x() - last.x(), sub->y() - last.y());
        last = sub->pos();
        // The picture takes what the right panel leaves; the panel is as wide
        // as its legend's texts need.
        EXPECT_GE(view->Panel1->width(), 122);
        EXPECT_GE(view->DrawingWidth(), 563 - view->Panel1->width() - 40);
        EXPECT_GE(view->DrawingHeight(), 451 - 80);
        EXPECT_TRUE(view->windowTitle().endsWith(" (a.kvd)"));
    }
    EXPECT_EQ(subs[0]->pos(), QPoint(0, 0));

    // A kept size is taken for its quantity's view; one larger than the
    // screen is not.
    {
        TFloatIniFile session;
        session.WriteInteger(QuantityKey(qcTemperature), "Width", 700);
        session.WriteInteger(QuantityKey(qcTemperature), "Height", 520);
        session.WriteInteger(QuantityKey(qcRelHumidity), "Width", 50000);
        session.WriteInteger(QuantityKey(qcRelHumidity), "Height", 520);
        QDir().mkpath(QFileInfo(SessionFilePath()).absolutePath());
        session.save(SessionFilePath().toStdString());
    }
    const QString b = Copy(DriverResult("place-b", {"--steps", "2"}), QString::fromStdString(dir + "/b.kvd"));
    w.OpenResult(b);
    const TKVDProject &rb = *w.Results()[1];
    for (int code : {qcTemperature, qcRelHumidity, qcWaterContent}) {
        const TfrmGLBase *view = ViewOf(rb, code);
        ASSERT_TRUE(view) << code;
        EXPECT_EQ(view->parentWidget()->size(), code == qcTemperature ? QSize(700, 520) : QSize(563, 451)) << code;
    }
}

namespace {

// The README's example opened in the main window at its last step, its
// temperature view as the window placed it, drawn.
struct TExampleView {
    TfrmMain Window;
    TfrmGLBase *View = nullptr;
    QImage Picture;
    std::int64_t Step = 0;

    TExampleView()
    {
        FreshConfig("example");
        Window.ShowMaximised();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Window.OpenResult(QString::fromStdString(ExampleResult()));
        if (Window.Results().size() != 1)
            return;
        TKVDProject &r = *Window.Results()[0];
        Step = r.Reader().LastStep();
        r.GotoStep(Step);
        View = ViewOf(r, qcTemperature);
        if (!View)
            return;
        Window.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(View->parentWidget()));
        Picture = View->OpenGL1->grabFramebuffer();
    }
};

struct TCell {
    int i, j, cls;
    double value;
};

// What read_cells.py says of points given as fractions of the construction:
// its size, then per point the point and the cells that hold it.
struct TCellsOfPoints {
    double W = 0, H = 0;
    std::vector<std::string> Materials;
    std::vector<std::pair<double, double>> Points;
    std::vector<std::vector<TCell>> Cells;
};

TCellsOfPoints ReadCells(const std::string &kvd, const std::string &dataset, std::int64_t step,
                         const std::vector<double> &fractions)
{
    std::vector<std::string> args{kReadCellsScript, kvd, dataset, std::to_string(step)};
    for (double f : fractions)
        args.push_back(std::to_string(f));
    const ravotest::ProcessResult r = ravotest::runProcess(kPython, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    TCellsOfPoints c;
    std::istringstream lines(r.out);
    std::string word;
    while (lines >> word) {
        if (word == "size") {
            lines >> c.W >> c.H;
        } else if (word == "material") {
            std::size_t k = 0;
            std::string name;
            lines >> k;
            std::getline(lines >> std::ws, name);
            c.Materials.resize(std::max(c.Materials.size(), k + 1));
            c.Materials[k] = name;
        } else if (word == "point") {
            double x = 0, y = 0;
            lines >> x >> y;
            c.Points.emplace_back(x, y);
            c.Cells.emplace_back();
        } else if (word == "cell") {
            TCell cell{};
            lines >> cell.i >> cell.j >> cell.cls >> cell.value;
            c.Cells.back().push_back(cell);
        }
    }
    return c;
}

} // namespace

TEST(ExampleView, TheFieldFillsTheConstructionsPlaceInThePicture)
{
    TExampleView e;
    ASSERT_TRUE(e.View);
    ASSERT_FALSE(e.Picture.isNull());
    const QImage &p = e.Picture;
    EXPECT_EQ(p.size(), QSize(e.View->DrawingWidth(), e.View->DrawingHeight()));
    // Where the construction lies, from the result's faces.
    const TCellsOfPoints size = ReadCells(ExampleResult(), "teta", e.Step, {});
    ASSERT_GT(size.W, 0);
    const double s = e.View->ScaleX();
    const QPoint topLeft = PixelOver(0, size.H, size.W, size.H, p.width(), p.height(), s);
    const QPoint bottomRight = PixelOver(size.W, 0, size.W, size.H, p.width(), p.height(), s);
    const QRect field(topLeft, bottomRight);
    ASSERT_TRUE(p.rect().contains(field)) << field.x() << "," << field.y() << " " << field.width() << "x"
                                          << field.height();
    // Field colours everywhere on the construction but its grid lines and
    // material borders.
    int inside = 0;
    for (int y = field.top(); y <= field.bottom(); ++y)
        for (int x = field.left(); x <= field.right(); ++x)
            inside += IsLegendColour(e.View->Legend(), p.pixel(x, y));
    EXPECT_GE(inside, 0.75 * field.width() * field.height()) << inside << " of " << field.width() * field.height();
}

TEST(ExampleView, TheReadOutNamesTheCellThatHoldsThePointAndItsValue)
{
    TExampleView e;
    ASSERT_TRUE(e.View);
    TfrmGLBase &v = *e.View;
    // An even viewport puts the construction's centre on the corner of a
    // pixel, where the pick meets the faces there exactly.
    const auto side = [&] { return std::max(v.DrawingWidth(), v.DrawingHeight()); };
    if (side() % 2) {
        QWidget *frame = v.parentWidget();
        const bool wide = v.DrawingWidth() >= v.DrawingHeight();
        frame->resize(frame->width() + (wide ? 1 : 0), frame->height() + (wide ? 0 : 1));
        QTRY_VERIFY(side() % 2 == 0);
    }
    ASSERT_FALSE(v.OpenGL1->grabFramebuffer().isNull());
    // The construction's centre (on the faces between four cells: the brick
    // and the insulation meet there), a point in the brick and one in the
    // insulation.
    const TCellsOfPoints c = ReadCells(ExampleResult(), "teta", e.Step, {0.5, 0.5, 0.3, 0.4, 0.8, 0.7});
    ASSERT_EQ(c.Points.size(), 3u);
    for (std::size_t k = 0; k < c.Points.size(); ++k) {
        const auto [x, y] = c.Points[k];
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        ASSERT_FALSE(c.Cells[k].empty());
        const QPoint at = PixelOver(x, y, c.W, c.H, v.DrawingWidth(), v.DrawingHeight(), v.ScaleX());
        ASSERT_TRUE(v.ReadOutAt(at.x(), at.y()));
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("^\\((\\d+),(\\d+)\\)=")).match(v.StaticText2->text());
        ASSERT_TRUE(named.hasMatch()) << v.StaticText2->text().toStdString();
        const int i = named.captured(1).toInt(), j = named.captured(2).toInt();
        const auto cell = std::find_if(c.Cells[k].begin(), c.Cells[k].end(),
                                       [&](const TCell &h) { return h.i == i && h.j == j; });
        ASSERT_NE(cell, c.Cells[k].end()) << "the read-out names (" << i << "," << j << ")";
        EXPECT_GE(cell->cls, 1);
        // The value with the read-out's four significant digits.
        const double shown = v.StaticText3->text().trimmed().split(u' ').value(0).toDouble();
        EXPECT_NEAR(shown, cell->value, 5e-4 * std::abs(cell->value)) << v.StaticText3->text().toStdString();

        // The middle button names the cell's material.
        Messages().clear();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(at), v.OpenGL1->mapToGlobal(QPointF(at)), Qt::MiddleButton,
                              type == QEvent::MouseButtonPress ? Qt::MiddleButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(v.OpenGL1, &click);
        }
        ASSERT_EQ(Messages().size(), 1u);
        ASSERT_LT(static_cast<std::size_t>(cell->cls - 1), c.Materials.size());
        EXPECT_EQ(Messages()[0].toStdString(), c.Materials[static_cast<std::size_t>(cell->cls - 1)]);
    }
}

namespace {

// How many of nine points along each side of a rectangle find a pixel that
// passes `is` in a band a few pixels inside the side.
std::array<int, 4> SidesReached(const QImage &p, const QRect &r, const std::function<bool(QRgb)> &is)
{
    std::array<int, 4> found{};  // left, top, right, bottom
    for (int k = 1; k <= 9; ++k) {
        const int x = r.left() + r.width() * k / 10, y = r.top() + r.height() * k / 10;
        const auto any = [&](int dx, int dy, int fromX, int fromY) {
            for (int d = 2; d <= 6; ++d) {
                const QPoint q(fromX + d * dx, fromY + d * dy);
                if (p.rect().contains(q) && is(p.pixel(q)))
                    return 1;
            }
            return 0;
        };
        found[0] += any(1, 0, r.left(), y);
        found[1] += any(0, 1, x, r.top());
        found[2] += any(-1, 0, r.right(), y);
        found[3] += any(0, -1, x, r.bottom());
    }
    return found;
}

} // namespace

TEST(MainWindow, TiledAndCascadedViewsShowTheirWholeConstruction)
{
    FreshConfig("tile");
    TfrmMain w;
    w.ShowMaximised();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.OpenResult(QString::fromStdString(ExampleResult()));
    ASSERT_EQ(w.Results().size(), 1u);
    TKVDProject &r = *w.Results()[0];
    const std::int64_t step = r.Reader().LastStep();
    r.GotoStep(step);
    // The construction's size from the result's faces, as h5py reads them.
    const TCellsOfPoints size = ReadCells(ExampleResult(), "teta", step, {});
    ASSERT_GT(size.W, 0);
    ASSERT_GT(size.H, 0);
    // A view zoomed in before: the arrangement fits it again.
    if (TfrmGLBase *v = ViewOf(r, qcTemperature))
        v->ZoomBy(50, true);

    const std::pair<const char *, QAction *> arrangements[] = {
        {"Tile Horizontally", w.TileHorizontally}, {"Tile Vertically", w.TileVertically}, {"Overlap", w.Overlap}};
    for (const auto &[name, action] : arrangements) {
        SCOPED_TRACE(name);
        action->trigger();
        QTest::qWait(100);
        int views = 0;
        for (QMdiSubWindow *sub : w.MdiArea->subWindowList()) {
            auto *view = dynamic_cast<TfrmGLBase *>(sub->widget());
            if (!view)
                continue;
            ++views;
            SCOPED_TRACE(view->windowTitle().toStdString());
            const QImage p = view->OpenGL1->grabFramebuffer();
            ASSERT_FALSE(p.isNull());
            const QPoint topLeft =
                PixelOver(0, size.H, size.W, size.H, p.width(), p.height(), view->ScaleX(), view->TranX(), view->TranY());
            const QPoint bottomRight =
                PixelOver(size.W, 0, size.W, size.H, p.width(), p.height(), view->ScaleX(), view->TranX(), view->TranY());
            const QRect construction(topLeft, bottomRight);
            ASSERT_TRUE(p.rect().adjusted(1, 1, -1, -1).contains(construction))
                << "construction " << construction.x() << "," << construction.y() << " " << construction.width() << "x"
                << construction.height() << " in a drawing of " << p.width() << "x" << p.height();
            ASSERT_GE(std::min(construction.width(), construction.height()), 12);
            // The field's colours (arrow views: the construction's outline)
            // reach every side of the construction's rectangle.
            const TLegend &legend = view->Legend();
            const std::function<bool(QRgb)> drawn =
                view->IsScalar() ? std::function<bool(QRgb)>([&](QRgb c) { return IsLegendColour(legend, c); })
                                 : std::function<bool(QRgb)>([](QRgb c) {
                                       return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
                                   });
            const std::array<int, 4> reached = SidesReached(p, construction, drawn);
            for (int side = 0; side < 4; ++side)
                EXPECT_GE(reached[side], 7) << "side " << side << " (left, top, right, bottom)";
        }
        EXPECT_GE(views, 4);
    }
}

TEST(AboutBox, ReportLines)
{
    // Extensions split at blanks; a trailing blank changes nothing, none
    // gives no line.
    const QStringList with = TAboutBox::DriverLines("1.2.3.4", "V", "R", "GL_A GL_B ");
    EXPECT_EQ(with, (QStringList{"Version: 1.2.3.4", " ", "GL Vendor:", "V", "GL Renderer:", "R", "GL Extensions:",
                                 "GL_A", "GL_B"}));
    EXPECT_EQ(TAboutBox::DriverLines("1.2.3.4", "V", "R", "GL_A GL_B"), with);
    EXPECT_EQ(TAboutBox::DriverLines("1", "V", "R", "").back(), "GL Extensions:");
    QSurfaceFormat f;
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setDepthBufferSize(24);
    f.setSwapBehavior(QSurfaceFormat::SingleBuffer);
    EXPECT_EQ(TAboutBox::PixelFormatLines(f), (QStringList{"", "Selected PixelFormat:", "ColorBits=24", "DepthBits=24",
                                                           "DrawToWindow", "Support_OpenGL"}));
}

TEST(AboutBox, ReportsTheDriverAndSpinsTheLogo)
{
    TAboutBox box(nullptr);
    EXPECT_EQ(box.windowTitle(), "About Ravo2DMotion");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTRY_VERIFY_WITH_TIMEOUT(box.ReportLines().contains("Selected PixelFormat:"), 30000);
    const QStringList lines = box.ReportLines();
    EXPECT_EQ(lines[0], "Version: " + GetFileVersionString());
    EXPECT_TRUE(After(lines, "GL Vendor:").contains("Mesa")) << After(lines, "GL Vendor:").toStdString();
    EXPECT_TRUE(After(lines, "GL Renderer:").contains("llvmpipe")) << After(lines, "GL Renderer:").toStdString();
    // One extension per line, up to the empty line.
    const auto first = lines.indexOf("GL Extensions:") + 1, end = lines.indexOf("Selected PixelFormat:") - 1;
    ASSERT_GT(end - first, 10);
    EXPECT_EQ(lines[end], "");
    for (auto i = first; i < end; ++i)
        EXPECT_TRUE(lines[i].startsWith("GL_") && !lines[i].contains(u' ')) << lines[i].toStdString();
    EXPECT_TRUE(lines.contains("DepthBits=24")) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains("DoubleBuffer"));
    EXPECT_TRUE(box.HasTexture());

    // The logo turns: two pictures at least 200 ms apart differ.
    const QImage before = box.OpenGL1->grabFramebuffer();
    const float angle = box.Angles()[0];
    QTest::qWait(200);
    QTRY_VERIFY(box.Angles()[0] >= angle + 2);
    const QImage after = box.OpenGL1->grabFramebuffer();
    ASSERT_FALSE(before.isNull());
    EXPECT_NE(before, after);
    // The logo is on the black background.
    bool lit = false;
    for (int y = 0; y < after.height() && !lit; y += 4)
        for (int x = 0; x < after.width() && !lit; x += 4)
            lit = qGray(after.pixel(x, y)) > 64;
    EXPECT_TRUE(lit);
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const std::string home = ravotest::makeTempDir("mainhome");
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        ::setenv(var, (home + "/" + var).c_str(), 1);
    QApplication app(argc, argv);
    SetMsgDlgProc([](const QString &text, int, std::uint16_t buttons, int) {
        Messages().push_back(text);
        if (!Answers().empty()) {
            const int a = Answers().front();
            Answers().erase(Answers().begin());
            return a;
        }
        return (buttons & mb::OK) ? mr::OK : mr::Yes;
    });
    return RUN_ALL_TESTS();
}
