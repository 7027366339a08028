// Polygons and edges of a construction: bounds, the searches with their tie
// orders, and their sections in the XML encoding.
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TEdge.h"
#include "TFilerStack.h"
#include "TOrthoPoly.h"
#include "TestMaterial.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>
#include <vector>

using namespace ravo;

namespace {

// Fixture for every test here. Making a TOrthoPoly also makes its material assignment, so the
// material factory must be installed before the first polygon; SetUp does this ahead of each test
// body.
class OrthoPolygons : public testing::Test {
protected:
    void SetUp() override { InstallTestMaterialFactory(); }

    // The arguments run left, bottom, right, top, whereas FRect takes left, top, right, bottom.
    // The returned IPtr holds a reference of its own, so a temporary may be passed to a list,
    // which takes another one.
    IPtr<TOrthoPoly> rect(double left, double bottom, double right, double top, const char *id = "")
    {
        IPtr<TOrthoPoly> p(MakeObj<TOrthoPoly>());
        p->SetPoints(RectToPolygon(FRect(left, top, right, bottom)));
        p->ID = QString::fromUtf8(id);
        return p;
    }
};

// Returns a bare pointer whose ownership passes to the caller. An owning list frees it; with a
// referring list somebody else has to.
TEdge *edge(const char *name, TFPoint a, TFPoint b)
{
    auto *e = new TEdge;
    e->SetLine(TFLine{QString::fromUtf8(name), a, b});
    return e;
}

} // namespace

TEST_F(OrthoPolygons, BoundsWidenAndStayUntilCleared)
{
    TOrthoPolyList list;
    // The reset bounds are inverted, least above greatest, so the first vertex added replaces all
    // four values.
    EXPECT_EQ(list.GetMinCorner(), FPoint(1e15, 1e15));
    EXPECT_EQ(list.GetMaxCorner(), FPoint(-1e15, -1e15));
    EXPECT_EQ(list.IndexAt(FPoint(0, 0)), -1);

    list.Add(rect(0, 0, 100, 50).get());
    list.Add(rect(100, -20, 300, 50).get());
    // Each bound widens on its own: the second polygon brings MinY down to -20 and MaxX up to 300,
    // while MinX 0 and MaxY 50 come from the first.
    EXPECT_EQ(list.GetMinCorner(), FPoint(0, -20));
    EXPECT_EQ(list.GetMaxCorner(), FPoint(300, 50));
    // Removing the polygon that set MaxX does not narrow the bounds.
    list.Delete(1);
    EXPECT_EQ(list.GetMaxCorner(), FPoint(300, 50));
    // Back in the reset state, the next getter computes the bounds from the one polygon left,
    // which ends at (100, 50).
    list.InvalidateBounds();
    EXPECT_EQ(list.GetMaxCorner(), FPoint(100, 50));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetMinCorner(), FPoint(1e15, 1e15));

    EXPECT_EQ(TOrthoPoly().GetLowerLeft(), FPoint(1e15, 1e15));
    EXPECT_EQ(rect(5, -3, 9, 4)->GetLowerLeft(), FPoint(5, -3));
}

TEST_F(OrthoPolygons, SearchesKeepTheirTieOrders)
{
    TOrthoPolyList list;
    // The indices will be 0 to 3. Polygons 0 and 2 share both points and ID, so each search below
    // shows which of two equal matches it prefers.
    IPtr<TOrthoPoly> left = rect(0, 0, 100, 100, "A"), right = rect(100, 0, 200, 100, "B"),
                     again = rect(0, 0, 100, 100, "A"), unnamed = rect(500, 0, 600, 10);
    for (const auto &p : {left, right, again, unnamed})
        list.Add(p.get());

    // A point on the shared side lies in the polygon to its upper right.
    EXPECT_EQ(list.IndexAt(FPoint(100, 50)), 1);
    // Polygons 0 and 2 both hold this point and the first one wins, unlike in the searches by
    // points and by ID.
    EXPECT_EQ(list.IndexAt(FPoint(50, 50)), 0);
    EXPECT_EQ(list.IndexAt(FPoint(250, 50)), -1);

    // The last polygon with the points (in any order) or the ID.
    TFPoints shuffled = RectToPolygon(FRect(0, 100, 100, 0));
    std::reverse(shuffled.begin(), shuffled.end());
    EXPECT_EQ(list.IndexOfPoints(shuffled), 2);
    // Each of these points is a vertex of polygon 0, but three points never match four vertices.
    EXPECT_EQ(list.IndexOfPoints({FPoint(0, 0), FPoint(100, 0), FPoint(100, 100)}), -1);
    EXPECT_EQ(list.IndexOfID(QStringLiteral("A")), 2);
    EXPECT_EQ(list.IndexOfID(QStringLiteral("a")), -1);
    // An empty ID finds nothing, although the unnamed polygon at index 3 has exactly that ID.
    EXPECT_EQ(list.IndexOfID(QString()), -1);

    // Among candidates: the only one, or the first of several.
    const auto notTwo = [](int i) { return i != 2; };
    EXPECT_EQ(list.IndexOfPoints(shuffled, notTwo), 0);
    EXPECT_EQ(list.IndexOfIDAmong(QStringLiteral("A"), notTwo), 0);
    // An empty candidate function admits every polygon. With 0 and 2 both named A the answer is 0,
    // where IndexOfID gives 2.
    EXPECT_EQ(list.IndexOfIDAmong(QStringLiteral("A"), {}), 0);
    EXPECT_EQ(list.IndexOfIDAmong(QStringLiteral("A"), [](int i) { return i == 2; }), 2);
    EXPECT_EQ(list.IndexOfIDAmong(QString(), {}), -1);

    // The rectangles share the square from (50, 50) to (100, 100). The next pair has only the side
    // at x = 100 in common, which is no overlap of interiors.
    EXPECT_TRUE(left->Overlaps(RectToPolygon(FRect(50, 150, 150, 50))));
    EXPECT_FALSE(left->Overlaps(right->Points));
}

TEST_F(OrthoPolygons, EdgesAreFoundByEndsInEitherOrderThenByName)
{
    TEdgeList list;
    list.Add(edge("a", FPoint(0, 0), FPoint(100, 0)));
    list.Add(edge("b", FPoint(0, 0), FPoint(0, 0)));  // no segment (loaded)
    list.Add(edge("c", FPoint(0, 0), FPoint(100, 0)));
    list.Add(edge("b", FPoint(5, 5), FPoint(5, 5)));

    // Edges 0 and 2 have these ends the other way round, and the last match wins.
    EXPECT_EQ(list.IndexOf(TFLine{QStringLiteral("x"), FPoint(100, 0), FPoint(0, 0)}), 2);
    // Coinciding ends never match by their points, only by name.
    EXPECT_EQ(list.IndexOf(TFLine{QStringLiteral("x"), FPoint(5, 5), FPoint(5, 5)}), -1);
    // No edge has these ends, so the name decides between 1 and 3. IndexOf takes the last,
    // IndexOfAmong the first of several.
    EXPECT_EQ(list.IndexOf(TFLine{QStringLiteral("b"), FPoint(7, 7), FPoint(9, 9)}), 3);
    EXPECT_EQ(list.IndexOfAmong(TFLine{QStringLiteral("b"), FPoint(7, 7), FPoint(9, 9)}, [](int) { return true; }), 1);
    EXPECT_EQ(list.IndexOfAmong(TFLine{QStringLiteral("x"), FPoint(0, 0), FPoint(100, 0)}, [](int i) { return i != 2; }),
              0);

    EXPECT_EQ(list.IndexOfPoint(FPoint(50, 0)), 2);
    EXPECT_EQ(list.IndexOfPoint(FPoint(50, 1)), -1);

    list.CalcBounds();
    EXPECT_EQ(list.MinX, 0);
    EXPECT_EQ(list.MaxX, 100);
    // The 5 comes from the edge whose ends coincide at (5, 5): edges without length still count
    // for the bounds.
    EXPECT_EQ(list.MaxY, 5);
    TEdgeList empty;
    empty.CalcBounds();
    EXPECT_EQ(empty.MinX, 2147483647.0);
    EXPECT_EQ(empty.MaxX, -2147483647.0);

    TEdge whole, part;
    whole.SetLine(TFLine{{}, FPoint(0, 0), FPoint(100, 0)});
    part.SetLine(TFLine{{}, FPoint(20, 0), FPoint(60, 0)});
    EXPECT_TRUE(whole.Contains(part));
    EXPECT_FALSE(part.Contains(whole));
}

TEST_F(OrthoPolygons, DeletingAnEdgeClosesTheGapAndFreesOnlyAnOwnedEdge)
{
    // Notes its own end.
    struct TNotingEdge : TEdge {
        explicit TNotingEdge(bool &freed) : Freed(freed) {}
        ~TNotingEdge() override { Freed = true; }
        bool &Freed;
    };
    // Runs once for each kind of list. The flag is declared before the list and the owner vector,
    // so it outlives every edge that writes to it. In the referring pass the vector is destroyed
    // before the list, whose destructor must therefore not touch its edges.
    for (const bool owns : {true, false}) {
        SCOPED_TRACE(owns ? "owning list" : "referring list");
        bool freed = false;
        TEdgeList list(owns);
        // What a referring list leaves to its owner.
        std::vector<std::unique_ptr<TEdge>> owned;
        const auto add = [&](TEdge *e) {
            list.Add(e);
            if (!owns)
                owned.emplace_back(e);
            return e;
        };
        TEdge *first = add(edge("a", FPoint(0, 0), FPoint(100, 0)));
        auto *gone = new TNotingEdge(freed);
        gone->SetLine(TFLine{QStringLiteral("b"), FPoint(0, 0), FPoint(0, 50)});
        add(gone);
        TEdge *last = add(edge("c", FPoint(0, 50), FPoint(100, 50)));

        // With three edges, -1 and 3 lie just outside the valid indices and must change nothing.
        list.Delete(-1);
        list.Delete(3);
        EXPECT_EQ(list.Count(), 3);
        list.Delete(1);
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Edge(0), first);
        EXPECT_EQ(list.Edge(1), last);
        EXPECT_EQ(list.IndexOf(TFLine{QStringLiteral("b"), FPoint(7, 7), FPoint(9, 9)}), -1);
        // In the referring pass the edge is still alive here, held by the vector until the end of
        // the pass. In the owning pass it is gone, so its pointer must not be used after Delete.
        EXPECT_EQ(freed, owns);
    }
}

TEST_F(OrthoPolygons, EdgesTakeTheirSurfaceAndItsName)
{
    TTestCache env;
    TEdge e;
    e.SetLine(TFLine{QStringLiteral("0@A,1@A"), FPoint(0, 0), FPoint(0, 10)});
    EXPECT_EQ(e.ID, QString("0@A,1@A"));
    // Without a surface the edge's own ID stands in for the surface name and the colour is 0.
    EXPECT_EQ(e.GetSurfaceName(), QString("0@A,1@A"));
    EXPECT_EQ(e.GetColor(), 0);

    IPtr<ICFDFace> surface = NewInnerSurface();
    surface->SetName(QStringLiteral("Wall"));
    surface->SetColor(0x123456);
    e.SetSurface(surface.get());
    EXPECT_EQ(e.AttributeID, surface->GetID());
    EXPECT_EQ(e.GetSurfaceName(), QString("Wall"));
    EXPECT_EQ(e.GetColor(), 0x123456);

    TEdge copy;
    copy.Assign(&e);
    // The copy refers to the same surface object, not to a duplicate of it.
    EXPECT_EQ(copy.GetSurface(), surface.get());
    EXPECT_EQ(copy.Line.P2, FPoint(0, 10));
    e.SetSurface(nullptr);
    EXPECT_EQ(e.AttributeID, QString());
}

TEST_F(OrthoPolygons, SectionsRoundTripThroughTheXmlEncoding)
{
    TTestCache env;
    TOrthoPolyList polygons;
    IPtr<TOrthoPoly> a = rect(0, 0, 10, 10, "Wand"), b = rect(10, 0, 20, 10, "Dämmung");
    // Colour and line width differ from their defaults 0 and 1, so a field lost in saving or
    // loading would show up.
    a->Color = 0x00FF00;
    a->LineWidth = 3;
    a->Material->XMaterialFilename = QStringLiteral("brick.xml");
    a->Material->XMaterialID = QStringLiteral("{X}");
    polygons.Add(a.get());
    polygons.Add(b.get());
    TEdgeList edges;
    edges.Add(edge("0@Wand,1@Wand", FPoint(0, 0), FPoint(0, 10)));
    edges.Edge(0)->AttributeID = QStringLiteral("{S}");

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    OpenXMLStreamWriter(&out, QStringLiteral("Test"));
    polygons.Save();
    // The polygon list writes its own enclosing section, whereas the edge list writes into the one
    // its caller opens. Reading below follows the same order and nesting.
    BeginSection(QStringLiteral("OuterSurfaces"));
    edges.Save();
    EndSection();
    CloseFiler();
    const QByteArray xml = out.data();
    EXPECT_TRUE(xml.contains("<OrthoPolygons>")) << xml.constData();

    OpenXMLStringReader(xml);
    TOrthoPolyList loaded;
    loaded.Load();
    TEdgeList loadedEdges;
    if (BeginSection(QStringLiteral("OuterSurfaces")))
        loadedEdges.Load();
    EndSection();
    CloseFiler();
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.GetPoly(0)->ID, QString("Wand"));
    EXPECT_EQ(loaded.GetPoly(0)->Color, 0x00FF00);
    EXPECT_EQ(loaded.GetPoly(0)->LineWidth, 3);
    EXPECT_EQ(loaded.GetPoly(0)->Material->XMaterialFilename, QString("brick.xml"));
    EXPECT_EQ(loaded.GetPoly(1)->ID, QString::fromUtf8("Dämmung"));
    // Vertices are not part of the section, so a loaded polygon has none until they are set again.
    EXPECT_TRUE(loaded.GetPoly(1)->Points.empty());
    ASSERT_EQ(loadedEdges.Count(), 1);
    EXPECT_EQ(loadedEdges.Edge(0)->ID, QString("0@Wand,1@Wand"));
    EXPECT_EQ(loadedEdges.Edge(0)->AttributeID, QString("{S}"));

    // A count larger than the sections reads the sections that are there.
    QByteArray damaged = xml;
    // Only the polygon count reads 2 here, as there is a single edge. Loading has to stop at the
    // first absent section instead of trusting the number.
    damaged.replace("<Count>2</Count>", "<Count>2000000000</Count>");
    OpenXMLStringReader(damaged);
    TOrthoPolyList partial;
    partial.Load();
    CloseFiler();
    EXPECT_EQ(partial.Count(), 2);
}
