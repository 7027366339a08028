// The run controller with kernels made of sh scripts: the command line and
// folder of the kernel, stopping and aborting a run, the hand editor of the
// input, parallel runs, the disk check and a kernel that cannot start.
#include "ProjectTestSupport.h"
#include "TCalcController.h"

#include <gtest/gtest.h>

using namespace ravo;
using namespace projecttest;

TEST(CalcController, TheKernelScriptGetsTheInputInTheKernelsFolderAndAStopIsReported)
{
    ScriptKernel kernel("printf '%s|' \"$@\" > args; pwd > where\n"
                        "echo ' time step no.      1 /       2  time = 1.00000E+00 [h]'\n"
                        "exit 5\n");
    writeText(kernel.Config.Cache + QStringLiteral("iter.txt"), "an older log");
    CalcRun run;
    run.Controller.Shown(true);
    EXPECT_EQ(run.Project->Events, std::vector<std::string>{"write input"});
    EXPECT_TRUE(run.Controller.StartEnabled());
    EXPECT_TRUE(run.Controller.EditEnabled());
    EXPECT_FALSE(run.Controller.SuspendEnabled());
    EXPECT_EQ(run.Controller.KernelRunner().PriorityClass(), IDLE_PRIORITY_CLASS);
    EXPECT_TRUE(run.Controller.CloseQuery());  // nothing runs yet

    run.Controller.Start();
    EXPECT_TRUE(run.Controller.Busy());
    ASSERT_TRUE(waitFor([&] { return run.Controller.KernelHasEnded(); }));
    const QString kernelDir = kernel.Folder.Path + QStringLiteral("/kernel/");
    EXPECT_EQ(readText(kernelDir + QStringLiteral("args")), (kernel.Config.Cache + QStringLiteral("input.dat|")).toUtf8());
    EXPECT_EQ(readText(kernelDir + QStringLiteral("where")).trimmed(), QDir(kernelDir).canonicalPath().toUtf8());
    EXPECT_EQ(run.Project->Events, (std::vector<std::string>{"write input", "write input", "started", "stopped"}));
    EXPECT_EQ(run.Controller.Gauge(), 50);
    EXPECT_FALSE(run.Controller.Running());
    EXPECT_TRUE(run.Controller.StartEnabled());
    EXPECT_FALSE(run.Controller.Busy());
    // The new log replaced the older one.
    EXPECT_EQ(readText(TCalcController::LogFileName()),
              QByteArray(" time step no.      1 /       2  time = 1.00000E+00 [h]\r\n\r\n"));
}

TEST(CalcController, AbortingOnCloseAndTerminatingStopTheKernel)
{
    ScriptKernel kernel("echo running; exec sleep 300\n");
    Messages messages;
    CalcRun run;
    run.Controller.Shown(false);
    run.Controller.Start();
    ASSERT_TRUE(waitFor([&] { return run.Controller.Console().Lines().contains(QStringLiteral("running")); }));
    const qint64 pid = run.Controller.KernelRunner().ProcessId();

    // No: the kernel goes on and the window stays.
    messages.Answer = false;
    EXPECT_FALSE(run.Controller.CloseQuery());
    EXPECT_FALSE(run.Controller.KernelHasEnded());
    // Yes: the kernel gets the abort code and ends with 1, a stop.
    messages.Answer = true;
    EXPECT_FALSE(run.Controller.CloseQuery());
    ASSERT_EQ(messages.Questions.size(), 2);
    EXPECT_EQ(messages.Questions[1], QStringLiteral("You are about to abort the calculation.\rExit anyway?"));
    ASSERT_TRUE(waitFor([&] { return run.Controller.KernelHasEnded(); }));
    EXPECT_EQ(run.Project->Events.back(), "stopped");
    EXPECT_TRUE(run.Controller.CloseQuery());
    EXPECT_TRUE(waitFor([&] { return ::kill(-static_cast<pid_t>(pid), 0) != 0; }));

    // Terminate while suspended: killed, and the stop told twice.
    run.Project->Events.clear();
    run.Controller.Start();
    ASSERT_TRUE(waitFor([&] { return run.Controller.Console().Lines().contains(QStringLiteral("running")); }));
    run.Controller.Suspend();
    EXPECT_TRUE(run.Controller.Resumes());
    EXPECT_TRUE(run.Controller.StartEnabled());
    EXPECT_TRUE(run.Controller.TerminateEnabled());
    // A suspended kernel still counts as busy for the status text.
    EXPECT_TRUE(run.Controller.Busy());
    run.Controller.Terminate();
    EXPECT_EQ(run.Project->Events, (std::vector<std::string>{"write input", "started", "stopped", "stopped"}));
    EXPECT_TRUE(run.Controller.KernelHasEnded());
    EXPECT_FALSE(run.Controller.Resumes());
    EXPECT_EQ(run.Controller.Progress(), 0.0);
}

TEST(CalcController, TerminateSaysTheKernelWasEndedAndClearsTheTimeLeft)
{
    ScriptKernel kernel(kTwoStepsThenWait);
    CalcRun run;
    run.Controller.Shown(false);
    run.Controller.Start();
    // Two progress lines some time apart give a time left.
    ASSERT_TRUE(waitFor([&] { return !run.Controller.TimeLeftText().isEmpty(); }));
    EXPECT_TRUE(run.Controller.TimeLeftText().startsWith(QStringLiteral("time left (approx.): ")));
    run.Controller.Terminate();
    EXPECT_TRUE(run.Controller.KernelHasEnded());
    EXPECT_EQ(run.Controller.TimeLeftText(), QString());
    const QString said = QStringLiteral("The kernel \"") + kernel.Folder.Path +
                         QStringLiteral("/kernel/v2dcore.sh\" was ended by Terminate.");
    // After the kernel's own lines, in the console and in the saved log.
    const QStringList lines = run.Controller.Console().Lines();
    ASSERT_TRUE(lines.contains(said)) << lines.join(u'|').toStdString();
    EXPECT_GT(lines.indexOf(said), lines.indexOf(QStringLiteral("waiting")));
    EXPECT_TRUE(readText(TCalcController::LogFileName()).contains(said.toUtf8()));

    // A kernel that ends by itself is not said to be ended by Terminate.
    run.Controller.Start();
    ASSERT_TRUE(waitFor([&] { return run.Controller.Console().Lines().contains(QStringLiteral("waiting")); }));
    ::kill(-static_cast<pid_t>(run.Controller.KernelRunner().ProcessId()), SIGTERM);
    ASSERT_TRUE(waitFor([&] { return run.Controller.KernelHasEnded(); }));
    EXPECT_FALSE(run.Controller.Console().Lines().contains(said));
    EXPECT_EQ(run.Controller.TimeLeftText(), QString());
}

TEST(CalcController, AHandEditedInputIsUsedAsItIs)
{
    ScriptKernel kernel("exit 0\n");
    writeText(kernel.Config.Cache + QStringLiteral("input.dat"), "the input\r\n");
    // The editor script appends a line to the input it is given.
    writeScript(kernel.Config.Root.Path + QStringLiteral("/bin/v2dedit.sh"), "echo edited >> \"$1\"; exit 3\n");
    CalcRun run;
    run.Controller.Shown(false);
    run.Controller.EditInputFile();
    EXPECT_FALSE(run.Controller.StartEnabled());
    EXPECT_FALSE(run.Controller.EditEnabled());
    ASSERT_TRUE(waitFor([&] { return run.Controller.EditEnabled(); }));
    EXPECT_TRUE(run.Controller.InputEdited());
    EXPECT_EQ(run.Project->Events,
              (std::vector<std::string>{"write input", "edit started", "edit ended 3"}));
    // The next start does not write the input again.
    run.Controller.Start();
    ASSERT_TRUE(waitFor([&] { return run.Controller.KernelHasEnded() && !run.Controller.Running(); }));
    EXPECT_EQ(run.Project->Events.back(), "done");
    EXPECT_EQ(std::count(run.Project->Events.begin(), run.Project->Events.end(), "write input"), 1);
    EXPECT_EQ(readText(kernel.Config.Cache + QStringLiteral("input.dat")), QByteArray("the input\r\nedited\n"));

    // An editor session that is stopped from the project.
    writeScript(kernel.Config.Root.Path + QStringLiteral("/bin/v2dedit.sh"), "exec sleep 300\n");
    run.Controller.EditInputFile();
    ASSERT_TRUE(run.Project->StopEditor);
    run.Project->StopEditor();
    EXPECT_EQ(run.Project->Events.back(), "edit ended 259");
    EXPECT_FALSE(run.Controller.InputEdited());
}

TEST(CalcController, AParallelRunTakesItsCommandLineByQuotingRules)
{
    ScriptKernel kernel("exit 0\n");
    const QString parallel = kernel.Folder.Path + QStringLiteral("/run parallel.sh");
    writeScript(parallel, "printf '[%s]' \"$@\" > \"$(dirname \"$0\")/args\"\n");
    writeText(TCalcController::ParallelCommandFileName(),
              "\"" + parallel.toUtf8() + "\"\r\n-n 2 \"my input.dat\" ;rm x\r\n");
    CalcRun run;
    run.Controller.Shown(false);
    run.Controller.StartParallel();
    EXPECT_TRUE(run.Controller.TerminateEnabled());
    EXPECT_FALSE(run.Controller.StartEnabled());
    ASSERT_TRUE(waitFor([&] { return run.Controller.KernelHasEnded(); }));
    EXPECT_EQ(readText(kernel.Folder.Path + QStringLiteral("/args")), QByteArray("[-n][2][my input.dat][;rm][x]"));
    // Not told as a start.
    EXPECT_EQ(run.Project->Events, (std::vector<std::string>{"write input", "done"}));
    EXPECT_TRUE(TCalcController::ParallelRunsOffered() == false);
    writeScript(kernel.Config.Root.Path + QStringLiteral("/bin/Tools/ravodistribution.sh"), "exit 0\n");
    EXPECT_TRUE(TCalcController::ParallelRunsOffered());
}

TEST(CalcController, TheDiskCheckWarnsInTheUnitOfTheRequiredSize)
{
    ScriptKernel kernel("exit 0\n");
    Messages messages;
    CalcRun run;
    run.Project->Writer.StepSize = 1e15;  // far more than any disk
    run.Controller.Shown(false);
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].startsWith(QStringLiteral("You will run out of disk space (")));
    EXPECT_TRUE(messages.Texts[0].contains(QStringLiteral(" GB free, approx. ")));
    EXPECT_TRUE(messages.Texts[0].contains(QStringLiteral(" GB required).\rPlease clean up")));
    EXPECT_TRUE(run.Controller.SpaceNeededText().startsWith(QStringLiteral("Estimated size of result file: ")));
    EXPECT_TRUE(run.Controller.SpaceNeededText().endsWith(QStringLiteral(" GB")));
    // The warning does not block the start.
    EXPECT_TRUE(run.Controller.StartEnabled());

    // Without a writer (nothing written) there is nothing to check.
    CalcRun quiet;
    quiet.Project->WithWriter = false;
    quiet.Controller.Shown(false);
    EXPECT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(quiet.Controller.SpaceNeededText().isEmpty());
}

TEST(CalcController, AKernelThatCannotStartIsNamedAndStopsTheRun)
{
    ProgramConfig config;
    TempDir folder("nokernel");
    const QString missing = folder.Path + QStringLiteral("/v2dcore");
    config.Config->SetKernel(missing);
    Messages messages;
    CalcRun run;
    run.Controller.Shown(false);
    run.Controller.Start();
    EXPECT_TRUE(run.Controller.KernelHasEnded());
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].endsWith(QStringLiteral(" (") + missing + u')')) << messages.Texts[0].toStdString();
    EXPECT_EQ(run.Project->Events.back(), "stopped");
    EXPECT_TRUE(run.Controller.StartEnabled());
}
