// The command line of the main program, its batch printers and the child
// process that batch runs wait for.
#include "ShellFolders.h"
#include "ShellTestSupport.h"
#include "SpawnAndWait.h"
#include "TRavo2DCommandLineParser.h"

#include <gtest/gtest.h>

using namespace ravo;
using namespace shelltest;

namespace {

// One command line and one lookup in it. arguments is compared just when the switch is found, so
// the cases with found false leave it empty.
struct SwitchCase {
    QStringList args;
    const char *name;     // the switch looked for
    bool found;
    QStringList arguments;  // its arguments
};

} // namespace

TEST(CommandLineParser, SwitchesAndTheirArguments)
{
    const QString existing = tempDir("switches");
    // A single string can hold a switch and its argument: "-s proj dir" gives the one argument
    // "proj dir", inner blank kept. Outer blanks and tabs are cut, so " x\t" becomes "x", and an
    // empty string adds no argument. A path with further slashes stays an argument although "/"
    // also starts a switch, so looking for "home" finds nothing.
    const SwitchCase cases[] = {
        {{"-s", "proj", "-c"}, "s", true, {"proj"}},
        {{"-s", "proj", "-c"}, "c", true, {}},
        {{"/C"}, "c", true, {}},
        {{"-s proj dir"}, "s", true, {"proj dir"}},
        {{"before", "-t", " x\t"}, "t", true, {"x"}},
        {{"before", "-t", "x"}, "ROOT", false, {}},
        {{"  -e  ", ""}, "E", true, {}},
        {{"-s", "/home/user/project"}, "s", true, {"/home/user/project"}},
        {{"-s", "/home/user/project"}, "home", false, {}},
        {{"-t", existing}, "t", true, {existing}},
        {{"-q", "-c"}, "q", true, {}},
    };
    for (const SwitchCase &c : cases) {
        // Names the command line and the switch in a failure message, since all cases share the
        // same checks.
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " / " + c.name);
        TCommandLineParser p(c.args, QStringLiteral("-/"), true);
        const TSwitch *s = p.FindSwitch(QLatin1String(c.name));
        // The assertion comes before s is used, and it ends the whole test, so the cases after a
        // mismatch are not run.
        ASSERT_EQ(s != nullptr, c.found);
        if (s) {
            EXPECT_EQ(s->Arguments, c.arguments);
        }
    }
    // A folder that exists and holds no further "/" is a folder, not a switch.
    TCommandLineParser root({QStringLiteral("/tmp")}, QStringLiteral("-/"), true);
    EXPECT_TRUE(root.Switches().empty());
    // Without the case-insensitive flag the letter case counts.
    TCommandLineParser exact({QStringLiteral("-C")}, QStringLiteral("-/"), false);
    EXPECT_EQ(exact.FindSwitch(QStringLiteral("c")), nullptr);
}

TEST(Ravo2DCommandLine, BatchSwitchesSwitchClearingTheProjectFolderOff)
{
    ProgramConfig program;
    // The flag is set before the parser is made because constructing a batch parser is what clears
    // it. The -s line is no batch run and must leave it set.
    Config()->SetClearProjectDir(true);
    TRavo2DCommandLineParser gui({QStringLiteral("-s"), program.Root}, QStringLiteral("Ravo2D-4"));
    EXPECT_FALSE(gui.IsBatchMode());
    EXPECT_TRUE(gui.HasSourceDir());
    EXPECT_EQ(gui.GetSourceDir(), program.Root + u'/');
    EXPECT_TRUE(Config()->GetClearProjectDir());

    // The three spellings cover both switch characters and both letter cases.
    for (const char *batch : {"-e", "/c", "-H"}) {
        // Set again on each pass, since the parser of the pass before has cleared it. Otherwise
        // the check below would prove nothing.
        Config()->SetClearProjectDir(true);
        // The constructor itself prints the usage text for -H, so the capture has to surround the
        // construction.
        testing::internal::CaptureStdout();
        TRavo2DCommandLineParser p({QLatin1String(batch)}, QStringLiteral("Ravo2D-4"));
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(p.IsBatchMode()) << batch;
        EXPECT_FALSE(Config()->GetClearProjectDir()) << batch;
        // The static function judges the bare arguments and needs no parser object.
        EXPECT_TRUE(TRavo2DCommandLineParser::IsBatchCommandLine({QLatin1String(batch)}));
    }
    EXPECT_FALSE(TRavo2DCommandLineParser::IsBatchCommandLine({QStringLiteral("-s"), QStringLiteral("x")}));
}

TEST(Ravo2DCommandLine, HPrintsTheUsageTextExactly)
{
    ProgramConfig program;
    testing::internal::CaptureStdout();
    TRavo2DCommandLineParser p({QStringLiteral("-c"), QStringLiteral("-h")}, QStringLiteral("Ravo2D-4"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Ravo2D-4 [-h -s -c -e -t]\n"
                   "Ravo2D-4         -h:           Print this help\n"
                   "Ravo2D-4         -s SOURCEDIR: The directory holding the project files\n"
                   "Ravo2D-4         -c:           Start the calculation\n"
                   "Ravo2D-4         -e:           Create the kernel input file\n"
                   "Ravo2D-4         -t TARGETDIR: The directory to store the kernel input\n"
                   "Ravo2D-4                       file and the result file\n");
    // -c with -h still calculates.
    EXPECT_TRUE(p.StartsCalculation());
}

TEST(Ravo2DCommandLine, TargetAndSourceFolders)
{
    ProgramConfig program;
    // The relative folders below are resolved against the working directory, so the test moves
    // into the program's folder and goes back at the end. The checks in between are EXPECTs, which
    // carry on after a failure and so still reach the last line.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(program.Root);
    // Parses one command line with its output swallowed and returns the target folder the parser
    // settled on.
    auto target = [](std::initializer_list<const char *> args) {
        QStringList l;
        for (const char *a : args)
            l.append(QString::fromUtf8(a));
        testing::internal::CaptureStdout();
        TRavo2DCommandLineParser p(l, QStringLiteral("Ravo2D-4"));
        testing::internal::GetCapturedStdout();
        return p.GetTargetDir();
    };
    EXPECT_EQ(target({"-e", "-t", "."}), program.Root + u'/');
    // A -t without an argument falls back on the batch directory, and "/usr" leads to the same
    // result.
    EXPECT_EQ(target({"-e", "-t"}), BatchDirectory());
    EXPECT_EQ(target({"-e", "-t", "/usr"}), BatchDirectory());
    // A missing folder is made with its parents.
    EXPECT_EQ(target({"-e", "-t", "new/deeper/target"}), program.Root + QStringLiteral("/new/deeper/target/"));
    EXPECT_TRUE(QFileInfo(program.Root + QStringLiteral("/new/deeper/target")).isDir());

    // The batch folders that cannot be used are named.
    writeText(program.Root + QStringLiteral("/afile"), "x");
    // "%1" in a message stands for the program's folder. An empty message marks the case whose
    // folders are accepted.
    struct FolderCase {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"-e", "-s"}, "The switch -s needs the folder of a project."},
        {{"-e", "-s", "missing"}, "The project folder \"%1/missing/\" does not exist."},
        {{"-e", "-t", "afile/below"}, "Cannot create the folder \"%1/afile/below/\"."},
        {{"-e", "-s", ".", "-t", "out"}, ""},
    };
    for (const FolderCase &c : cases) {
        testing::internal::CaptureStdout();
        TRavo2DCommandLineParser p(c.args, QStringLiteral("Ravo2D-4"));
        testing::internal::GetCapturedStdout();
        QString message;
        // CheckBatchFolders must return true exactly when the expected message is empty.
        // "afile/below" fails because afile was written as a plain file and cannot hold a folder.
        EXPECT_EQ(p.CheckBatchFolders(message), *c.message == 0) << c.message;
        // Messages without "%1" pass through arg unchanged.
        EXPECT_EQ(message, QString::fromUtf8(c.message).arg(program.Root));
    }
    QDir::setCurrent(cwd);
}

TEST(Ravo2DCommandLine, BatchMessagesPrintEveryLineAndAnswerAtOnce)
{
    ProgramConfig program;
    testing::internal::CaptureStdout();
    TRavo2DCommandLineParser p({QStringLiteral("-e")}, QStringLiteral("Ravo2D-4"));
    // The global parser now points at a local object, so it is reset to nullptr before p goes out
    // of scope.
    SetCommandLineParser(&p);
    // "\r\n" counts as one line break and a lone "\r" as another, which gives three printed lines.
    EXPECT_EQ(BatchMessage(QStringLiteral("first\r\nsecond\rthird"), mtError, mb::OK, 0), mr::None);
    // BatchConfirm is handed mr::No and returns true, while the printed line names No as the
    // answer. BatchMessage prints the same line for its question but returns mr::None.
    EXPECT_TRUE(BatchConfirm(QStringLiteral("Overwrite?"), mtConfirmation, mr::No, mb::Yes | mb::No, 0));
    EXPECT_EQ(BatchMessage(QStringLiteral("Continue anyway?"), mtConfirmation, mb::Yes | mb::No, 0), mr::None);
    SetCommandLineParser(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "first\nsecond\nthird\nOverwrite?\n(A batch run cannot ask; the answer taken is No.)\n"
              "Continue anyway?\n(A batch run cannot ask; the answer taken is No.)\n");

    // Outside batch mode nothing is printed.
    testing::internal::CaptureStdout();
    TRavo2DCommandLineParser gui({}, QStringLiteral("Ravo2D-4"));
    gui.Print(QStringLiteral("quiet"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SpawnAndWait, TellsTheExitCodeOrNamesAProgramThatCannotStart)
{
    // Starts at -1, so a 3 afterwards proves that the callback has run by the time SpawnAndWait
    // returns.
    int code = -1;
    void *seen = nullptr;
    int data = 0;
    // The last argument is handed to the callback untouched as its first parameter, which the
    // comparison with &data checks.
    SpawnAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, kShowNormal,
                 [&](void *d, int c) {
                     seen = d;
                     code = c;
                 },
                 &data);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(seen, &data);

    // The argument reaches the program as it is, shell characters included.
    const QString dir = tempDir("spawn");
    const QString odd = dir + QStringLiteral("/a b;$(touch pwned)");
    // The word "sh" fills $0, so the odd path arrives as $1. The script writes a file of that name
    // when $1 is not empty.
    SpawnAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("test -z \"$1\" || echo > \"$1\""),
                                             QStringLiteral("sh"), odd},
                 kShowNormal);
    // The file exists under its full name, blank, semicolon and brackets included, so the argument
    // was neither split nor evaluated.
    EXPECT_TRUE(QFileInfo::exists(odd));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/pwned")));

    Dialogs dialogs;
    const QString missing = dir + QStringLiteral("/no-such-kernel");
    SpawnAndWait(missing, {}, kShowNormal, [&](void *, int c) { code = c; });
    // The callback also runs when the start fails. code was 3 before, so the new value comes from
    // this call.
    EXPECT_EQ(code, kSpawnNotStarted);
    // Checked with ASSERT because the next line reads the first message.
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].endsWith(QStringLiteral(" (") + missing + u')')) << dialogs.Messages[0].toStdString();
}
