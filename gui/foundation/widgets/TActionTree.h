// A tree whose nodes stand for actions and run them when selected: the
// navigation of the main window.  A node whose action does not run (it is
// disabled) hands the selection on to the nearest node whose action runs, in
// the direction the user moved.
#pragma once

#include "TColoredFont.h"

#include <QTreeWidget>

#include <functional>

class QAction;

namespace ravo {

class TActionTree;

using TTreeChangeEvent = std::function<void(TActionTree *Sender, QTreeWidgetItem *Node)>;
using TTreeChangingEvent = std::function<void(TActionTree *Sender, QTreeWidgetItem *Node, bool &AllowChange)>;

class TActionTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit TActionTree(QWidget *parent = nullptr);

    // Background and font of selected nodes, also while the tree has no
    // focus (highlight colour and the tree's font in white at creation).
    QColor SelectedColor() const { return SelectedColor_; }
    void SetSelectedColor(const QColor &color);
    TColoredFont SelectedFont() const { return SelectedFont_; }
    void SetSelectedFont(const TColoredFont &font);

    // A child of parent (a root node without one) with the action's text and
    // icon, standing for the action.
    QTreeWidgetItem *AddAction(QTreeWidgetItem *parent, QAction *action);
    // Expands every node whose level (roots 0) is below level.
    void ExpandToLevel(int level);
    // The action a node stands for, or none.
    QAction *NodeAction(const QTreeWidgetItem *node) const;
    // The node whose action ran last.
    QTreeWidgetItem *LastRunNode() const { return LastRun_; }

    // The selection changed (to the node given).
    void SetOnChange(TTreeChangeEvent e) { OnChange_ = std::move(e); }
    // Asked before the selection moves to a node; false keeps the old one.
    void SetOnChanging(TTreeChangingEvent e) { OnChanging_ = std::move(e); }

private:
    void CurrentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    // Runs the node's action; true when it ran.
    bool Execute(QAction *action);
    void Select(QTreeWidgetItem *node);
    void Changed(QTreeWidgetItem *node);
    QTreeWidgetItem *NextNode(QTreeWidgetItem *node) const;
    QTreeWidgetItem *PreviousNode(QTreeWidgetItem *node) const;

    QColor SelectedColor_;
    TColoredFont SelectedFont_;
    QTreeWidgetItem *LastRun_ = nullptr;
    bool Selecting_ = false;
    TTreeChangeEvent OnChange_;
    TTreeChangingEvent OnChanging_;
};

} // namespace ravo
