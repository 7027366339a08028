// File edits: where the dialog opens, what a choice does, and the outside
// editor started on a file whose name holds shell characters.
#include "MessageDialogs.h"
#include "RunOnFile.h"
#include "TSelectEditFileEdit.h"
#include "TSelectFileEdit.h"
#include "WidgetTestSupport.h"
#include "runprocess.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace ravo;
using namespace widgettest;

namespace {

// The folder stays on disk until the caller removes it, which the tests here do with
// removeRecursively.
QString makeDir(const char *tag)
{
    return QString::fromStdString(ravotest::makeTempDir(tag));
}

// Opening for writing creates the file, or empties one that exists, and the destructor closes it.
// A failed ASSERT leaves only this helper; the calling test goes on.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Answers the next file dialog: records the folder it opened in and either
// chooses a file or cancels.  The answer is given again at every tick while
// the dialog stays open (a busy machine may show it before its name field
// takes the text).
class DialogAnswer {
public:
    // Create it before the click that opens the dialog: the click does not return while the modal
    // dialog runs, so only this timer, firing inside the dialog's own event loop, can answer. An
    // empty name means cancel.
    explicit DialogAnswer(QString choose = {}) : Choose_(std::move(choose))
    {
        Timer_.setInterval(10);
        QObject::connect(&Timer_, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Only the first sight of the dialog is recorded, since text typed at a later tick
            // could already have changed what it shows.
            if (!Seen_) {
                Seen_ = true;
                OpenedIn = dialog->directory().absolutePath();
                Title = dialog->windowTitle();
                Filter = dialog->selectedNameFilter();
            }
            if (Choose_.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed into the name field, as a user does: selectFile leaves a
            // focused field alone.
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(Choose_);
            // QFileDialog declares accept protected while QDialog has it public. The call is
            // virtual, so the file dialog's own accept still runs.
            static_cast<QDialog *>(dialog)->accept();
        });
        Timer_.start();
    }

    QString OpenedIn;
    QString Title;
    QString Filter;

private:
    QString Choose_;
    QTimer Timer_;
    bool Seen_ = false;
};

} // namespace

// The text holds pairs of label and masks divided by "|". Several masks of one pair are divided by
// ";" and must come out divided by blanks, the form Qt expects. An empty text gives no filter at
// all, not one blank filter.
TEST(SelectFileEdit, FilterTextBecomesNameFilters)
{
    EXPECT_EQ(NameFiltersOf(QStringLiteral("MDB|*.mdb|All|*.*")),
              (QStringList{QStringLiteral("MDB (*.mdb)"), QStringLiteral("All (*.*)")}));
    EXPECT_EQ(NameFiltersOf(QStringLiteral("Climate|*.kli;*.wet")), QStringList{QStringLiteral("Climate (*.kli *.wet)")});
    EXPECT_TRUE(NameFiltersOf(QString()).isEmpty());
}

TEST(SelectFileEdit, DialogOpensInInitialDirWhenEmptyElseInTheTextsFolder)
{
    QString initial = makeDir("initial");
    QString other = makeDir("other");
    touch(other + "/data.mdb");
    TSelectFileEdit edit;
    edit.resize(200, 24);
    edit.SetInitialDir(initial);
    // DialogAnswer needs Qt's own dialog: a native one would not have the "fileNameEdit" child it
    // types into.
    edit.SetOptions(QFileDialog::DontUseNativeDialog);
    edit.SetFilter(QStringLiteral("MDB|*.mdb|All|*.*"));
    // The filter index counts from 1, so 2 is the second pair, "All (*.*)".
    edit.SetFilterIndex(2);
    edit.SetTitle(QStringLiteral("Source"));
    int selected = 0;
    edit.SetOnSelected([&](TSelectFileEdit *) { ++selected; });
    {
        DialogAnswer cancel;
        // By the time this returns, the dialog has been opened, recorded and cancelled, so the
        // checks below need no waiting.
        QTest::mouseClick(edit.SelectButton(), Qt::LeftButton);
        EXPECT_EQ(cancel.OpenedIn, initial);
        EXPECT_EQ(cancel.Title, QStringLiteral("Source"));
        EXPECT_EQ(cancel.Filter, QStringLiteral("All (*.*)"));
    }
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(selected, 0);

    edit.setText(other + "/data.mdb");
    {
        DialogAnswer cancel;
        QTest::mouseClick(edit.SelectButton(), Qt::LeftButton);
        EXPECT_EQ(cancel.OpenedIn, other);
    }
    EXPECT_EQ(selected, 0);

    // With the text gone the initial folder counts again, even though the last dialog opened in
    // the other one.
    edit.clear();
    {
        DialogAnswer choose(other + "/data.mdb");
        QTest::mouseClick(edit.SelectButton(), Qt::LeftButton);
        EXPECT_EQ(choose.OpenedIn, initial);
    }
    EXPECT_EQ(edit.text(), other + "/data.mdb");
    EXPECT_EQ(selected, 1);
    QDir(initial).removeRecursively();
    QDir(other).removeRecursively();
}

// keyClick sends a press and a release. The five typed characters release their keys too, yet only
// Enter may raise the event.
TEST(SelectFileEdit, ReleasingEnterRaisesOnSelected)
{
    TSelectFileEdit edit;
    int selected = 0;
    edit.SetOnSelected([&](TSelectFileEdit *) { ++selected; });
    QTest::keyClicks(&edit, QStringLiteral("a.txt"));
    EXPECT_EQ(selected, 0);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(selected, 1);
}

TEST(SelectFileEdit, ButtonsSitAtTheRightEdge)
{
    TSelectEditFileEdit edit;
    edit.resize(200, 24);
    edit.show();
    EXPECT_EQ(edit.SelectButton()->objectName(), QStringLiteral("btnSelectFile"));
    EXPECT_EQ(edit.EditButton()->objectName(), QStringLiteral("btnSelectEditFile"));
    EXPECT_EQ(edit.SelectButton()->text(), QStringLiteral("..."));
    // The edit is 200 wide, so its last pixel column is 199. QRect::right() is the last column
    // inside the rectangle, hence the + 1 below for buttons that touch without a gap.
    EXPECT_LE(edit.EditButton()->geometry().right(), 199);
    EXPECT_EQ(edit.SelectButton()->geometry().right() + 1, edit.EditButton()->geometry().left());
    EXPECT_EQ(edit.SelectButton()->size(), edit.EditButton()->size());
}

namespace {

// A recording "xdg-open" first on PATH: it writes its argument count and its
// arguments (each ended by a NUL) and then waits until the test lets it end.
class RecordingOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeDir("opener");
        QDir(dir).mkdir(QStringLiteral("bin"));
        QString script = dir + "/bin/xdg-open";
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // arg replaces only the %1 marks and leaves the shell's %s alone. The order of the writes
        // matters: args comes after pid and count, so a test that sees args filled can read the
        // other two at once.
        f.write(QStringLiteral("#!/bin/sh\n"
                               "printf '%s' \"$$\" > '%1/pid'\n"
                               "printf '%s' \"$#\" > '%1/count'\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1/args'\n"
                               "while [ ! -e '%1/release' ]; do sleep 0.02; done\n")
                    .arg(dir)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        // The bin folder goes in front so that its xdg-open is found first. The old value stays
        // behind it because the script itself needs sleep.
        qputenv("PATH", (dir + "/bin:").toUtf8() + oldPath);
    }

    // PATH belongs to the whole process, so it is put back for the tests that follow. The release
    // file lets a script that still waits leave its loop.
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        touch(dir + "/release");
        QDir(dir).removeRecursively();
    }

    // A file not yet written reads as an empty string, which lets the tests poll with waitFor
    // before the script has got that far.
    QString read(const QString &name)
    {
        QFile f(dir + "/" + name);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    QString dir;
    QByteArray oldPath;
};

} // namespace

TEST_F(RecordingOpener, FileReachesTheOpenerAsOneArgumentAndRunsNothing)
{
    QString work = dir + "/work";
    QDir(dir).mkdir(QStringLiteral("work"));
    // A shell given this name unquoted would split it at the blanks, and even inside double quotes
    // the quote and semicolon would end the argument and run "touch x".
    QString file = work + QStringLiteral("/a b\"; touch x");
    touch(file);
    TSelectEditFileEdit edit;
    edit.resize(200, 24);
    edit.SetOnFileEdit([&](TSelectEditFileEdit *, QString &name) { name = file; });
    int finished = 0;
    edit.SetOnFileEditFinished([&](TSelectEditFileEdit *) { ++finished; });

    QTest::mouseClick(edit.EditButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !read(QStringLiteral("args")).isEmpty(); }));
    EXPECT_EQ(read(QStringLiteral("count")), QStringLiteral("1"));
    // The script ends each argument with a NUL, so one undivided argument reads as the name and
    // exactly one NUL.
    EXPECT_EQ(read(QStringLiteral("args")), file + QChar(0));
    // The script still waits for the release file, so this is the state during editing: the button
    // is off and a second editor cannot be started by a click.
    EXPECT_TRUE(edit.EditorRunning());
    EXPECT_FALSE(edit.EditButton()->isEnabled());
    EXPECT_EQ(finished, 0);

    touch(dir + "/release");
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_FALSE(edit.EditorRunning());
    EXPECT_TRUE(edit.EditButton()->isEnabled());
    // These are the folders in which a stray "touch x" would most likely have left its file: the
    // edited file's, the one above it and the current one.
    for (const QString &folder : {work, dir, QDir::currentPath()})
        EXPECT_FALSE(QFileInfo::exists(folder + "/x")) << folder.toStdString();
}

TEST_F(RecordingOpener, DestroyingTheEditStopsTheRunningEditor)
{
    QString file = dir + "/notes.txt";
    touch(file);
    // Made with new because the test has to destroy it while the editor runs.
    auto *edit = new TSelectEditFileEdit;
    edit->SetOnFileEdit([&](TSelectEditFileEdit *, QString &name) { name = file; });
    bool finished = false;
    edit->SetOnFileEditFinished([&](TSelectEditFileEdit *) { finished = true; });
    edit->EditFile();
    ASSERT_TRUE(waitFor([&] { return !read(QStringLiteral("pid")).isEmpty(); }));
    pid_t pid = read(QStringLiteral("pid")).toInt();
    // toInt gives 0 for text that is no number, and kill with 0 would address the test's own
    // process group.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only asks whether the process exists. An ended child that nobody
    // has waited for still exists, so after the delete the destructor must have both stopped the
    // editor and collected it.
    EXPECT_EQ(::kill(pid, 0), 0);
    delete edit;
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_FALSE(finished);
}

// Two ways to have no file: no handler is set, or the handler leaves the name empty. The count
// file then never appears and reads as empty.
TEST_F(RecordingOpener, NoHandlerOrNoFileStartsNothing)
{
    TSelectEditFileEdit edit;
    edit.EditFile();
    edit.SetOnFileEdit([](TSelectEditFileEdit *, QString &name) { name.clear(); });
    edit.EditFile();
    EXPECT_FALSE(edit.EditorRunning());
    EXPECT_TRUE(read(QStringLiteral("count")).isEmpty());
}

TEST(SelectEditFileEdit, AProgramThatCannotStartIsReportedWithTheFile)
{
    QStringList messages;
    // The replacement keeps a real message box from blocking the test. It refers to a local list,
    // so it is taken out again before the first ASSERT that could leave the function.
    SetMsgDlgProc([&](const QString &text, int, std::uint16_t, int) {
        messages << text;
        return mr::OK;
    });
    TSelectEditFileEdit edit;
    edit.SetEditProgram(QStringLiteral("/nonexistent/editor"));
    edit.SetOnFileEdit([](TSelectEditFileEdit *, QString &name) { name = QStringLiteral("/tmp/some file.txt"); });
    int finished = 0;
    edit.SetOnFileEditFinished([&](TSelectEditFileEdit *) { ++finished; });
    edit.EditFile();
    SetMsgDlgProc({});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/tmp/some file.txt")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/nonexistent/editor")));
    EXPECT_FALSE(edit.EditorRunning());
    EXPECT_TRUE(edit.EditButton()->isEnabled());
    // An editor that never started has not finished either, so only the message tells of the
    // failure.
    EXPECT_EQ(finished, 0);
}

TEST(SelectEditFileEdit, ReplacedStarterSeesProgramAndFile)
{
    QString program, file;
    // Returning true claims success although the process was never started, so the edit must
    // notice by itself that nothing is running.
    SetRunOnFileProc([&](QProcess &, const QString &p, const QString &f, QString &) {
        program = p;
        file = f;
        return true;
    });
    TSelectEditFileEdit edit;
    edit.SetOnFileEdit([](TSelectEditFileEdit *, QString &name) { name = QStringLiteral("/data/x.txt"); });
    int finished = 0;
    edit.SetOnFileEditFinished([&](TSelectEditFileEdit *) { ++finished; });
    edit.EditFile();
    SetRunOnFileProc({});
    // No program was set on this edit, so this is its default.
    EXPECT_EQ(program, QStringLiteral("xdg-open"));
    EXPECT_EQ(file, QStringLiteral("/data/x.txt"));
    // It started nothing: the edit is free again.
    EXPECT_TRUE(waitFor([&] { return finished == 1; }));
}
