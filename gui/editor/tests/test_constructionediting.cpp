// The construction editor's decisions without a window: status line, the
// script's keys, rectangle names and lines, snapping, tidy source
// coordinates and script files.
#include "ConstructionEditing.h"
#include "Exceptions.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TConstructionDocument.h"
#include "TEdge.h"
#include "TGrid1D.h"
#include "TIMaterial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

using namespace ravo;

namespace {

QString scriptOf(const QString &lines) { return DefaultConstructionScript() + QStringLiteral("\r\n") + lines; }

} // namespace

TEST(ConstructionStatusLine, AnErrorStaysUntilItsSenderOrASecondMessageOfAnother)
{
    TStatusLine status;
    EXPECT_TRUE(status.Show("Ready", 0, ssender::Ready));
    // Over a plain message an error of any sender shows.
    status.Show("Stack underflow", 2, ssender::Interpreter);
    EXPECT_EQ(status.Level(), 2);
    // Another sender's error only takes over the sender ...
    EXPECT_FALSE(status.Show("Invalid Value", 2, ssender::GridInput));
    EXPECT_EQ(status.Text(), QString("Stack underflow"));
    EXPECT_EQ(status.LastSender(), ssender::GridInput);
    // ... and its next message replaces the error.
    status.Show("Invalid Value", 2, ssender::GridInput);
    EXPECT_EQ(status.Text(), QString("Invalid Value"));
    // Below an error the same holds for plain messages.
    status.Show("Ready", 0, ssender::Ready);
    EXPECT_EQ(status.Text(), QString("Invalid Value"));
    status.Show("Ready", 0, ssender::Ready);
    EXPECT_EQ(status.Text(), QString("Ready"));
    EXPECT_EQ(status.Level(), 0);
    // A run starts at level 0 unless the grid spoke last.
    status.Show("Grid warning", 1, ssender::GridStatus);
    status.BeginRun();
    EXPECT_EQ(status.Level(), 1);
    status.Show("w", 2, ssender::Interpreter);
    status.BeginRun();
    EXPECT_EQ(status.Level(), 0);
    EXPECT_TRUE(status.Show("Ready", 0, ssender::Ready));
}

TEST(ConstructionScriptKeys, AThirdDecimalIsRefused)
{
    struct Case {
        const char *text;
        int caret, selLength, selEnd;
        bool refused;
    };
    const Case cases[] = {
        {"20.55 mm", 5, 0, 5, true},     // behind two decimals
        {"20.55 mm", 4, 0, 4, true},     // between them
        {"20.55 mm", 3, 0, 3, true},     // right after the point
        {"20.55 mm", 2, 0, 2, false},    // in front of the point
        {"20.55 mm", 1, 0, 1, false},
        {"20.5 mm", 4, 0, 4, false},     // the second decimal
        {"20.55 mm", 4, 1, 5, false},    // replaces a decimal
        {"20.55 mm", 5, 2, 5, false},    // replaces both
        {"x 1.25", 6, 0, 6, true},       // word after a blank
        {"x 125", 5, 0, 5, false},       // no point
        {"(a.bc) r", 6, 0, 6, false},    // no number
        {"1.25\n3", 6, 0, 6, false},     // the next line's word
    };
    for (const Case &c : cases)
        EXPECT_EQ(RefusesThirdDecimal(QString::fromUtf8(c.text), c.caret, c.selLength, c.selEnd), c.refused)
            << c.text << " at " << c.caret;
}

TEST(ConstructionScriptKeys, TabWalksTheValuesAfterTheHeader)
{
    // Values before position 250 are never chosen.
    const QString head = QString(245, u' ') + QStringLiteral("7 mm\n");
    const QString text = head + QStringLiteral("20 mm 10.5 mm 0 mm 0 mm (wall) r stroke");
    const int at20 = static_cast<int>(head.size());
    const auto next = [&](int start, int end, bool back) { return NextScriptValue(text, start, end, back); };
    ASSERT_TRUE(next(0, 0, false));
    EXPECT_EQ(*next(0, 0, false), (TTextRange{at20, 2}));
    EXPECT_EQ(*next(at20, at20 + 2, false), (TTextRange{at20 + 6, 4}));
    const TTextRange name{static_cast<int>(text.indexOf("wall")), 4};
    EXPECT_EQ(*next(at20 + 23, at20 + 24, false), name);  // the inside of the parentheses
    EXPECT_EQ(*next(name.Start, name.Start + 4, false), (TTextRange{at20, 2}));  // wraps
    // Backwards, and wrapping from the first value to the last.
    EXPECT_EQ(*next(name.Start, name.Start + 4, true), (TTextRange{at20 + 19, 1}));
    EXPECT_EQ(*next(at20, at20 + 2, true), name);
    EXPECT_FALSE(NextScriptValue(QStringLiteral("1 2 3"), 0, 0, false));
}

TEST(ConstructionDrawnRectangles, NamesAndLines)
{
    TTestCache env;
    InstallMaterialFactory();
    TConstructionDocument doc;
    EXPECT_EQ(NextRectName(doc.Path()), QString("r1"));
    doc.Script = scriptOf("10 mm 10 mm 0 mm 0 mm (r1) r stroke\r\n10 mm 10 mm 10 mm 0 mm (r3) r stroke");
    doc.RunScript();
    ASSERT_EQ(doc.Path().GetPolyCount(), 2);
    EXPECT_EQ(NextRectName(doc.Path()), QString("r2"));
    doc.Script = scriptOf("10 mm 10 mm 0 mm 0 mm (r2) r stroke\r\n10 mm 10 mm 10 mm 0 mm (r1) r stroke");
    doc.RunScript();
    EXPECT_EQ(NextRectName(doc.Path()), QString("r3"));

    EXPECT_EQ(FormatRectangleLine(FRect(-5, 10, 15, 2.5), "r7", 0), QString("20 mm 8 mm -5 mm 2 mm (r7) r stroke"));
    EXPECT_EQ(FormatRectangleLine(FRect(0.125, 10, 15, 2.5), "a", 2),
              QString("14.88 mm 7.50 mm 0.12 mm 2.50 mm (a) r stroke"));  // half to even
}

TEST(ConstructionSnapping, GeometryAndSurfacePages)
{
    TTestCache env;
    InstallMaterialFactory();
    TConstructionDocument doc;
    doc.Script = scriptOf("20 mm 10 mm 0 mm 0 mm (r1) r stroke");
    doc.RunScript();
    const TEdgeList &edges = doc.Path().BoundaryEdges;
    ASSERT_GT(edges.Count(), 0);
    EXPECT_DOUBLE_EQ(SnapTolerance(4, -4), 0.625);

    // Geometry page: both coordinates near edge starts snap.
    TFPoint p = FPoint(19.7, 10.4);
    unsigned flags = 0;
    int edge = -1;
    EXPECT_TRUE(SnapToEdges(edges, p, edge, flags, 0.5, false));
    EXPECT_EQ(p, FPoint(20, 10));
    EXPECT_EQ(flags, mf::XSnapped | mf::YSnapped);
    // One axis only.
    p = FPoint(5, 9.8);
    flags = 0;
    EXPECT_TRUE(SnapToEdges(edges, p, edge, flags, 0.5, false));
    EXPECT_EQ(p, FPoint(5, 10));
    EXPECT_EQ(flags, mf::YSnapped);
    // Far from every edge coordinate.
    p = FPoint(7, 3);
    flags = 0;
    EXPECT_FALSE(SnapToEdges(edges, p, edge, flags, 0.5, false));
    EXPECT_EQ(flags, 0u);

    // Surface pages: the point on the top edge picks it.
    p = FPoint(7, 10.3);
    flags = 0;
    edge = -1;
    EXPECT_FALSE(SnapToEdges(edges, p, edge, flags, 0.5, true));
    ASSERT_GE(edge, 0);
    const TFLine &line = edges.Edge(edge)->Line;
    EXPECT_DOUBLE_EQ(line.P1.Y, 10);
    EXPECT_DOUBLE_EQ(line.P2.Y, 10);
    EXPECT_EQ(flags, mf::YSnapped);
}

TEST(ConstructionScriptFiles, SavedFileRunsInGhostscriptAndReadsBack)
{
    TTestCache env;
    const QString file = env.Root + "/wall.ps";
    const QString script = DefaultConstructionScript() + "\r\n20 mm 10 mm 0 mm 0 mm (r1) r stroke";
    SaveScriptFile(file, script);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%!PS-Adobe-2.0"));
    EXPECT_TRUE(bytes.endsWith("showpage\r\n"));
    EXPECT_TRUE(bytes.contains("(r1) r stroke\r\n"));
    const auto gs = ravotest::runProcess(GS_PATH, {"-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=nullpage",
                                                file.toStdString()});
    EXPECT_EQ(gs.exitCode, 0) << gs.out;

    const TScriptFile read = LoadScriptFile(file);
    EXPECT_TRUE(read.OwnCreator()) << read.Creator.toStdString();
    EXPECT_TRUE(read.Text.contains("20 mm 10 mm 0 mm 0 mm (r1) r stroke"));
    EXPECT_FALSE(read.Text.contains("showpage"));
    EXPECT_FALSE(read.Text.contains("%%Creator"));
    // Without the prolog, so that the text runs as it was saved.
    EXPECT_TRUE(read.Text.startsWith("/r{%")) << read.Text.toStdString();
    InstallMaterialFactory();
    TConstructionDocument doc;
    doc.Script = read.Text;
    doc.RunScript();
    EXPECT_EQ(doc.Path().GetPolyCount(), 1);

    // A file of another program.
    const QString foreign = env.Root + "/foreign.ps";
    QFile g(foreign);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("%!PS\n%%Creator: Other CAD\n1 mm 1 mm 0 mm 0 mm (x) r stroke\nshowpage\n");
    g.close();
    EXPECT_FALSE(LoadScriptFile(foreign).OwnCreator());
    EXPECT_THROW(LoadScriptFile(env.Root + "/missing.ps"), EFileError);
}

TEST(ConstructionScriptFiles, AFailedSaveKeepsTheOldFileAndNamesIt)
{
    TTestCache env;
    const QString file = env.Root + "/wall.ps";
    SaveScriptFile(file, "1 mm 1 mm 0 mm 0 mm (old) r stroke");
    // Files may not grow beyond 2000 bytes while the larger script is saved
    // (this holds for every user, unlike a read-only folder).
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        SaveScriptFile(file, QString(5000, u'%'));
    } catch (const EFileError &e) {
        message = e.Message();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("(old)"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(env.Root).entryList({"wall*"}, QDir::Files), QStringList{"wall.ps"});
}

TEST(ConstructionScriptText, HeaderCommentsAndTrailingLines)
{
    EXPECT_EQ(RemoveTrailingEmptyLine("a\r\nb\r\n\r\n  "), QString("a\r\nb"));
    EXPECT_EQ(RemoveTrailingEmptyLine(""), QString(""));
    const QString english = "/mm{1 mul}def%Macro for dimension mm";
    EXPECT_TRUE(TranslateHeaderComments(english).startsWith("/mm{1 mul}def%"));
}

TEST(ConstructionSourceCoordinates, FewestDecimalsThatStayInTheCell)
{
    // Nodes every millimetre from 0 to 10, and every 0.01 mm from 0 to 0.1.
    const auto grid = [](double width) {
        IPtr<TGrid1D> g(MakeObj<TGrid1D>());
        g->SetLayerCount(2);
        g->SetLayerWidth(0, width);
        g->SetMode(gm::Manual);
        g->Update();
        return g;
    };
    IPtr<TGrid1D> mm = grid(10), fine = grid(0.1);
    struct Case {
        TGrid1D *grid;
        const char *value;
        bool isEnd;
        double start;
        const char *nice;
    };
    const Case cases[] = {
        {mm.get(), "2.25", false, 0, "2.3"},
        {mm.get(), "6.75", true, 2.3, "6.7"},
        {mm.get(), "3", false, 0, "3.0"},       // on a node: the next cell
        {fine.get(), "0.0234", false, 0, "0.03"},
        {fine.get(), "0.0766", true, 0.03, "0.07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NiceCoordinate(*c.grid, c.value, c.isEnd, c.start), QString(c.nice)) << c.value;
}
