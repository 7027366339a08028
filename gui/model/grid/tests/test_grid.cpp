// The grid of a construction: half-layers, the manual grid, the preset grids
// through a stand-in generator, node search, and the saved grid.
#include "Exceptions.h"
#include "FakeGridGenerator.h"
#include "MessageOf.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TFilerStack.h"
#include "TConstruction_Path.h"
#include "TGrid2D.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <numeric>

using namespace ravo;

namespace {

// Gives each test a fresh fake generator and a record of the status messages. Both are installed
// through global setters, so a test may swap the generator midway without affecting the next one.
class Grids : public testing::Test {
protected:
    void SetUp() override
    {
        // The sink writes into this fixture's Status, so TearDown has to take it out before the
        // fixture is gone.
        SetGridStatusSink([this](const QString &text, int level) { Status.push_back({text, level}); });
        SetGridGenerator(Generator);
    }
    void TearDown() override
    {
        SetGridStatusSink({});
        SetGridGenerator(nullptr);
    }

    // A grid of the given geometric layer widths in the mode.
    IPtr<TGrid1D> grid(std::vector<double> widths, std::uint8_t mode = gm::Manual)
    {
        IPtr<TGrid1D> g(MakeObj<TGrid1D>());
        // SetLayerCount counts half-layers, two for a geometric layer, while SetLayerWidth takes
        // the index of the geometric layer. Widths {100, 50} give 4 half-layers, with layer 0
        // covering half-layers 0 and 1.
        g->SetLayerCount(2 * static_cast<int>(widths.size()));
        for (std::size_t k = 0; k < widths.size(); ++k)
            g->SetLayerWidth(static_cast<int>(k), widths[k]);
        g->SetMode(mode);
        return g;
    }

    std::vector<double> nodes(TGrid1D &g)
    {
        std::vector<double> v;
        // There is one node more than there are elements, so the loop includes the total: 20
        // elements give 21 nodes.
        for (int i = 0; i <= g.GetTotalElements(); ++i)
            v.push_back(g.GetNode(i));
        return v;
    }

    // Message and level in the order they arrive; back() is the latest one.
    std::vector<std::pair<QString, int>> Status;
    std::shared_ptr<TFakeGenerator> Generator = std::make_shared<TFakeGenerator>();
};

} // namespace

TEST_F(Grids, NewHalfLayersHaveFiveEqualElements)
{
    IPtr<TGrid1D> g = grid({100, 50});
    EXPECT_EQ(g->GetLayerCount(), 4);
    EXPECT_EQ(g->GetTotalElements(), 20);
    // The 20 elements are 4 half-layers of 5, set before any Update has run.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->GetElements(i), 5);
        EXPECT_EQ(g->GetExpansionText(i), QString("1"));
    }
    EXPECT_EQ(g->GetLayerName(0), QString(" X-1a"));
    EXPECT_EQ(g->GetLayerName(3), QString(" X-2b"));
    // With 4 half-layers the valid indexes are 0 to 3. An index outside them is answered with a
    // marker value, not an exception.
    EXPECT_EQ(g->GetLayerName(4), QString("error"));
    EXPECT_EQ(g->GetElements(4), -1);
    EXPECT_EQ(g->GetExpansionText(-1), QString("outofbounds"));
    EXPECT_EQ(g->GetMode(), gm::Manual);
    // The helper sets Manual; a grid made without it starts in Medium.
    EXPECT_EQ(IPtr<TGrid1D>(MakeObj<TGrid1D>())->GetMode(), gm::Medium);
    EXPECT_FALSE(IPtr<TGrid1D>(MakeObj<TGrid1D>())->Update());  // no layers

    ASSERT_TRUE(g->Update());
    // Layer 100 is halved to 50 and divided by 5, giving steps of 10; layer 50 is halved to 25,
    // giving steps of 5.
    EXPECT_EQ(nodes(*g), (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 105, 110, 115, 120, 125,
                                              130, 135, 140, 145, 150}));
    EXPECT_EQ(g->GetTotalWidth(), 150);
    EXPECT_EQ(g->GetWidth(2), 25);
    EXPECT_DOUBLE_EQ(g->GetFirstElement(0), 10);
    EXPECT_DOUBLE_EQ(g->GetLastElement(3), 5);
}

// A layer of 0.01 mm, which rounding would split into an empty half and the
// whole, is halved exactly: every element has a width.
TEST_F(Grids, AManualLayerOfAHundredthHasNoElementWithoutWidth)
{
    IPtr<TGrid1D> g = grid({100, 0.01});
    // Four elements in a half of 0.005 are 0.00125 wide each, so the strict comparison of
    // neighbouring nodes below has to see very small steps.
    for (int h = 0; h < 4; ++h)
        g->SetElements(h, 4);
    ASSERT_TRUE(g->Update());
    EXPECT_DOUBLE_EQ(g->GetWidth(2), 0.005);
    EXPECT_DOUBLE_EQ(g->GetWidth(3), 0.005);
    const std::vector<double> n = nodes(*g);
    // 4 half-layers of 4 elements are 16 elements and thus 17 nodes.
    ASSERT_EQ(n.size(), 17u);
    for (std::size_t i = 1; i < n.size(); ++i)
        EXPECT_GT(n[i], n[i - 1]) << i;
    EXPECT_DOUBLE_EQ(n.back(), 100.01);
}

TEST_F(Grids, ManualHalfLayersFollowTheirFactors)
{
    // The layer of 14 has halves of 7. Three elements with factor 2 are 1, 2 and 4 wide and fill
    // the first half exactly, which gives the nodes 0, 1, 3 and 7.
    IPtr<TGrid1D> g = grid({14, 0.015});
    g->SetElements(0, 3);
    g->SetExpansionText(0, QStringLiteral("2"));
    g->SetElements(1, 0);  // taken as 1
    g->SetElements(2, 1);
    g->SetElements(3, 1);
    ASSERT_TRUE(g->Update());
    // Half of 0.015 rounds to 0.01 (round(0.75) = 1 hundredth).
    EXPECT_DOUBLE_EQ(g->GetWidth(2), 0.01);
    // The second half takes what the rounded first half leaves, 0.015 - 0.01, so the two still add
    // up to the layer.
    EXPECT_DOUBLE_EQ(g->GetWidth(3), 0.005);
    const std::vector<double> n = nodes(*g);
    // The half-layers have 3, 1, 1 and 1 elements, six in all, because the 0 asked for in the
    // second one counts as 1.
    ASSERT_EQ(n.size(), 7u);
    EXPECT_EQ(std::vector<double>(n.begin(), n.begin() + 5), (std::vector<double>{0, 1, 3, 7, 14}));
    EXPECT_DOUBLE_EQ(n[5], 14.01);
    EXPECT_DOUBLE_EQ(n[6], 14.015);
    EXPECT_DOUBLE_EQ(g->GetFirstElement(0), 1);
    EXPECT_DOUBLE_EQ(g->GetLastElement(0), 4);
    EXPECT_EQ(g->GetElements(1), 1);

    // A factor below 1 shrinks the elements; the half-layer still ends at its
    // width.
    g->SetElements(1, 4);
    // A comma is accepted as the decimal sign, so this is the factor 0.5.
    g->SetExpansionText(1, QStringLiteral("0,5"));
    ASSERT_TRUE(g->Update());
    // Three elements in the first half and four in the second make node 7 the end of the layer.
    // From the first to the last of four elements the width is halved three times, hence the ratio
    // of 2 * 2 * 2 = 8.
    EXPECT_DOUBLE_EQ(g->GetNode(7), 14);
    EXPECT_DOUBLE_EQ(g->GetFirstElement(1) / g->GetLastElement(1), 8);
}

TEST_F(Grids, FactorsThatAreNoFactorAreRefusedNamingTheHalfLayer)
{
    // As a damaged project file holds them: the text is the factor.
    const struct {
        const char *factor;
        int elements;
        const char *why;
    } cases[] = {
        {"0", 2, "the expansion factor is not above 0"},
        {"-1", 2, "the expansion factor is not above 0"},
        {"-999", 2, "the expansion factor is not above 0"},
        {"abc", 2, "the expansion factor is not a number"},
        {"nan", 2, "the expansion factor is not a number"},
        {"１．５", 2, "the expansion factor is not a number"},
        {"1.5x", 2, "the expansion factor is not a number"},
        {"1e308", 2, "the expansion factor is not within 0.01 to 100"},
        {"1E+15", 2, "the expansion factor is not within 0.01 to 100"},
        {"0.001", 2, "the expansion factor is not within 0.01 to 100"},
        // Powers that overflow leave elements of no width.
        {"100", 200, "200 elements with this factor leave some of them without a width"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.factor);
        IPtr<TGrid1D> g = grid({10});
        // The last case depends on this count: 200 elements with factor 100 lead to powers up to
        // 100^199 = 1e398, while a double ends near 1.8e308.
        g->SetElements(0, c.elements);
        // Written straight into Geometry because SetExpansionText throws for a text that is no
        // number, as the end of this test shows. Update therefore has to check the text itself.
        g->Geometry[0] = QString::fromUtf8(c.factor);
        Status.clear();
        EXPECT_FALSE(g->Update());
        // One message for one failed Update. The second half-layer still has its valid factor, so
        // the text names X-1a.
        ASSERT_EQ(Status.size(), 1u);
        const QString text =
            QStringLiteral("Invalid Value (X-1a: %1): %2.").arg(QString::fromUtf8(c.factor), QLatin1String(c.why));
        EXPECT_EQ(Status[0].first, text);
        EXPECT_EQ(Status[0].second, gsl::Error);
        // The same text stays with the grid, for callers that do not listen to the status sink.
        EXPECT_EQ(g->GetUpdateError(), text);
    }
    // The limits themselves are factors.
    for (const char *factor : {"0.01", "100", "0,5"}) {
        // Both ends of the range from 0.01 to 100 belong to it, and a valid grid leaves no update
        // error behind.
        IPtr<TGrid1D> g = grid({10});
        g->SetElements(0, 3);
        g->SetExpansionText(0, QString::fromLatin1(factor));
        EXPECT_TRUE(g->Update()) << factor;
        EXPECT_TRUE(g->GetUpdateError().isEmpty());
    }
    // A text that is no number changes nothing.
    IPtr<TGrid1D> g = grid({10});
    // The refused text must not replace the old factor, so the grid can still be updated
    // afterwards.
    EXPECT_THROW(g->SetExpansionText(0, QStringLiteral("zwei")), EConvertError);
    EXPECT_EQ(g->GetExpansionText(0), QString("1"));
    EXPECT_TRUE(g->Update());
}

TEST_F(Grids, NodesAreSetAndFoundWithinTheirCount)
{
    IPtr<TGrid1D> g = grid({10});
    // One element in each half of the layer of 10 puts the nodes at 0, 5 and 10, with valid
    // indexes 0 to 2.
    g->SetElements(0, 1);
    g->SetElements(1, 1);
    ASSERT_TRUE(g->Update());  // nodes 0, 5, 10
    g->SetNode(3, 99);         // past the nodes: ignored
    g->SetNode(-1, 99);
    EXPECT_EQ(g->GetNode(3), -1);
    g->SetNode(1, 5);
    // Starts at a value no search gives, so the checks show that FindNode sets the index.
    int index = -7;
    EXPECT_EQ(g->FindNode(5, index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(g->FindNode(5 - 1e-9, index), 1);  // the first node above, within 1e-8
    // 1e-6 is more than the tolerance of 1e-8, so this is a miss. The result is -1, but the index
    // still tells where the value lies: between node 1 and node 2.
    EXPECT_EQ(g->FindNode(5 + 1e-6, index), -1);  // between: the upper node's index
    EXPECT_EQ(index, 2);
    EXPECT_EQ(g->FindNode(0, index), 0);
    EXPECT_EQ(g->FindNode(10, index), -1);  // the last node is never a hit
    EXPECT_EQ(index, 2);
    // Past the end the index stays at the last node, 2, and below the start it is 0, so it can be
    // used as a node index after a miss as well.
    EXPECT_EQ(g->FindNode(50, index), -1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(g->FindNode(-3, index), -1);
    EXPECT_EQ(index, 0);
}

TEST_F(Grids, PresetsAskForMoreElementsUntilEveryLayerHasItsShare)
{
    // Every attempt fails the layer test (no elements in the second layer).
    Generator->Alter = [](std::vector<double> &, std::vector<int> &counts) {
        // The total is kept and only the distribution is spoiled. For 75 elements the fake gives
        // 25, 25, 12 and 13; this turns them into 50, 25, 0 and 0, still 75, so the sum alone
        // gives no reason to refuse the answer.
        counts[0] += counts[2] + counts[3];
        counts[2] = counts[3] = 0;
    };
    IPtr<TGrid1D> g = grid({100, 50}, gm::Coarse);
    EXPECT_FALSE(g->Update());
    // Ten requests, rising by 8 from 75 to 147. Coarse starts at half of the 150 that Fine asks
    // for below.
    EXPECT_EQ(Generator->Requests, (std::vector<int>{75, 83, 91, 99, 107, 115, 123, 131, 139, 147}));
    ASSERT_FALSE(Status.empty());
    EXPECT_EQ(Status.back(), (std::pair<QString, int>{QStringLiteral("The requested number of elements is too small."),
                                                       gsl::Error}));
    // The failed grid has no elements left, not those of the last attempt.
    EXPECT_EQ(g->GetTotalElements(), 0);

    Generator->Requests.clear();
    g->SetMode(gm::Fine);
    EXPECT_FALSE(g->Update());
    // Fine starts at the full 150 and does not ask again.
    EXPECT_EQ(Generator->Requests, (std::vector<int>{150}));
    Generator->Requests.clear();
    g->SetMode(gm::Medium);
    EXPECT_FALSE(g->Update());
    // Medium starts at three quarters of 150, which is 112.5. Rounding half up would give 113
    // here.
    EXPECT_EQ(Generator->Requests.front(), 112);  // round(112.5) to even
}

TEST_F(Grids, AnUnreachableGeneratorSaysSoOnceAndManualStillWorks)
{
    // The fake returns this from GenerateGrid and also reports itself as not reachable.
    Generator->Result = -1;
    IPtr<TGrid1D> g = grid({100, 50}, gm::Coarse);
    EXPECT_FALSE(g->Update());
    // Asking for more elements cannot help when nobody answers, so there is a single request and a
    // single message, unlike the rising requests after an unsuitable answer.
    EXPECT_EQ(Generator->Requests.size(), 1u);
    ASSERT_EQ(Status.size(), 1u);
    const QString unreachable("The X grid cannot be made in the Coarse mode: the grid generator cannot be reached (no "
                              "Java here). Switch the grid to the Manual mode on the grid page.");
    EXPECT_EQ(Status[0].first, unreachable);
    // The grid keeps the reason for whoever needs its nodes.
    EXPECT_EQ(g->GetUpdateError(), unreachable);
    // Having no generator at all is a failure with a reason of its own, not a crash.
    SetGridGenerator(nullptr);
    EXPECT_FALSE(g->Update());
    EXPECT_TRUE(Status.back().first.contains(QStringLiteral("no grid generator is installed")));

    // The manual grid needs no generator, so Update succeeds with none installed, and the success
    // clears the stored error.
    g->SetMode(gm::Manual);
    EXPECT_TRUE(g->Update());
    EXPECT_EQ(g->GetUpdateError(), QString());
    EXPECT_EQ(g->GetTotalElements(), 20);  // the counts and factors from before the attempt
}

TEST_F(Grids, ANewConstructionWithoutTheGeneratorStartsInTheManualMode)
{
    // Reads both directions at once, since StartNew has to change the two together.
    const auto modes = [](TConstruction_Path &p) {
        return std::pair{p.Grid->XGrid->GetMode(), p.Grid->YGrid->GetMode()};
    };
    {
        TConstruction_Path reachable;
        EXPECT_EQ(modes(reachable), std::pair(gm::Medium, gm::Medium));
        EXPECT_EQ(reachable.Grid->StartNote, QString());
    }
    // Set before the next construction is made, because the mode is chosen while it is being
    // constructed.
    Generator->Result = -1;
    TConstruction_Path unreachable;
    EXPECT_EQ(modes(unreachable), std::pair(gm::Manual, gm::Manual));
    EXPECT_EQ(unreachable.Grid->StartNote, QString("The grid generator cannot be reached (no Java here): the grid of "
                                                   "this new construction is in the Manual mode."));
    EXPECT_TRUE(Generator->Requests.empty());  // asked whether it answers, not for a grid
    // The construction above keeps its modes and its note; the change shows in the one made next.
    SetGridGenerator(nullptr);
    TConstruction_Path none;
    EXPECT_EQ(modes(none), std::pair(gm::Manual, gm::Manual));
    EXPECT_TRUE(none.Grid->StartNote.contains(QStringLiteral("no grid generator is installed")));

    // A saved grid keeps its own mode, and the note goes.
    TTestCache env;
    // Only x gets a mode here. The y grid is saved with its default, Medium, which is why the pair
    // expected after loading is Fine and Medium.
    IPtr<TGrid2D> saved(MakeObj<TGrid2D>());
    saved->XGrid->SetMode(gm::Fine);
    const QString file = env.Root + QStringLiteral("/grid.xml");
    OpenFiler(file, kFilerXML, kFilerModeWrite, QStringLiteral("Test"));
    saved->Save();
    CloseFiler();
    OpenFiler(file, kFilerXML, kFilerModeRead);
    // No generator is installed at this point, and still Load takes the saved modes over and does
    // not fall back to Manual.
    none.Grid->Load();
    CloseFiler();
    EXPECT_EQ(modes(none), std::pair(gm::Fine, gm::Medium));
    EXPECT_EQ(none.Grid->StartNote, QString());
}

TEST_F(Grids, GeneratorAnswersThatDoNotFitAreRefused)
{
    IPtr<TGrid1D> g = grid({100, 50}, gm::Fine);
    // Fine asks for the whole maximum, so the request is for 20 elements. The fake gives the first
    // layer int(20 * 100 / 150) = 13 of them, as 6 and 7, and the second the other 7, as 3 and 4.
    g->SetMaxElements(20);
    // Leaves 3, 7, 3 and 4, which is 17 elements where 20 were requested.
    Generator->Alter = [](std::vector<double> &, std::vector<int> &counts) { counts[0] -= 3; };
    EXPECT_FALSE(g->Update());
    EXPECT_TRUE(Status.back().first.contains(QStringLiteral("does not fit the request of 20 elements in 2 layers")))
        << Status.back().first.toStdString();
    Generator->Alter = [](std::vector<double> &, std::vector<int> &counts) {
        // Gives -1, 14, 3 and 4. The sum is still 20, so the answer has to be refused for its
        // negative count and not for its total.
        counts[1] += counts[0] + 1;
        counts[0] = -1;
    };
    EXPECT_FALSE(g->Update());
    EXPECT_EQ(Status.back().second, gsl::Error);
}

TEST_F(Grids, GeneratedGridsTakeTheGeneratorsHalfLayers)
{
    IPtr<TGrid1D> g = grid({100, 50}, gm::Fine);
    g->SetMaxElements(20);
    // A factor from the manual mode, put in to show that the generated grid overwrites it.
    g->SetExpansionText(0, QStringLiteral("3"));
    ASSERT_TRUE(g->Update());
    EXPECT_EQ(Status.back(), (std::pair<QString, int>{QStringLiteral("Ready"), gsl::Info}));
    EXPECT_EQ(g->GetTotalElements(), 20);
    // 13 of the 20 elements belong to the first layer, 6 and 7 in its halves. The first element is
    // therefore 50 / 6 wide, and the last, in a half of 25 with 4 elements, 25 / 4.
    EXPECT_EQ(g->GetElements(0) + g->GetElements(1), 13);
    // The generator's ratio of 1.0 comes back as a text with four decimals.
    EXPECT_EQ(g->GetExpansionText(0), QString("1.0000"));
    EXPECT_DOUBLE_EQ(g->GetWidth(0), 50);
    EXPECT_DOUBLE_EQ(g->GetWidth(3), 25);
    EXPECT_DOUBLE_EQ(g->GetFirstElement(0), 50.0 / 6);
    EXPECT_NEAR(g->GetLastElement(3), 25.0 / 4, 1e-9);
    EXPECT_TRUE(g->IsComplete());

    // A half-layer of width 0 without elements is dropped; its sibling's
    // name loses its letter.
    Generator->Alter = [](std::vector<double> &halfWidths, std::vector<int> &counts) {
        // The 3 elements and the width of 25 move from half-layer 2 to half-layer 3, which then
        // has 7 elements and a width of 50. The total of 20 does not change, so the answer still
        // fits the request.
        counts[3] += counts[2];
        counts[2] = 0;
        halfWidths[3] += halfWidths[2];
        halfWidths[2] = 0;
    };
    ASSERT_TRUE(g->Update());
    EXPECT_FALSE(g->IsComplete());
    // The former half-layer 3 moves down to index 2. Code that takes index / 2 as the layer must
    // look at IsComplete first.
    EXPECT_EQ(g->GetLayerCount(), 3);
    EXPECT_EQ(g->GetLayerName(2), QString(" X-2"));
    EXPECT_EQ(g->GetElements(2), 7);
    EXPECT_DOUBLE_EQ(g->GetWidth(2), 50);
}

TEST_F(Grids, SavedGridsComeBack)
{
    TTestCache env;
    IPtr<TGrid2D> grid2(MakeObj<TGrid2D>());
    // Both directions are manual, so the updates below do not depend on the generator. The factor
    // 2 gives x uneven nodes, which a load that lost the factors would not reproduce.
    grid2->XGrid = grid({14});
    grid2->XGrid->SetElements(0, 3);
    grid2->XGrid->SetExpansionText(0, QStringLiteral("2"));
    grid2->YGrid->SetMode(gm::Manual);
    grid2->YGrid->SetLayerCount(2);
    grid2->YGrid->SetLayerWidth(0, 30);
    grid2->YGrid->SetMinElements(4);
    ASSERT_TRUE(grid2->Update());
    const QString file = env.Root + QStringLiteral("/grid.xml");
    OpenFiler(file, kFilerXML, kFilerModeWrite, QStringLiteral("Test"));
    grid2->Save();
    CloseFiler();
    // The version stands on the direction's own element, and the older grid below is made by
    // removing it.
    EXPECT_EQ(XPath(file, "string(//Grid/X-Direction/@Version)"), "2.0");
    EXPECT_EQ(XPath(file, "string(//Grid/Y-Direction/NMinEle)"), "4");

    IPtr<TGrid2D> loaded(MakeObj<TGrid2D>());
    OpenFiler(file, kFilerXML, kFilerModeRead);
    loaded->Load();
    CloseFiler();
    // The nodes are compared without an Update of the loaded grid, so Load alone has to bring them
    // back.
    EXPECT_EQ(nodes(*loaded->XGrid), nodes(*grid2->XGrid));
    EXPECT_EQ(nodes(*loaded->YGrid), nodes(*grid2->YGrid));
    EXPECT_EQ(loaded->YGrid->GetMinElements(), 4);
    EXPECT_EQ(loaded->XGrid->GetExpansionText(0), QString("2"));

    // A grid of the older kind (no version) is manual.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    // Replaces the version in both directions. The next line turns a mode of 0 into 3, and the x
    // grid must still load as Manual with the same nodes.
    xml.replace("Version=\"2.0\"", "");
    xml.replace("<Mode>0</Mode>", "<Mode>3</Mode>");
    OpenXMLStringReader(xml);
    IPtr<TGrid2D> older(MakeObj<TGrid2D>());
    older->Load();
    CloseFiler();
    EXPECT_EQ(older->XGrid->GetMode(), gm::Manual);
    EXPECT_EQ(nodes(*older->XGrid), nodes(*grid2->XGrid));
}

// Needs no fixture, since loading a direction neither asks the generator nor depends on the status
// sink.
TEST(Grid1D, LoadRefusesCountsAndWidthsBeyondWhatAGridHolds)
{
    // Both arrays are written with a count of 2 whatever they hold, so a list of one or three
    // items contradicts its own count.
    const auto direction = [](const char *nLayer, const char *maxEle, const char *splitting, const char *dimension) {
        return QStringLiteral("<Test><X-Direction Version=\"2.0\"><Name>X</Name><Mode>0</Mode><NLayer>%1</NLayer>"
                              "<NMinEle>2</NMinEle><NMaxEle>%2</NMaxEle>"
                              "<Splitting><Array count=\"2\">%3</Array></Splitting>"
                              "<Dimension><Array count=\"2\">%4</Array></Dimension></X-Direction></Test>")
            .arg(QLatin1String(nLayer), QLatin1String(maxEle), QLatin1String(splitting), QLatin1String(dimension));
    };
    // The sum of the element counts is limited as well as the single ones: 10000 and 10000 load,
    // while 10000 and 10001 are refused with their sum, 20001, in the message. The last case has
    // three counts for two half-layers and loads.
    struct Case {
        QString xml;
        const char *refused;  // the element named, empty when loaded
    } cases[] = {
        {direction("2", "150", "'10000','10000'", "'50','50'"), ""},
        {direction("100000000", "150", "'4','4'", "'50','50'"), "\"100000000\" in element \"NLayer\""},
        {direction("2", "2147483647", "'4','4'", "'50','50'"), "\"2147483647\" in element \"NMaxEle\""},
        {direction("2", "150", "'2147483647','4'", "'50','50'"), "\"2147483647\" in element \"Splitting\""},
        {direction("2", "150", "'10000','10001'", "'50','50'"), "\"20001\" in element \"Splitting\""},
        {direction("2", "150", "'4','4'", "'1e300','50'"), "in element \"Dimension\""},
        {direction("2", "150", "'4','4'", "'50','NAN'"), "in element \"Dimension\""},
        // A count that does not fit the arrays names both; a grid whose
        // count went down keeps counts above it.
        {direction("0", "150", "'4','4'", "'50','50'"),
         "\"0\" in element \"NLayer\" (line 1) of \"XML text\" is not the number of items of the array \"Dimension\" (2)"},
        {direction("1", "150", "'4','4'", "'50','50'"), "is not the number of items of the array \"Dimension\" (2)"},
        {direction("-1", "150", "'4','4'", "'50','50'"), "\"-1\" in element \"NLayer\" (line 1) of \"XML text\" is out of range"},
        {direction("-2147483648", "150", "'4','4'", "'50','50'"), "\"-2147483648\" in element \"NLayer\""},
        {direction("2", "150", "'4'", "'50','50'"), "holds 1 items, not the 2 of its count"},
        {direction("2", "150", "'4','4','4'", "'50','50'"), "holds 3 items, not the 2 of its count"},
        {QString(direction("2", "150", "'4','4'", "'50','50'")).replace(QStringLiteral("<Array count=\"2\">'4','4'<"),
                                                                      QStringLiteral("<Array count=\"3\">'4','4','4'<")),
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused);
        OpenXMLStringReader(c.xml);
        IPtr<TGrid1D> grid(MakeObj<TGrid1D>());
        // Stays empty when nothing is thrown, which is what the cases that load are checked for.
        QString error;
        try {
            BeginSection(QStringLiteral("X-Direction"));
            grid->Load();
            EndSection();
        } catch (const EFilerError &e) {
            error = e.Message();
        }
        // An exception skips EndSection and leaves the section open, so the reader is discarded
        // here in either case and the next one starts afresh.
        DiscardFiler();
        if (*c.refused)
            EXPECT_TRUE(error.contains(QLatin1String(c.refused))) << error.toStdString();
        else
            EXPECT_EQ(error, QString());
    }
}
