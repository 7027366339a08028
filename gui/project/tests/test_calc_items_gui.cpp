// The run window offscreen: "Edit Inputfile" through the editor script that
// lies beside the program, and the main window's status text when a start
// fails before the kernel runs.
#include "IModuleFactory.h"
#include "ModalForms.h"
#include "ProjectTestSupport.h"
#include "RunWindowFixture.h"
#include "TCalculation.h"
#include "TRavoModule.h"
#include "TfrmCalc.h"

#include <QAction>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ravo;
using namespace projecttest;

namespace {

// The script as the build places it beside Ravo2D-4.
const QString kEditorScript = QStringLiteral(RAVO2D_DIR "/v2dedit.sh");

// A project whose input writer fails as the real one does on a faulty
// input: it shows the error and never reports the input written.
class FailingProject : public FakeProject {
public:
    TWriteInputEvent GetWriteInput() override
    {
        return [this](TInputWrittenEvent) {
            Events.push_back("write input");
            MsgDlg(QStringLiteral("Unassigned material"), mtError, mb::OK);
        };
    }
};

// Sets an environment variable while it lives (unset before and after).
struct EnvVar {
    EnvVar(const char *name, const QByteArray &value) : Name(name) { qputenv(Name, value); }
    ~EnvVar() { qunsetenv(Name); }
    const char *Name;
};

} // namespace

TEST(RunWindowItems, EditInputfileOpensTheInputInTheUsersEditorAsOneArgument)
{
    ProgramConfig config;
    // The cache folder's path holds blanks; the program folder holds the
    // shipped script.
    config.Config->SetCacheDirectory(config.Root.Path + QStringLiteral("/my cache/KVD 4/"));
    const QString cache = config.Config->GetCacheDirectory();
    QDir().mkpath(cache);
    ASSERT_TRUE(QFile::copy(kEditorScript, config.Config->GetProgramDirectory() + QStringLiteral("v2dedit.sh")));
    writeText(cache + QStringLiteral("input.dat"), "before\n");
    // The editor records its arguments, one a line, and changes the file.
    TempDir tools("editor");
    const QString record = tools.Path + QStringLiteral("/args");
    writeScript(tools.Path + QStringLiteral("/recorder"),
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.toUtf8() + "'; done\n"
                "printf 'after\\n' > \"$2\"\n");
    const EnvVar visual("VISUAL", QByteArray());
    const EnvVar editor("EDITOR", (tools.Path + QStringLiteral("/recorder --wait")).toUtf8());

    IPtr<FakeProject> project(MakeObj<FakeProject>());
    RunWindow run(project.get());
    ASSERT_NE(run.Form, nullptr);
    ASSERT_TRUE(run.Form->CEdit1()->isEnabled());
    run.Form->CEdit1()->trigger();
    ASSERT_TRUE(waitFor([&] { return run.Form->Controller().EditEnabled(); }));
    EXPECT_EQ(project->Events, (std::vector<std::string>{"write input", "edit started", "edit ended 0"}));
    EXPECT_EQ(readText(record), "--wait\n" + (cache + QStringLiteral("input.dat")).toUtf8() + '\n');
    EXPECT_EQ(readText(cache + QStringLiteral("input.dat")), "after\n");
    EXPECT_TRUE(run.Form->Controller().InputEdited());
}

TEST(RunWindowItems, AnEditorThatCannotBeStartedIsNamed)
{
    ProgramConfig config;
    QDir().mkpath(config.Cache);
    ASSERT_TRUE(QFile::copy(kEditorScript, config.Config->GetProgramDirectory() + QStringLiteral("v2dedit.sh")));
    writeText(config.Cache + QStringLiteral("input.dat"), "before\n");
    const EnvVar visual("VISUAL", "no-such-editor-of-ravo -n");
    Messages messages;

    IPtr<FakeProject> project(MakeObj<FakeProject>());
    RunWindow run(project.get());
    ASSERT_NE(run.Form, nullptr);
    run.Form->CEdit1()->trigger();
    ASSERT_TRUE(waitFor([&] { return run.Form->Controller().EditEnabled(); }));
    EXPECT_EQ(project->Events.back(), "edit ended 127");
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].contains(QStringLiteral("\"no-such-editor-of-ravo\" cannot be started")))
        << messages.Texts[0].toStdString();
    EXPECT_FALSE(run.Form->Controller().InputEdited());
}

TEST(RunWindowItems, TheStatusSaysReadyWhenTheStartFailsBeforeTheKernelRuns)
{
    // The input cannot be written: the error box is all there is.
    {
        ProgramConfig config;
        Messages messages;
        IPtr<FailingProject> project(MakeObj<FailingProject>());
        RunWindow run(project.get());
        ASSERT_NE(run.Form, nullptr);
        EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Unassigned material")});
        EXPECT_FALSE(run.Form->CStart1()->isEnabled());
        EXPECT_FALSE(run.Form->Controller().Busy());
        EXPECT_TRUE(waitFor([&] { return run.Status() == QStringLiteral("Ready"); }));
    }
    // The kernel cannot be started: the runner's error box, and the run
    // stops.
    {
        ProgramConfig config(QStringLiteral("/nonexistent/ravo/v2dcore"));
        Messages messages;
        IPtr<FakeProject> project(MakeObj<FakeProject>());
        RunWindow run(project.get());
        ASSERT_NE(run.Form, nullptr);
        ASSERT_TRUE(waitFor([&] { return run.Status() == QStringLiteral("Ready"); }));
        bool busyDuringTheBox = true;
        SetMsgDlgProc([&](const QString &text, int, std::uint16_t, int) {
            messages.Texts.append(text);
            busyDuringTheBox = run.Form->Controller().Busy();
            return mr::OK;
        });
        run.Form->CStart1()->trigger();
        ASSERT_TRUE(waitFor([&] { return run.Form->Controller().KernelHasEnded(); }));
        ASSERT_EQ(messages.Texts.size(), 1);
        EXPECT_TRUE(messages.Texts[0].contains(QStringLiteral("/nonexistent/ravo/v2dcore")))
            << messages.Texts[0].toStdString();
        EXPECT_FALSE(busyDuringTheBox);
        EXPECT_EQ(project->Events.back(), "stopped");
        EXPECT_TRUE(waitFor([&] { return run.Status() == QStringLiteral("Ready"); }));
    }
}
