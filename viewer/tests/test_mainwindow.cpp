// The viewer's main window and about box under Xvfb with Mesa's software
// renderer: the language of the main program's ini, the command line, the
// movie actions, a file that is no result, the view and material commands,
// the graph program, and the about box's report and spinning logo.
#include "Exceptions.h"
#include "MessageDialogs.h"
#include "RegistryStore.h"
#include "SpecialFolders.h"
#include "TAboutBox.h"
#include "TFormMaterial.h"
#include "TOpenGL.h"
#include "TRavoProgress.h"
#include "TfrmGLBase.h"
#include "TfrmMain.h"
#include "Tools.h"
#include "Translator.h"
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
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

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
        // Units are kept.
        EXPECT_EQ(ViewerText(TViewerText::UnitDensity), "[kg/m^3]");
        EXPECT_EQ(QuantityLongName(qcHeatFlux), QString::fromUtf8("W\xc3\xa4rmestrom [J/(m\xc2\xb2s)]"));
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
    EXPECT_EQ(form->windowTitle(), r.FileName());
    te->OnShowMaterial(0);
    EXPECT_EQ(form->Lines().front(), "Brick");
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
