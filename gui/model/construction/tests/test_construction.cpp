// A construction from its script: the dialect of the lexer and its messages,
// polygons and edges of the path with the reuse of their materials and
// surfaces across runs, grid layers, sources, and the construction saved
// into a project file with its material files.
#include "FakeGridGenerator.h"
#include "MessageDialogs.h"
#include "MessageOf.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TCFDOuterFace.h"
#include "TConstructionDocument.h"
#include "TFilerStack.h"
#include "TIMaterial.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>

using namespace ravo;

namespace {

QString script(std::initializer_list<const char *> lines)
{
    QString text = DefaultConstructionScript();
    for (const char *line : lines)
        text += QStringLiteral("\r\n") + QString::fromUtf8(line);
    return text;
}

IPtr<IMaterialProperties> material(const char *name)
{
    IPtr<IMaterialProperties> m;
    CreateMaterial(m);
    m->SetName(QString::fromUtf8(name));
    m->SetBulkDensity(QStringLiteral("1800"));
    m->SetPorosity(QStringLiteral("0.3"));
    m->SetValid(true);
    return m;
}

void assign(TConstruction_Path &path, int polygon, IMaterialProperties *m)
{
    path.GetMaterial(polygon)->SetXMaterial(m);
    path.GetMaterial(polygon)->SetYMaterial(m);
}

// The edge of the list with these end points (either order), or nullptr.
TEdge *edgeAt(TEdgeList &list, TFPoint a, TFPoint b)
{
    const int i = list.IndexOf(TFLine{QStringLiteral("\x01"), a, b});
    return i >= 0 ? list.Edge(i) : nullptr;
}

// The caption of the polygon's materials (a material the user made carries
// no "*" here).
QString materialName(TConstruction_Path &path, int polygon)
{
    return path.GetMaterial(polygon)->GetCaption().remove(u'*');
}

// The document's construction written into, or read from, a project file of
// the XML encoding.
void saveProject(TConstructionDocument &doc, const QString &file)
{
    OpenFiler(file, kFilerXML, kFilerModeWrite, QStringLiteral("Project"));
    TFilerScope scope;
    doc.Save();
    scope.Close();
}

void loadProject(TConstructionDocument &doc, const QString &file)
{
    OpenFiler(file, kFilerXML, kFilerModeRead);
    TFilerScope scope;
    doc.Load();
    scope.Close();
}

class Construction : public testing::Test {
protected:
    void SetUp() override
    {
        InstallMaterialFactory();
        Doc.OnStatus = [this](const QString &text, int level) { Status.push_back({text, level}); };
    }

    // Runs the script; the message of an exception that ends it, else "".
    QString run(const QString &text)
    {
        Doc.Script = text;
        Status.clear();
        return MessageOf([this] { Doc.RunScript(); }).replace(QStringLiteral("<no exception>"), QString());
    }

    TConstruction_Path &path() { return Doc.Path(); }

    TTestCache Env;
    TConstructionDocument Doc;
    std::vector<std::pair<QString, int>> Status;
};

// The language alone, without a message sink: every refusal raises.
struct TBareLexer {
    TConstruction_Path Path;
    TConstruction_Lexer Lexer{&Path};
    TPSParser Parser{&Lexer, 0};
    QString run(const char *text)
    {
        return MessageOf([&] { Parser.Execute(QByteArray(text)); });
    }
};

} // namespace

TEST_F(Construction, TwoRectanglesGiveTheirEdgesAndLayers)
{
    ASSERT_EQ(run(script({"100 mm 200 mm 0 mm 0 mm (a) r stroke", "50 mm 200 mm 100 mm 0 mm (b) r stroke"})),
              QString());
    EXPECT_EQ(Status, (std::vector<std::pair<QString, int>>{{QStringLiteral("Ready"), 0}}));
    ASSERT_EQ(path().GetPolyCount(), 2);
    EXPECT_EQ(path().GetPoly(1)->Points, (TFPoints{{100, 0}, {100, 200}, {150, 200}, {150, 0}}));
    EXPECT_EQ(path().GetPoly(0)->Color, 0);  // the header's colour
    EXPECT_EQ(path().BoundaryEdges.Count(), 6);
    ASSERT_EQ(path().InnerEdges.Count(), 1);
    const TEdge &inner = *path().InnerEdges.Edge(0);
    EXPECT_EQ(inner.Line.P1, FPoint(100, 0));
    EXPECT_EQ(inner.Line.P2, FPoint(100, 200));
    // The shared corners carry the names of both polygons' vertices.
    EXPECT_EQ(inner.ID, QString("0@b=3@a,1@b=2@a"));
    ASSERT_NE(edgeAt(path().BoundaryEdges, FPoint(0, 0), FPoint(100, 0)), nullptr);
    EXPECT_EQ(edgeAt(path().BoundaryEdges, FPoint(0, 0), FPoint(100, 0))->ID, QString("0@a,0@b=3@a"));
    EXPECT_EQ(path().Grid->GetEdges()->GetCount(), 6);

    path().Grid->XGrid->SetMode(gm::Manual);
    path().Grid->YGrid->SetMode(gm::Manual);
    TGrid2D *grid = path().UpdateGrid();
    EXPECT_EQ(grid->XGrid->NLayer, 4);
    EXPECT_EQ(grid->XGrid->LayerWidths(), (std::vector<double>{100, 50}));
    EXPECT_EQ(grid->YGrid->NLayer, 2);
    EXPECT_EQ(grid->YGrid->LayerWidths(), (std::vector<double>{200}));
    EXPECT_EQ(grid->XGrid->GetNode(grid->XGrid->GetTotalElements()), 150);

    // A point on the common side lies in the polygon made first.
    EXPECT_EQ(path().PolyIndexAt(100, 50), 0);
    EXPECT_EQ(path().CurrentPolygon, 0);
    EXPECT_EQ(path().PolyIndexAt(150, 200), 1);
    EXPECT_EQ(path().PolyIndexAt(151, 50), -1);
    EXPECT_EQ(path().CurrentPolygon, -1);
}

TEST_F(Construction, ErrorsStopTheRunUnlessTheProjectIsLoading)
{
    const QString text = script({"100 mm 200 mm 0 mm 0 mm (a) r stroke", "10 10 lineto",
                                 "50 mm 200 mm 100 mm 0 mm (b) r stroke"});
    EXPECT_EQ(run(text), QString("Operation aborted"));  // the silent abort
    EXPECT_EQ(path().GetPolyCount(), 1);
    EXPECT_EQ(path().BoundaryEdges.Count(), 4);  // the edges of what was made
    ASSERT_EQ(Doc.Messages().size(), 1u);
    EXPECT_EQ(Doc.Messages()[0].Text, QString("Command \"lineto\" is not suppurted. Use \"rlineto\" instead."));
    EXPECT_EQ(Doc.StatusLevel(), psmError);

    Doc.Loading = true;
    EXPECT_EQ(run(text), QString());
    EXPECT_EQ(path().GetPolyCount(), 2);
    EXPECT_EQ(Doc.StatusLevel(), psmError);
    EXPECT_EQ(Status.size(), 1u);  // no "Ready" after an error
    EXPECT_EQ(PSMessageHook, nullptr);  // the sink is the document's only while it runs

    // A script of only the header: no polygon, no message.
    Doc.Loading = false;
    EXPECT_EQ(run(script({})), QString());
    EXPECT_EQ(path().GetPolyCount(), 0);
    EXPECT_TRUE(Doc.Messages().empty());
}

TEST_F(Construction, TheDialectAllowsAxisParallelPathsOnly)
{
    struct Case {
        const char *text;
        int points;       // points of the path afterwards
        const char *message;  // "" for none
    } cases[] = {
        {"0 0 moveto 0 10 rlineto 10 0 rlineto", 3, ""},
        {"0 0 moveto 10 10 rlineto", 1,
         "Currently Ravo can only handle rectangular grids. The product \"rline.x*rline.y\" has to be 0 therefore"},
        {"0 0 moveto 0.00001 0.00001 rlineto", 2, ""},
        {"10 10 moveto 20 30 moveto", 2, ""},
        {"90 rotate -180 rotate 270.2 rotate 89.6 rotate 0 0 moveto", 1, ""},
        {"45 rotate", 0, "The angle has to be a multiple of 90°"},
        {"135.4 rotate", 0, "The angle has to be a multiple of 90°"},
        {"0 0 moveto 0 10 rlineto 10 0 rlineto 0 -10 rlineto -9.94 0 rlineto 0 0.06 rlineto closepath", 6,
         "Currently Ravo can only handle rectangular grids. Can not close current path therefore (line 1)"},
    };
    for (const Case &c : cases) {
        Doc.Loading = true;  // messages noted, the run goes on
        run(QString::fromUtf8(c.text));
        EXPECT_EQ(static_cast<int>(path().Points.size()), c.points) << c.text;
        const QString message = Doc.Messages().empty() ? QString() : Doc.Messages()[0].Text;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.text;
    }
    // A closing point 0.04 off is snapped onto the first point.
    run(QStringLiteral("0 0 moveto 0 10 rlineto 10 0 rlineto 0 -10 rlineto -9.96 0 rlineto 0 0.04 rlineto closepath"));
    EXPECT_TRUE(Doc.Messages().empty());
    EXPECT_EQ(path().Points.back(), FPoint(0, 0));

    // Without a sink each refusal raises its exception, its text in lines.
    TBareLexer bare;
    EXPECT_EQ(bare.run("1 2 lineto"), QString("Command \"lineto\" is not suppurted.\rUse \"rlineto\" instead."));
    EXPECT_EQ(bare.run("0 0 moveto 1 1 rlineto"),
              QString("Currently Ravo can only handle rectangular grids\rThe product \"rline.x*rline.y\" has to be 0 "
                      "therefore"));
    EXPECT_EQ(bare.run("30 rotate"), QString("The angle has to be a multiple of 90°"));
    EXPECT_THROW(bare.Parser.Execute("1 2 lineto"), ECmdUnsupported);
    EXPECT_THROW(bare.Parser.Execute("0 0 moveto 1 1 rlineto"), ENotRectangular);
    EXPECT_THROW(bare.Parser.Execute("0 0 moveto 0 9 rlineto 9 0 rlineto 1 -8 rlineto closepath"), ENotRectangular);
}

TEST_F(Construction, ClosingKeepsThinLayersAndSnapsOnlyASlantedClosingSide)
{
    struct Case {
        QString text;
        TFPoints points;      // of the path after closepath
        const char *message;  // "" for none
    } cases[] = {
        // Thin layers of either direction keep their four corners.
        {script({"0.03 mm 300 mm 100 mm 0 mm (foil) r"}), {{100, 0}, {100, 300}, {100.03, 300}, {100.03, 0}}, ""},
        {script({"0.01 mm 300 mm 100 mm 0 mm (foil) r"}), {{100, 0}, {100, 300}, {100.01, 300}, {100.01, 0}}, ""},
        {script({"300 mm 0.04 mm 0 mm 100 mm (film) r"}), {{0, 100}, {0, 100.04}, {300, 100.04}, {300, 100}}, ""},
        // A closing point slightly off the first point's line is put on it;
        // snapping x as well would bend the side before it.
        {"0 0 moveto 0 10 rlineto 0.03 0 rlineto 0 -9.99999 rlineto closepath",
         {{0, 0}, {0, 10}, {0.03, 10}, {0.03, 0}}, ""},
        // No snap can close it without bending a side.
        {"(bent) name 0 0 moveto 0 10 rlineto 0.03 0 rlineto 0 -9 rlineto closepath",
         {{0, 0}, {0, 10}, {0.03, 10}, {0.03, 1}},
         "Currently Ravo can only handle rectangular grids. Can not close current path therefore (bent, line 1)"},
    };
    for (const Case &c : cases) {
        Doc.Loading = true;
        run(c.text);
        ASSERT_EQ(path().Points.size(), c.points.size()) << c.text.toStdString();
        for (std::size_t i = 0; i < c.points.size(); ++i)
            EXPECT_LT(Distance(path().Points[i], c.points[i]), 1e-9) << c.text.toStdString() << " point " << i;
        const QString message = Doc.Messages().empty() ? QString() : Doc.Messages()[0].Text;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.text.toStdString();
    }

    // A foil between two layers: its column of cells holds it from bottom
    // to top, and it is a grid layer of its own.
    Doc.Loading = false;
    ASSERT_EQ(run(script({"100 mm 300 mm 0 mm 0 mm (brick) r stroke", "0.03 mm 300 mm 100 mm 0 mm (foil) r stroke",
                          "100 mm 300 mm 100.03 mm 0 mm (wool) r stroke"})),
              QString());
    EXPECT_TRUE(Doc.Messages().empty());
    for (float y : {0.5f, 150.f, 299.5f})
        EXPECT_EQ(path().FindPolyAt(FPoint(100.015, y)), 1) << y;
    for (TGrid1D *g : {path().Grid->XGrid.get(), path().Grid->YGrid.get()})
        g->SetMode(gm::Manual);
    EXPECT_EQ(path().UpdateGrid()->XGrid->LayerWidths(), (std::vector<double>{100, 0.03, 100}));
}

// A segment is an inner edge when polygons lie on both of its sides, however
// thin they are: the test points beside it come no further from it than half
// the distance to the next line of vertices, and no further along it than
// half its length.  A segment with a polygon on one side is a boundary edge,
// one that no polygon side covers is none.
TEST_F(Construction, EdgesAreInnerWhereMaterialLiesOnBothSidesHoweverThin)
{
    using Segment = std::pair<TFPoint, TFPoint>;
    struct Case {
        const char *name;
        QString text;
        std::vector<Segment> inner;
        int boundaries;
    } cases[] = {
        {"a foil of 0.04 mm outside",
         script({"100 mm 300 mm 0 mm 0 mm (brick) r stroke", "100 mm 300 mm 100 mm 0 mm (wool) r stroke",
                 "0.04 mm 300 mm 200 mm 0 mm (foil) r stroke"}),
         {{{100, 0}, {100, 300}}, {{200, 0}, {200, 300}}},
         8},
        {"a foil of 0.01 mm outside, on the left",
         script({"0.01 mm 300 mm 0 mm 0 mm (foil) r stroke", "100 mm 300 mm 0.01 mm 0 mm (brick) r stroke"}),
         {{{0.01, 0}, {0.01, 300}}},
         6},
        {"a film of 0.04 mm on top",
         script({"100 mm 300 mm 0 mm 0 mm (brick) r stroke", "100 mm 0.04 mm 0 mm 300 mm (film) r stroke"}),
         {{{0, 300}, {100, 300}}},
         6},
        {"a foil between two layers",
         script({"100 mm 300 mm 0 mm 0 mm (brick) r stroke", "0.03 mm 300 mm 100 mm 0 mm (foil) r stroke",
                 "100 mm 300 mm 100.03 mm 0 mm (wool) r stroke"}),
         {{{100, 0}, {100, 300}}, {{100.03, 0}, {100.03, 300}}},
         8},
        {"a layer of 1 mm outside",
         script({"100 mm 300 mm 0 mm 0 mm (brick) r stroke", "100 mm 300 mm 100 mm 0 mm (wool) r stroke",
                 "1 mm 300 mm 200 mm 0 mm (render) r stroke"}),
         {{{100, 0}, {100, 300}}, {{200, 0}, {200, 300}}},
         8},
        // The end of an outer foil under a cap: material on both sides of a
        // segment of 0.04 mm.
        {"a cap over a foil outside",
         script({"100 mm 300 mm 0 mm 0 mm (brick) r stroke", "0.04 mm 300 mm 100 mm 0 mm (foil) r stroke",
                 "100.04 mm 100 mm 0 mm 300 mm (cap) r stroke"}),
         {{{100, 0}, {100, 300}}, {{0, 300}, {100, 300}}, {{100, 300}, {100.04, 300}}},
         7},
        // A cavity of 0.04 mm: each side of it is an outer surface, its ends
        // are no edge.
        {"a thin cavity",
         script({"100 mm 300 mm 0 mm 0 mm (a) r stroke", "100 mm 300 mm 100.04 mm 0 mm (b) r stroke"}),
         {},
         8},
        {"rectangles touching at a corner",
         script({"100 mm 100 mm 0 mm 0 mm (a) r stroke", "100 mm 100 mm 100 mm 100 mm (b) r stroke"}),
         {},
         8},
    };
    const auto same = [](const Segment &a, const Segment &b) {
        return (Distance(a.first, b.first) < 1e-9 && Distance(a.second, b.second) < 1e-9) ||
               (Distance(a.first, b.second) < 1e-9 && Distance(a.second, b.first) < 1e-9);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(c.text), QString());
        EXPECT_TRUE(Doc.Messages().empty());
        ASSERT_EQ(path().InnerEdges.Count(), static_cast<int>(c.inner.size()));
        for (const Segment &want : c.inner) {
            bool found = false;
            for (int i = 0; i < path().InnerEdges.Count() && !found; ++i) {
                const TFLine &l = path().InnerEdges.Edge(i)->Line;
                found = same({l.P1, l.P2}, want);
            }
            EXPECT_TRUE(found) << want.first.X << "," << want.first.Y << " to " << want.second.X << ","
                               << want.second.Y;
        }
        EXPECT_EQ(path().BoundaryEdges.Count(), c.boundaries);
        // No boundary edge lies along an inner one.
        for (int i = 0; i < path().BoundaryEdges.Count(); ++i) {
            const TFLine &l = path().BoundaryEdges.Edge(i)->Line;
            for (const Segment &inner : c.inner)
                EXPECT_FALSE(same({l.P1, l.P2}, inner));
        }
    }
}

TEST_F(Construction, PolygonsWithoutAreaAreLeftOutWithTheirNameAndLine)
{
    // Lines 13 to 15, after the 12 lines of the header.
    run(script({"100 mm 300 mm 0 mm 0 mm (a) r stroke", "0 mm 300 mm 250 mm 0 mm (oops) r stroke",
                "100 mm 300 mm 100 mm 0 mm (b) r stroke", "0 0 moveto 0 5 rlineto closepath stroke"}));
    EXPECT_EQ(path().GetPolyCount(), 2);
    ASSERT_EQ(Doc.Messages().size(), 2u);
    EXPECT_EQ(Doc.Messages()[0].Text, QString("Polygons must have an area (oops, line 14)"));
    EXPECT_EQ(Doc.Messages()[0].Level, psmWarning);
    EXPECT_EQ(Doc.Messages()[1].Text, QString("Polygons must have an area (line 16)"));
    // Nothing of it reaches the vertices, edges or grid layers.
    EXPECT_EQ(path().BoundaryEdges.Count(), 6);
    for (TGrid1D *g : {path().Grid->XGrid.get(), path().Grid->YGrid.get()})
        g->SetMode(gm::Manual);
    EXPECT_EQ(path().UpdateGrid()->XGrid->LayerWidths(), (std::vector<double>{100, 100}));

    TBareLexer bare;
    EXPECT_THROW(bare.Parser.Execute(script({"0 mm 9 mm 0 mm 0 mm (z) r stroke"}).toUtf8()), EZeroAreaPoly);
    EXPECT_EQ(bare.Path.GetPolyCount(), 0);
}

TEST_F(Construction, PolygonsAndEdgesAreDescribedAsTheUserFindsThem)
{
    run(script({"100 mm 300 mm 0 mm 0 mm (r0) r stroke", "50.5 mm 300 mm 100 mm 0 mm (none) r stroke",
                "20 mm 300 mm 150.5 mm 0 mm (none) r stroke", "10 mm 300 mm 170.5 mm 0 mm () r stroke"}));
    ASSERT_EQ(path().GetPolyCount(), 4);
    EXPECT_EQ(path().DescribePolygon(0), QString("r0"));
    // Names that are no polygon's own, and no name: where it lies.
    EXPECT_EQ(path().DescribePolygon(1), QString("none, (100, 0) to (150.5, 300) mm"));
    EXPECT_EQ(path().DescribePolygon(3), QString("(170.5, 0) to (180.5, 300) mm"));
    const TEdge *left = edgeAt(path().BoundaryEdges, FPoint(0, 0), FPoint(0, 300));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->ID, QString("0@r0,1@r0"));
    EXPECT_EQ(path().DescribeEdge(*left), QString("r0, (0, 0) to (0, 300) mm"));
    const TEdge *bottom = edgeAt(path().BoundaryEdges, FPoint(150.5, 0), FPoint(170.5, 0));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(path().DescribeEdge(*bottom), QString("none, (150.5, 0) to (170.5, 0) mm"));
}

TEST_F(Construction, DefinitionsReachTheKeywordCallback)
{
    QStringList words;
    Doc.Lexer().OnUserKeyword = [&words](const QString &w) { words.append(w); };
    run(script({"/wall{10 mul}def"}));
    EXPECT_EQ(words, (QStringList{"r", "mm", "cm", "wall"}));
    // The precision follows the decimals of the numbers from the configured
    // decimal places on.
    Env.Config->SetDecimalPlaces(1);
    run(script({"100.250 mm 20 mm 0 mm 0 mm (a) r stroke"}));
    EXPECT_EQ(Doc.Precision(), 2);
    run(script({"100 mm 20 mm 0 mm 0 mm (a) r stroke"}));
    EXPECT_EQ(Doc.Precision(), 1);
}

TEST_F(Construction, OverlapsAreWarnedAndDropped)
{
    run(script({"100 mm 100 mm 0 mm 0 mm (a) r stroke", "100 mm 100 mm 0 mm 0 mm (a) r stroke",
                "100 mm 100 mm 50 mm 50 mm (AVeryLongRectangleName) r stroke"}));
    EXPECT_EQ(path().GetPolyCount(), 1);
    ASSERT_EQ(Doc.Messages().size(), 2u);
    EXPECT_EQ(Doc.Messages()[0].Text, QString("Polygons must not overlap (a, a)"));
    EXPECT_EQ(Doc.Messages()[0].Level, psmWarning);
    EXPECT_EQ(Doc.Messages()[1].Text, QString("Polygons must not overlap (a, AVERYLONGRECTAN~)"));
    EXPECT_EQ(Status.back(), (std::pair<QString, int>{Doc.Messages()[1].Text, psmWarning}));

    // On a rerun the pooled rectangle is tested against this run's polygons.
    run(script({"100 mm 100 mm 50 mm 50 mm (b) r stroke", "100 mm 100 mm 0 mm 0 mm (a) r stroke"}));
    EXPECT_EQ(path().GetPolyCount(), 1);
    EXPECT_EQ(Doc.Messages()[0].Text, QString("Polygons must not overlap (a,b)"));

    TBareLexer bare;
    EXPECT_THROW(bare.Parser.Execute(script({"9 mm 9 mm 0 mm 0 mm (a) r stroke", "9 mm 9 mm 1 mm 1 mm (b) r stroke"})
                                         .toUtf8()),
                 EOverlappingPoly);
}

TEST_F(Construction, RectanglesOfOneNameKeepTheirMaterialsAndSurfaces)
{
    const QString text = script({"100 mm 100 mm 0 mm 0 mm (none) r stroke", "100 mm 100 mm 100 mm 0 mm (none) r stroke",
                                 "100 mm 100 mm 200 mm 0 mm (none) r stroke"});
    ASSERT_EQ(run(text), QString());
    ASSERT_EQ(path().GetPolyCount(), 3);
    const auto m1 = material("Brick"), m2 = material("Wood"), m3 = material("Concrete");
    assign(path(), 0, m1.get());
    assign(path(), 1, m2.get());
    assign(path(), 2, m3.get());
    // The two inner edges share their name; each gets a surface of its own.
    ASSERT_EQ(path().InnerEdges.Count(), 2);
    EXPECT_EQ(path().InnerEdges.Edge(0)->ID, path().InnerEdges.Edge(1)->ID);
    IPtr<ICFDFace> left = NewOuterSurface(), right = NewOuterSurface(), gap1 = NewInnerSurface(),
                   gap2 = NewInnerSurface();
    edgeAt(path().BoundaryEdges, FPoint(0, 0), FPoint(0, 100))->SetSurface(left.get());
    edgeAt(path().BoundaryEdges, FPoint(300, 0), FPoint(300, 100))->SetSurface(right.get());
    edgeAt(path().InnerEdges, FPoint(100, 0), FPoint(100, 100))->SetSurface(gap1.get());
    edgeAt(path().InnerEdges, FPoint(200, 0), FPoint(200, 100))->SetSurface(gap2.get());

    const auto expectKept = [&](const char *when) {
        ASSERT_EQ(path().GetPolyCount(), 3) << when;
        EXPECT_EQ(materialName(path(), 0), QString("Brick")) << when;
        EXPECT_EQ(materialName(path(), 1), QString("Wood")) << when;
        EXPECT_EQ(materialName(path(), 2), QString("Concrete")) << when;
        EXPECT_EQ(path().GetPoly(2)->Points[0], FPoint(200, 0)) << when;
        const auto surfaceAt = [&](TEdgeList &list, TFPoint a, TFPoint b) -> QString {
            TEdge *e = edgeAt(list, a, b);
            return e && e->GetSurface() ? e->GetSurface()->GetID() : QStringLiteral("none");
        };
        EXPECT_EQ(surfaceAt(path().BoundaryEdges, FPoint(0, 0), FPoint(0, 100)), left->GetID()) << when;
        EXPECT_EQ(surfaceAt(path().BoundaryEdges, FPoint(300, 0), FPoint(300, 100)), right->GetID()) << when;
        EXPECT_EQ(surfaceAt(path().InnerEdges, FPoint(100, 0), FPoint(100, 100)), gap1->GetID()) << when;
        EXPECT_EQ(surfaceAt(path().InnerEdges, FPoint(200, 0), FPoint(200, 100)), gap2->GetID()) << when;
    };
    ASSERT_EQ(run(text), QString());
    expectKept("first rerun");
    ASSERT_EQ(run(text), QString());
    expectKept("second rerun");
    EXPECT_EQ(path().PolygonPool.Count(), 3);

    const QString file = Env.Root + QStringLiteral("/project.xml");
    saveProject(Doc, file);

    TConstructionDocument reloaded;
    reloaded.Script = text;
    loadProject(reloaded, file);
    TConstruction_Path &p = reloaded.Path();
    ASSERT_EQ(p.GetPolyCount(), 3);
    EXPECT_EQ(materialName(p, 0), QString("Brick"));
    EXPECT_EQ(materialName(p, 1), QString("Wood"));
    EXPECT_EQ(materialName(p, 2), QString("Concrete"));
    const auto surfaceID = [](TEdge *e) { return e && e->GetSurface() ? e->GetSurface()->GetID() : QString(); };
    EXPECT_EQ(surfaceID(edgeAt(p.BoundaryEdges, FPoint(0, 0), FPoint(0, 100))), left->GetID());
    EXPECT_EQ(surfaceID(edgeAt(p.BoundaryEdges, FPoint(300, 0), FPoint(300, 100))), right->GetID());
    EXPECT_EQ(surfaceID(edgeAt(p.InnerEdges, FPoint(100, 0), FPoint(100, 100))), gap1->GetID());
    EXPECT_EQ(surfaceID(edgeAt(p.InnerEdges, FPoint(200, 0), FPoint(200, 100))), gap2->GetID());
    EXPECT_EQ(surfaceID(edgeAt(p.BoundaryEdges, FPoint(0, 0), FPoint(100, 0))), QString());
}

TEST_F(Construction, RenamedRectanglesKeepTheirMaterialAndEdgeSurfaces)
{
    ASSERT_EQ(run(script({"100 mm 200 mm 0 mm 0 mm (a) r stroke", "50 mm 200 mm 100 mm 0 mm (b) r stroke"})),
              QString());
    const auto m = material("Insulation");
    assign(path(), 1, m.get());
    IPtr<ICFDFace> east = NewOuterSurface(), gap = NewInnerSurface();
    edgeAt(path().BoundaryEdges, FPoint(150, 0), FPoint(150, 200))->SetSurface(east.get());
    path().InnerEdges.Edge(0)->SetSurface(gap.get());

    ASSERT_EQ(run(script({"100 mm 200 mm 0 mm 0 mm (a) r stroke", "50 mm 200 mm 100 mm 0 mm (outer) r stroke"})),
              QString());
    EXPECT_EQ(path().GetPoly(1)->ID, QString("outer"));
    EXPECT_EQ(materialName(path(), 1), QString("Insulation"));
    TEdge *e = edgeAt(path().BoundaryEdges, FPoint(150, 0), FPoint(150, 200));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetSurface(), east.get());
    EXPECT_EQ(e->ID, QString("2@outer,3@outer"));
    EXPECT_EQ(path().InnerEdges.Edge(0)->GetSurface(), gap.get());
    EXPECT_EQ(path().InnerEdges.Edge(0)->ID, QString("0@outer=3@a,1@outer=2@a"));
}

TEST_F(Construction, LayersOfCoordinatesCloserThanAHundredthMerge)
{
    run(script({"100 mm 50 mm 0 mm 0 mm (a) r stroke", "100.004 mm 20 mm 0 mm 50 mm (b) r stroke"}));
    EXPECT_EQ(path().GetPolyCount(), 2);
    path().Grid->XGrid->SetMode(gm::Manual);
    path().UpdateGrid();
    EXPECT_EQ(path().Grid->XGrid->NLayer, 2);
    EXPECT_EQ(path().Grid->XGrid->LayerWidths(), (std::vector<double>{100}));
}

TEST_F(Construction, APresetGridKeepsItsDroppedHalfLayerWhileTheGeometryStays)
{
    // The generator leaves the first half of the second x layer empty.
    auto generator = std::make_shared<TFakeGenerator>();
    generator->Alter = [](std::vector<double> &halfWidths, std::vector<int> &counts) {
        if (counts.size() < 4)
            return;
        counts[3] += counts[2];
        counts[2] = 0;
        halfWidths[3] += halfWidths[2];
        halfWidths[2] = 0;
    };
    SetGridGenerator(generator);
    const auto restore = qScopeGuard([] { SetGridGenerator(nullptr); });
    const QString twoLayers = script({"100 mm 200 mm 0 mm 0 mm (a) r stroke", "50 mm 200 mm 100 mm 0 mm (b) r stroke"});
    ASSERT_EQ(run(twoLayers), QString());
    TGrid1D &x = *path().Grid->XGrid;
    x.SetMode(gm::Fine);
    x.SetMaxElements(20);
    path().Grid->YGrid->SetMode(gm::Manual);

    const auto state = [&x] {
        QStringList s{QString::number(x.GetLayerCount()), QString::number(x.IsComplete())};
        for (int i = 0; i < x.GetLayerCount(); ++i)
            s << x.GetLayerName(i) << QString::number(x.GetElements(i)) << QString::number(x.GetWidth(i));
        for (int i = 0; i <= x.GetTotalElements(); ++i)
            s << QString::number(x.GetNode(i));
        return s;
    };
    path().UpdateGrid();
    const QStringList dropped = state();
    ASSERT_EQ(dropped.mid(0, 2), (QStringList{"3", "0"}));
    EXPECT_EQ(x.GetLayerName(2), QString(" X-2"));
    // Switching pages updates the grid again, and again after a rerun of
    // the same script.
    path().UpdateGrid();
    EXPECT_EQ(state(), dropped);
    ASSERT_EQ(run(twoLayers), QString());
    path().UpdateGrid();
    EXPECT_EQ(state(), dropped);
    // A generator out of reach leaves the half-layers as they were.
    generator->Result = -1;
    path().UpdateGrid();
    EXPECT_EQ(x.GetLayerCount(), 3);
    EXPECT_EQ(x.GetLayerName(2), QString(" X-2"));
    EXPECT_EQ(x.GetElements(2), dropped[9].toInt());
    generator->Result = 0;

    // New geometry sets the layers anew.
    generator->Alter = {};
    ASSERT_EQ(run(script({"100 mm 200 mm 0 mm 0 mm (a) r stroke", "50 mm 200 mm 100 mm 0 mm (b) r stroke",
                          "30 mm 200 mm 150 mm 0 mm (c) r stroke"})),
              QString());
    path().UpdateGrid();
    EXPECT_EQ(x.GetLayerCount(), 6);
    EXPECT_TRUE(x.IsComplete());
    EXPECT_EQ(x.LayerWidths(), (std::vector<double>{100, 50, 30}));
}

TEST_F(Construction, SourcesSnapToTheGridAndMoveWithTheirPolygon)
{
    run(script({"100 mm 100 mm 0 mm 0 mm (a) r stroke", "100 mm 100 mm 100 mm 0 mm (b) r stroke"}));
    for (TGrid1D *g : {path().Grid->XGrid.get(), path().Grid->YGrid.get()})
        g->SetMode(gm::Manual);
    path().UpdateGrid();  // nodes every 10 mm
    TSource *s = path().Sources->Add(sk::Heat);
    s->XPos = QStringLiteral("120");
    s->YPos = QStringLiteral("15");
    s->Width = QStringLiteral("20");
    s->Height = QStringLiteral("10");
    TFRect r;
    path().GetSourceRect(*s, r);
    // The right end on a node stays there; the others go outward.
    EXPECT_EQ(r, FRect(120, 30, 140, 10));

    // Anchored to the polygon it lies in, the source moves with it.
    run(script({"100 mm 100 mm 0 mm 0 mm (a) r stroke", "100 mm 100 mm 100 mm 0 mm (b) r stroke"}));
    EXPECT_EQ(s->HostPolygonID, QString("b"));
    run(script({"100 mm 100 mm 0 mm 0 mm (a) r stroke", "100 mm 100 mm 100 mm 40 mm (b) r stroke"}));
    EXPECT_EQ(s->XPos, QString("120"));
    EXPECT_EQ(s->YPos, QString("55"));
    // The construction's corner moving does not move the source in place.
    run(script({"100 mm 100 mm -50 mm 0 mm (a) r stroke", "100 mm 100 mm 100 mm 40 mm (b) r stroke"}));
    EXPECT_EQ(s->XPos, QString("170"));
    EXPECT_EQ(s->YPos, QString("55"));

    // Sources that overlap: the change is undone and reported as an error.
    TSource *t = path().Sources->Add(sk::Heat);
    t->YPos = QStringLiteral("55");
    t->Width = QStringLiteral("5");
    t->Height = QStringLiteral("5");
    Doc.Loading = false;
    {
        TMessageHookScope sink([this](const QString &text, bool &handled, int kind) {
            Doc.MessageSink(text, handled, kind);
        });
        EXPECT_THROW(t->SetXPos(QStringLiteral("170")), EAbort);
    }
    EXPECT_EQ(t->XPos, QString("0"));
    EXPECT_EQ(Doc.Messages().back().Text, QString("Sources must not overlap (Source2)"));
    EXPECT_THROW(t->SetXPos(QStringLiteral("172")), EOverlappingSource);
}

TEST_F(Construction, SavedConstructionsFindTheirMaterialsAndSurfacesAgain)
{
    const QString text = script({"100 mm 200 mm 0 mm 0 mm (wall) r stroke", "50 mm 200 mm 100 mm 0 mm (insulation) r stroke"});
    ASSERT_EQ(run(text), QString());
    const auto brick = material("Brick"), wool = material("Mineral wool");
    assign(path(), 0, brick.get());
    assign(path(), 1, wool.get());
    IPtr<ICFDFace> outside = NewOuterSurface(), inside = NewOuterSurface(), joint = NewInnerSurface();
    outside->SetName(QStringLiteral("Outside"));
    inside->SetName(QStringLiteral("Inside"));
    joint->SetName(QStringLiteral("Joint"));
    edgeAt(path().BoundaryEdges, FPoint(0, 0), FPoint(0, 200))->SetSurface(outside.get());
    edgeAt(path().BoundaryEdges, FPoint(150, 0), FPoint(150, 200))->SetSurface(inside.get());
    edgeAt(path().BoundaryEdges, FPoint(0, 200), FPoint(100, 200))->SetSurface(outside.get());
    path().InnerEdges.Edge(0)->SetSurface(joint.get());

    const QString file = Env.Root + QStringLiteral("/project.xml");
    saveProject(Doc, file);
    EXPECT_EQ(XPath(file, "count(//Path/OuterSurfaces/Surface)"), std::to_string(path().BoundaryEdges.Count()));
    EXPECT_EQ(XPath(file, "string(//Path/OuterSurfaces/Attributes/Count)"), "2");
    EXPECT_EQ(XPath(file, "string(//Path/InnerSurfaces/Attributes/Attribute/Name)"), "Joint");
    EXPECT_EQ(XPath(file, "string(//Path/OrthoPolygons/OrthoPolygon[2]/XMaterialFilename)"), "Mineralwool.xml");
    EXPECT_EQ(path().MaterialFileNames, (QStringList{"Brick.xml", "Mineralwool.xml"}));
    EXPECT_TRUE(QFile::exists(Env.Cache + QStringLiteral("Brick.xml")));

    // The brick's file is renamed in the cache: found again by its id.
    ASSERT_TRUE(QFile::rename(Env.Cache + QStringLiteral("Brick.xml"), Env.Cache + QStringLiteral("OldBrick.xml")));
    TConstructionDocument reloaded;
    reloaded.Script = text;
    loadProject(reloaded, file);
    TConstruction_Path &p = reloaded.Path();
    ASSERT_EQ(p.GetPolyCount(), 2);
    EXPECT_EQ(materialName(p, 0), QString("Brick"));
    EXPECT_EQ(p.GetMaterial(0)->XMaterialFilename, QString("OldBrick.xml"));
    EXPECT_EQ(p.GetMaterial(0)->YMaterialFilename, QString("OldBrick.xml"));
    EXPECT_EQ(p.GetMaterial(0)->XMaterialID, brick->GetID());
    EXPECT_EQ(materialName(p, 1), QString("Mineral wool"));
    EXPECT_EQ(p.BoundaryEdges.Count(), 6);
    const auto surfaceName = [&](TFPoint a, TFPoint b) {
        TEdge *e = edgeAt(p.BoundaryEdges, a, b);
        return e ? e->GetSurfaceName() : QStringLiteral("missing");
    };
    EXPECT_EQ(surfaceName(FPoint(0, 0), FPoint(0, 200)), QString("Outside"));
    EXPECT_EQ(surfaceName(FPoint(0, 200), FPoint(100, 200)), QString("Outside"));
    EXPECT_EQ(surfaceName(FPoint(150, 0), FPoint(150, 200)), QString("Inside"));
    EXPECT_EQ(edgeAt(p.BoundaryEdges, FPoint(0, 200), FPoint(100, 200))->GetSurface(),
              edgeAt(p.BoundaryEdges, FPoint(0, 0), FPoint(0, 200))->GetSurface());
    EXPECT_NE(dynamic_cast<ICFDOuterFace *>(edgeAt(p.BoundaryEdges, FPoint(0, 0), FPoint(0, 200))->GetSurface()),
              nullptr);
    EXPECT_EQ(p.InnerEdges.Edge(0)->GetSurfaceName(), QString("Joint"));
    std::vector<IPtr<ICFDFace>> outer;
    p.GetOuterSurfaces(outer);
    EXPECT_EQ(outer.size(), 2u);
    std::vector<TMaterial2D *> materials;
    p.GetMaterialList(materials);
    EXPECT_EQ(materials.size(), 2u);

    // The next save writes the brick under its own name again and removes
    // the renamed file.
    saveProject(reloaded, Env.Root + QStringLiteral("/second.xml"));
    EXPECT_FALSE(QFile::exists(Env.Cache + QStringLiteral("OldBrick.xml")));
    EXPECT_TRUE(QFile::exists(Env.Cache + QStringLiteral("Brick.xml")));
    EXPECT_EQ(p.GetMaterial(0)->XMaterialFilename, QString("Brick.xml"));
}

TEST_F(Construction, MaterialFilesThatCannotBeReadAreKept)
{
    QFile bad(Env.Cache + QStringLiteral("old.m1d"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("\x01\x00\x20", 3));  // a record of version 1, cut short
    bad.close();
    QFile foreign(Env.Cache + QStringLiteral("notes.xml"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("<notes/>");
    foreign.close();
    SetMsgDlgProc([](const QString &, int, std::uint16_t, int) { return mr::OK; });

    const QString file = Env.Root + QStringLiteral("/project.xml");
    run(script({"10 mm 10 mm 0 mm 0 mm (a) r stroke"}));
    saveProject(Doc, file);
    loadProject(Doc, file);
    SetMsgDlgProc({});
    ASSERT_EQ(path().LoadProblems.size(), 1);
    EXPECT_TRUE(path().LoadProblems[0].startsWith(QStringLiteral("Could not load material ") + Env.Cache +
                                                  QStringLiteral("old.m1d")))
        << path().LoadProblems[0].toStdString();
    ASSERT_FALSE(Doc.Messages().empty());
    EXPECT_EQ(Doc.Messages()[0].Text, path().LoadProblems[0]);
    saveProject(Doc, file);
    EXPECT_TRUE(QFile::exists(Env.Cache + QStringLiteral("old.m1d")));
    EXPECT_TRUE(QFile::exists(Env.Cache + QStringLiteral("notes.xml")));
}

namespace {

std::vector<QString> namesOf(const std::vector<IPtr<ICFDFace>> &surfaces)
{
    std::vector<QString> names;
    for (const IPtr<ICFDFace> &s : surfaces)
        names.push_back(s->GetName());
    return names;
}

IPtr<ICFDFace> namedSurface(bool inner, const char *name)
{
    IPtr<ICFDFace> s = inner ? NewInnerSurface() : IPtr<ICFDFace>(NewOuterSurface().get());
    s->SetName(QString::fromUtf8(name));
    return s;
}

const char *const kWall = "100 mm 300 mm 0 mm 0 mm (wall) r stroke";
const char *const kBoard = "100 mm 300 mm 100 mm 0 mm (board) r stroke";
// On the room side of the board, splitting its face.
const char *const kJoist = "100 mm 100 mm 200 mm 100 mm (joist) r stroke";

// A wall and a board: the wall's face outdoors, the board's face to the
// room, a joint between them.
class SurfaceReuse : public Construction {
protected:
    void SetUp() override
    {
        Construction::SetUp();
        ASSERT_EQ(run(script({kWall, kBoard})), QString());
        edgeAt(path().BoundaryEdges, FPoint(0, 0), FPoint(0, 300))->SetSurface(outdoor.get());
        edgeAt(path().BoundaryEdges, FPoint(200, 0), FPoint(200, 300))->SetSurface(room.get());
        path().InnerEdges.Edge(0)->SetSurface(joint.get());
    }
    const IPtr<ICFDFace> outdoor = namedSurface(false, "Outdoor"), room = namedSurface(false, "Room"),
                         joint = namedSurface(true, "Joint");
};

} // namespace

TEST_F(SurfaceReuse, ASurfaceWhoseEdgeAnEditSplitStaysOnOffer)
{

    // The joist splits the room's edge: no current edge carries "Room", the
    // offer for an edge still holds it, after the surfaces of the current
    // edges only it would not.
    ASSERT_EQ(run(script({kWall, kBoard, kJoist})), QString());
    std::vector<IPtr<ICFDFace>> current;
    path().GetOuterSurfaces(current);
    EXPECT_EQ(namesOf(current), std::vector<QString>{"Outdoor"});
    EXPECT_EQ(namesOf(path().OfferedSurfaces(false)), (std::vector<QString>{"Outdoor", "Room"}));
    // The board's face above the joist gets it again.
    TEdge *upper = edgeAt(path().BoundaryEdges, FPoint(200, 200), FPoint(200, 300));
    ASSERT_NE(upper, nullptr);
    std::vector<IPtr<ICFDFace>> listed = path().OfferedSurfaces(false);
    path().SurfaceChosen(false, *upper, room.get(), listed);
    EXPECT_EQ(upper->GetSurface(), room.get());
    EXPECT_TRUE(path().ReplacedSurfaces.empty());

    // Replaced on its last edge: the former surface is offered as replaced;
    // a surface made in the dialog and not chosen joins it.
    TEdge *left = edgeAt(path().BoundaryEdges, FPoint(0, 0), FPoint(0, 300));
    const IPtr<ICFDFace> made = namedSurface(false, "Made"), south = namedSurface(false, "South");
    listed = path().OfferedSurfaces(false);
    listed.push_back(made);
    listed.push_back(south);
    path().SurfaceChosen(false, *left, south.get(), listed);
    EXPECT_EQ(namesOf(path().ReplacedSurfaces), (std::vector<QString>{"Made", "Outdoor"}));
    EXPECT_EQ(namesOf(path().OfferedSurfaces(false)), (std::vector<QString>{"South", "Room", "Made", "Outdoor"}));
    // Chosen again, it leaves the replaced ones.
    listed = path().OfferedSurfaces(false);
    path().SurfaceChosen(false, *left, outdoor.get(), listed);
    EXPECT_EQ(namesOf(path().ReplacedSurfaces), (std::vector<QString>{"Made", "South"}));

    // The same for inner edges: the joint of the wall and the board is
    // offered for the joist's joint.
    EXPECT_EQ(namesOf(path().OfferedSurfaces(true)), std::vector<QString>{"Joint"});
    TEdge *joistJoint = edgeAt(path().InnerEdges, FPoint(200, 100), FPoint(200, 200));
    ASSERT_NE(joistJoint, nullptr);
    const IPtr<ICFDFace> other = namedSurface(true, "Other");
    listed = path().OfferedSurfaces(true);
    listed.push_back(other);
    path().SurfaceChosen(true, *joistJoint, joint.get(), listed);
    EXPECT_EQ(joistJoint->GetSurface(), joint.get());
    EXPECT_EQ(namesOf(path().ReplacedInnerSurfaces), std::vector<QString>{"Other"});
}

TEST_F(SurfaceReuse, ASavedProjectKeepsTheSurfacesOfEdgesAnEditRemoved)
{
    // The board is gone from the script: its edges, "Room" and the joint
    // with them, are pooled only.  A surface replaced on its last edge has
    // no edge at all.
    ASSERT_EQ(run(script({kWall})), QString());
    TEdge *right = edgeAt(path().BoundaryEdges, FPoint(100, 0), FPoint(100, 300));
    ASSERT_NE(right, nullptr);
    const IPtr<ICFDFace> gone = namedSurface(false, "Gone"), kept = namedSurface(false, "Kept");
    right->SetSurface(gone.get());
    path().SurfaceChosen(false, *right, kept.get(), path().OfferedSurfaces(false));
    ASSERT_EQ(namesOf(path().ReplacedSurfaces), std::vector<QString>{"Gone"});

    const QString file = Env.Root + QStringLiteral("/project.xml");
    saveProject(Doc, file);
    // The current edges and one edge for each surface only the pool holds.
    EXPECT_EQ(XPath(file, "count(//Path/OuterSurfaces/Surface)"), std::to_string(path().BoundaryEdges.Count() + 1));
    EXPECT_EQ(XPath(file, "count(//Path/OuterSurfaces/Attributes/Attribute)"), "3");
    EXPECT_EQ(XPath(file, "string(//Path/InnerSurfaces/Attributes/Attribute/Name)"), "Joint");
    // While the project is open nothing is lost by saving.
    EXPECT_EQ(namesOf(path().OfferedSurfaces(false)), (std::vector<QString>{"Outdoor", "Room", "Kept", "Gone"}));

    TConstructionDocument reloaded;
    reloaded.Script = script({kWall});
    loadProject(reloaded, file);
    TConstruction_Path &p = reloaded.Path();
    // Only the wall's edges are current; the offer has what an edge carried.
    EXPECT_EQ(p.BoundaryEdges.Count(), 4);
    EXPECT_EQ(p.InnerEdges.Count(), 0);
    EXPECT_EQ(namesOf(p.OfferedSurfaces(false)), (std::vector<QString>{"Outdoor", "Kept", "Room"}));
    EXPECT_EQ(namesOf(p.OfferedSurfaces(true)), std::vector<QString>{"Joint"});
    // The board back in the script: its edges are found by their names.
    Doc.Script = script({kWall, kBoard});
    reloaded.Script = Doc.Script;
    reloaded.RunScript();
    TEdge *face = edgeAt(p.BoundaryEdges, FPoint(200, 0), FPoint(200, 300));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetSurfaceName(), QString("Room"));
    ASSERT_EQ(p.InnerEdges.Count(), 1);
    EXPECT_EQ(p.InnerEdges.Edge(0)->GetSurfaceName(), QString("Joint"));
}

TEST_F(Construction, MaterialFilesOfTheCacheAreHeldAndOfferedForThePolygons)
{
    ASSERT_EQ(run(script({kWall, kBoard})), QString());
    const auto brick = material("Brick");
    assign(path(), 0, brick.get());
    const QString file = Env.Root + QStringLiteral("/project.xml");
    saveProject(Doc, file);
    // Files the user put into the project: one of a material of its own,
    // one of the brick under another name.
    const auto wool = material("Mineral wool");
    const QString woolFile = wool->SaveToFolder(Env.Cache, true);
    ASSERT_TRUE(QFile::copy(Env.Cache + QStringLiteral("Brick.xml"), Env.Cache + QStringLiteral("Brick copy.xml")));

    TConstructionDocument reloaded;
    reloaded.Script = script({kWall, kBoard});
    loadProject(reloaded, file);
    TConstruction_Path &p = reloaded.Path();
    EXPECT_EQ(p.HeldMaterials.size(), 3u);
    const auto names = [](const std::vector<IPtr<IMaterialProperties>> &list) {
        std::vector<QString> n;
        for (const auto &m : list)
            n.push_back(m->GetName().remove(u'*'));
        return n;
    };
    EXPECT_EQ(names(p.OfferedMaterials()), (std::vector<QString>{"Brick", "Mineral wool"}));

    // The board takes the wool in x and y; the brick leaves the wall: it is
    // offered as replaced.
    IPtr<IMaterialProperties> held = p.OfferedMaterials()[1];
    p.MaterialChosen(*p.GetMaterial(1), held.get(), true, true);
    EXPECT_EQ(materialName(p, 1), QString("Mineral wool"));
    IPtr<IMaterialProperties> formerBrick(p.GetMaterial(0)->GetXMaterial());
    p.MaterialChosen(*p.GetMaterial(0), held.get(), true, true);
    EXPECT_EQ(p.ReplacedMaterials.size(), 1u);
    EXPECT_EQ(p.ReplacedMaterials[0].get(), formerBrick.get());
    // The save writes the wool and drops the unused files from the cache;
    // the brick stays on offer while the project is open.
    saveProject(reloaded, file);
    EXPECT_TRUE(QFile::exists(Env.Cache + woolFile));
    EXPECT_FALSE(QFile::exists(Env.Cache + QStringLiteral("Brick copy.xml")));
    EXPECT_EQ(names(p.OfferedMaterials()), (std::vector<QString>{"Mineral wool", "Brick"}));
}
