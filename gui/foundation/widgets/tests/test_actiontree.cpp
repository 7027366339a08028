// The action tree runs the action of the selected node, or of the nearest
// node whose action runs; and the coloured button shows its colour.
#include "TActionTree.h"
#include "TColoredSpeedButton.h"
#include "WidgetTestSupport.h"

#include <QAction>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace ravo;
using namespace widgettest;

namespace {

// Group
//   A
//   B (disabled)
//   C
// Other
//   D
//     E
class ActionTreeTest : public ::testing::Test {
protected:
    // Each action appends its name to ran when triggered, and the tree's change callback appends
    // the reported node to changed. A test can therefore tell which action ran apart from which
    // node was reported. The actions are children of the tree and go with it.
    void SetUp() override
    {
        for (const char *name : {"Group", "A", "B", "C", "Other", "D", "E"}) {
            auto *action = new QAction(QString::fromLatin1(name), &tree);
            // name is copied into the lambda. It points at a string literal, so it stays valid
            // after the loop has ended.
            QObject::connect(action, &QAction::triggered, [this, name] { ran.push_back(name); });
            actions[name] = action;
        }
        actions["B"]->setEnabled(false);
        nodes["Group"] = tree.AddAction(nullptr, actions["Group"]);
        for (const char *name : {"A", "B", "C"})
            nodes[name] = tree.AddAction(nodes["Group"], actions[name]);
        nodes["Other"] = tree.AddAction(nullptr, actions["Other"]);
        nodes["D"] = tree.AddAction(nodes["Other"], actions["D"]);
        nodes["E"] = tree.AddAction(nodes["D"], actions["E"]);
        tree.SetOnChange([this](TActionTree *, QTreeWidgetItem *node) { changed.push_back(node); });
    }

    TActionTree tree;
    std::map<std::string, QAction *> actions;
    std::map<std::string, QTreeWidgetItem *> nodes;
    std::vector<std::string> ran;
    std::vector<QTreeWidgetItem *> changed;
};

} // namespace

TEST_F(ActionTreeTest, NodesStandForTheirActions)
{
    EXPECT_EQ(nodes["A"]->text(0), QStringLiteral("A"));
    EXPECT_EQ(tree.NodeAction(nodes["A"]), actions["A"]);
    tree.setCurrentItem(nodes["A"]);
    EXPECT_EQ(ran, std::vector<std::string>{"A"});
    EXPECT_EQ(changed, std::vector<QTreeWidgetItem *>{nodes["A"]});
    EXPECT_EQ(tree.LastRunNode(), nodes["A"]);
}

TEST_F(ActionTreeTest, DisabledNodeReachedFromBelowRunsTheNearestEnabledNodeAbove)
{
    // Starting from C makes B a node reached from below. Both logs are cleared so that this first
    // step does not count.
    tree.setCurrentItem(nodes["C"]);
    ran.clear();
    changed.clear();
    tree.setCurrentItem(nodes["B"]);
    // B is disabled and the selection came from C, so the search goes up and stops at A. B itself
    // is not reported: changed holds A alone.
    EXPECT_EQ(ran, std::vector<std::string>{"A"});
    EXPECT_EQ(tree.currentItem(), nodes["A"]);
    EXPECT_EQ(changed, std::vector<QTreeWidgetItem *>{nodes["A"]});
    EXPECT_EQ(tree.LastRunNode(), nodes["A"]);
}

TEST_F(ActionTreeTest, DisabledNodeReachedFromAboveRunsTheNextEnabledNodeBelow)
{
    tree.setCurrentItem(nodes["A"]);
    ran.clear();
    tree.setCurrentItem(nodes["B"]);
    // The same disabled B, now entered from A: the search goes down and finds C.
    EXPECT_EQ(ran, std::vector<std::string>{"C"});
    EXPECT_EQ(tree.currentItem(), nodes["C"]);
}

TEST_F(ActionTreeTest, SearchOffTheEndReportsTheNodeSelectedFirst)
{
    for (const char *name : {"Other", "D", "E"})
        actions[name]->setEnabled(false);
    // C runs here and so becomes the last run node, which the final check relies on.
    tree.setCurrentItem(nodes["C"]);
    ran.clear();
    changed.clear();
    tree.setCurrentItem(nodes["D"]);
    // Going down from D, the search meets the disabled E and then the end of the tree. Nothing
    // runs, the selection stays on D, D is reported, and LastRunNode still names C.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(tree.currentItem(), nodes["D"]);
    EXPECT_EQ(changed, std::vector<QTreeWidgetItem *>{nodes["D"]});
    EXPECT_EQ(tree.LastRunNode(), nodes["C"]);
}

TEST_F(ActionTreeTest, ExpandToLevelOneExpandsOnlyTheRoots)
{
    tree.ExpandToLevel(1);
    EXPECT_TRUE(nodes["Group"]->isExpanded());
    EXPECT_TRUE(nodes["Other"]->isExpanded());
    // D lies one level below the root Other, so it takes level 2 to open it.
    EXPECT_FALSE(nodes["D"]->isExpanded());
    tree.ExpandToLevel(2);
    EXPECT_TRUE(nodes["D"]->isExpanded());
}

TEST_F(ActionTreeTest, SelectedNodeShowsTheSelectedColourWithoutFocus)
{
    QWidget other;
    tree.resize(200, 200);
    tree.ExpandToLevel(3);
    tree.SetSelectedColor(QColor(0, 128, 0));
    ASSERT_TRUE(showActive(tree));
    tree.setCurrentItem(nodes["C"]);
    tree.clearFocus();
    // visualItemRect answers in viewport coordinates, so the viewport is grabbed and not the whole
    // tree.
    QImage picture = tree.viewport()->grab().toImage();
    QRect r = tree.visualItemRect(nodes["C"]);
    // Two pixels inside the right edge lies beyond the short label, so the sample hits the
    // background and no letter.
    EXPECT_EQ(pixel(picture, QPoint(r.right() - 2, r.center().y())), QColor(0, 128, 0));
    QRect a = tree.visualItemRect(nodes["A"]);
    EXPECT_NE(pixel(picture, QPoint(a.right() - 2, a.center().y())), QColor(0, 128, 0));
}

TEST(ColoredSpeedButton, FaceShowsTheColour)
{
    TColoredSpeedButton button;
    button.resize(40, 30);
    button.SetColor(QColor(12, 34, 200));
    QImage picture = button.grab().toImage();
    EXPECT_EQ(pixel(picture, QPoint(20, 15)), QColor(12, 34, 200));
    EXPECT_EQ(pixel(picture, QPoint(4, 4)), QColor(12, 34, 200));
    // The colour fills the face from (4, 4) on, while (1, 1) belongs to the edge and must differ.
    EXPECT_NE(pixel(picture, QPoint(1, 1)), QColor(12, 34, 200));
}
