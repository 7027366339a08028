// Filer output checked with outside readers (xmllint, Python's zlib), and an
// XML writer killed while it writes.
#include "QtPrinters.h"
#include "TSampleGrid.h"
#include "TFilerStack.h"
#include "TIObj.h"
#include "TPTFiler.h"

#include "runprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace ravo;
using foundationtest::TSampleGrid;

namespace {

// Runs the filer on real files, each test in its own temporary directory. OpenFiler makes a filer
// current for the free functions that follow, so sections, Save, Load and ReadPTs have to sit
// between opening and closing, and sections are read in the order they were written. The first two
// tests compare what was saved with what another reader or a second object gets back. The last one
// starts a separate writer process, kills it repeatedly and reads the target after each kill.
std::string tempDir(const char *tag) { return ravotest::makeTempDir(tag); }

TEST(FilerFiles, XmlPassesXmllintAndReadsBack)
{
    std::string path = tempDir("xmllint") + "/grid.xml";
    auto *g = MakeObj<TSampleGrid>();
    // The interface pointer holds the object for the whole test, while the raw pointer gives
    // access to its fields.
    IPtr<IRavoModule> keep(g);
    g->Count = 3;
    g->Color = 255;
    OpenFiler(QString::fromStdString(path), kFilerXML, kFilerModeWrite, QStringLiteral("Construction"));
    BeginSection(QStringLiteral("Grid"));
    g->Save();
    EndSection();
    CloseFiler();

    auto lint = ravotest::runProcess("/usr/bin/xmllint", {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    auto color = ravotest::runProcess("/usr/bin/xmllint", {"--xpath", "string(//Grid/Color)", path});
    EXPECT_EQ(color.exitCode, 0) << color.err;
    // The colour 255 is stored as text with a dollar sign and six hex digits, not as a decimal
    // number.
    EXPECT_EQ(color.out, "$0000FF\n");  // xmllint ends its output with a line feed

    auto *back = MakeObj<TSampleGrid>();
    IPtr<IRavoModule> keepBack(back);
    OpenFiler(QString::fromStdString(path), kFilerXML, kFilerModeRead);
    // A failed ASSERT leaves the test at once, so the open filer is tied to a scope. On the normal
    // path Close ends the reading before the values are compared.
    TFilerScope scope;
    ASSERT_TRUE(BeginSection(QStringLiteral("Grid")));
    back->Load();
    EndSection();
    scope.Close();
    EXPECT_EQ(back->Count, 3);
    EXPECT_EQ(back->Color, 255);
    EXPECT_TRUE(back->IsEqual(g));
}

TEST(FilerFiles, CompressedIsTheBinaryThroughZlib)
{
    struct Record : TObj {
        // The member initializers run before this body although they stand below it. The
        // registered addresses point into this very object, so a copy would still refer to the
        // original's fields.
        Record()
        {
            RegisterPT(&name, PTKind::String, QStringLiteral("Name"));
            RegisterPT(&values, PTDynArray(PTKind::Double), QStringLiteral("Values"));
            RegisterPT(&flag, PTKind::Boolean, QStringLiteral("Flag"));
        }
        QString name = QStringLiteral("Ziegel \u00e4");
        std::vector<double> values{0.0, 0.5, 1.0, 1e-7};
        bool flag = true;
    } r;
    std::string dir = tempDir("zlib");
    QString plain = QString::fromStdString(dir + "/r.bin");
    QString packed = QString::fromStdString(dir + "/r.z");
    // Both files get the same object saved twice, so the kind of filer is the only difference
    // between them.
    for (auto [path, kind] : {std::pair{plain, kFilerBinary}, std::pair{packed, kFilerCompressed}}) {
        OpenFiler(path, kind, kFilerModeCreate);
        r.Save();
        r.Save();
        CloseFiler();
    }
    // The script writes through sys.stdout.buffer because the result is raw bytes, which a text
    // stream would not pass unchanged. With -c, the file path arrives as sys.argv[1].
    auto py = ravotest::runProcess(
        "/usr/bin/python3",
        {"-c", "import sys, zlib; sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1], 'rb').read()))",
         packed.toStdString()});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::string binary = ravotest::readFile(plain.toStdString());
    // Without a minimum size, two empty results would compare equal and the test would prove
    // nothing.
    EXPECT_GT(binary.size(), 40u);
    EXPECT_EQ(py.out, binary);
}

// Reads the project file that xmlwriter_child writes and checks that it is one
// complete document.
void expectCompleteDocument(const QString &path)
{
    OpenFiler(path, kFilerXML, kFilerModeRead);
    TFilerScope scope;
    std::int32_t cycle = -1, items = -1;
    // An ASSERT in this helper returns only from the helper. The caller goes on, with the failure
    // recorded.
    ASSERT_TRUE(BeginSection(QStringLiteral("Header")));
    ReadPTs({MakePT(&cycle, PTKind::Int32, QStringLiteral("Cycle")), MakePT(&items, PTKind::Int32, QStringLiteral("Items"))});
    EndSection();
    // The start value -1 shows that Cycle was not read. The check comes before the loop because
    // items = -1 would skip all items silently.
    ASSERT_GT(cycle, 0);
    for (std::int32_t i = 0; i < items; ++i) {
        std::int32_t index = -1, itemCycle = -1;
        ASSERT_TRUE(BeginSection(QStringLiteral("Item"))) << i;
        ReadPTs({MakePT(&index, PTKind::Int32, QStringLiteral("Index"), true),
                 MakePT(&itemCycle, PTKind::Int32, QStringLiteral("Cycle"))});
        EndSection();
        ASSERT_EQ(index, i);
        // Each item repeats the cycle of the header, so a file mixed from two writes is found even
        // when its XML is well formed.
        ASSERT_EQ(itemCycle, cycle);
    }
    std::int32_t endCycle = -1;
    // The End section comes last, so a document cut off after its items fails here.
    ASSERT_TRUE(BeginSection(QStringLiteral("End")));
    ReadPTs({MakePT(&endCycle, PTKind::Int32, QStringLiteral("Cycle"))});
    EndSection();
    scope.Close();
    EXPECT_EQ(endCycle, cycle);
}

TEST(FilerFiles, KilledWriterLeavesThePreviousFile)
{
    const std::string dir = tempDir("killxml");
    const std::string target = dir + "/ravo2d.xml";
    const char *items = "10000";
    // The first run ends by itself and leaves a whole document, which gives the rounds below a
    // file to preserve and a size to compare with.
    auto first = ravotest::runProcess(XMLWRITER_CHILD, {target, items, "--once"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    expectCompleteDocument(QString::fromStdString(target));

    // The fixed seed gives the same sequence of waiting times in every run, though the moment of
    // each kill still depends on the machine.
    std::mt19937 rng(12345);
    int killedWhileWriting = 0;
    for (int round = 0; round < 6; ++round) {
        // Leftovers of earlier kills would look like a write in progress.
        for (const QFileInfo &f : QDir(QString::fromStdString(dir)).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.fileName() != QStringLiteral("ravo2d.xml"))
                QFile::remove(f.filePath());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int devnull = ::open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            // On success execl does not return. If it fails, _exit ends the child without running
            // the exit handlers or flushing the buffers copied from the test process.
            execl(XMLWRITER_CHILD, XMLWRITER_CHILD, target.c_str(), items, static_cast<char *>(nullptr));
            _exit(127);
        }
        // Kill as soon as new content is being written (a growing file beside
        // the target, or the target itself changing size), or after a random
        // time when that is not seen.
        const qint64 oldSize = QFileInfo(QString::fromStdString(target)).size();
        // The wait lasts between 200 and 3199 milliseconds.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200 + rng() % 3000);
        bool writing = false;
        while (!writing && std::chrono::steady_clock::now() < deadline) {
            // Hidden files are listed too, so a temporary file whose name starts with a dot is
            // seen. The loop polls without sleeping, since a write may be short. For a target of
            // 1000 bytes, a size below 500 counts as writing.
            for (const QFileInfo &f : QDir(QString::fromStdString(dir)).entryInfoList(QDir::Files | QDir::Hidden))
                if (f.fileName() == QStringLiteral("ravo2d.xml") ? f.size() < oldSize / 2 : f.size() > 0)
                    writing = true;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting makes sure the writer is gone before the target is read, and it collects the
        // exit status. A child that ended normally, also one whose execl failed, does not pass the
        // next check.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
        killedWhileWriting += writing ? 1 : 0;
        expectCompleteDocument(QString::fromStdString(target));
    }
    // If all six kills fell between writes, the intact files would say nothing about an
    // interrupted one.
    EXPECT_GT(killedWhileWriting, 0) << "no kill fell into a write";
}

} // namespace
