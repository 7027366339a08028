/*
 * Runs a node's action when the current item changes, and moves the selection on when that action
 * is disabled. CurrentChanged asks OnChanging, tries Execute and then walks the tree depth first
 * with NextNode or PreviousNode. Selections made by the code go through Select, whose flag keeps
 * CurrentChanged from answering them. LastRun_ gives the walk its direction; it is a plain pointer
 * and is therefore cleared before rows are removed or the model is reset.
 */
#include "TActionTree.h"

#include "UserAction.h"

#include <QAction>
#include <QPointer>
#include <QStyledItemDelegate>

#include <exception>

namespace ravo {

namespace {

// A node and the action it stands for.
class TActionNode : public QTreeWidgetItem {
public:
    explicit TActionNode(QAction *action) : Action(action) {}
    // Turns null when the action is deleted, so NodeAction then answers none and not a dangling
    // pointer.
    QPointer<QAction> Action;
};

// Selected nodes in the tree's selection colours whether it has the focus
// or not, the others in the tree's font and colour.
class TActionTreeDelegate : public QStyledItemDelegate {
public:
    explicit TActionTreeDelegate(TActionTree *tree) : QStyledItemDelegate(tree), Tree_(tree) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!(option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        TColoredFont f = Tree_->SelectedFont();
        // Without this flag the style takes the text colour from the palette's Text role and draws
        // no highlight of its own, so the brush and colour set below show.
        opt.state &= ~QStyle::State_Selected;
        opt.font = f.Font;
        opt.backgroundBrush = Tree_->SelectedColor();
        opt.palette.setColor(QPalette::Text, f.Color);
        Tree_->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, Tree_);
    }

private:
    TActionTree *Tree_;
};

int levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

} // namespace

TActionTree::TActionTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TActionTreeDelegate(this));
    SelectedColor_ = palette().color(QPalette::Highlight);
    SelectedFont_ = {font(), Qt::white};
    connect(this, &QTreeWidget::currentItemChanged, this, &TActionTree::CurrentChanged);
    // A node that goes may be the remembered one.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { LastRun_ = nullptr; });
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { LastRun_ = nullptr; });
}

void TActionTree::SetSelectedColor(const QColor &color)
{
    SelectedColor_ = color;
    viewport()->update();
}

void TActionTree::SetSelectedFont(const TColoredFont &font)
{
    SelectedFont_ = font;
    viewport()->update();
}

QTreeWidgetItem *TActionTree::AddAction(QTreeWidgetItem *parent, QAction *action)
{
    auto *node = new TActionNode(action);
    QString caption = action->text();
    // "&Open" is shown as "Open". Text and icon are copied once; later changes of the action do
    // not reach the node.
    caption.remove(u'&');
    node->setText(0, caption);
    node->setIcon(0, action->icon());
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

void TActionTree::ExpandToLevel(int level)
{
    // The walk follows the structure and not what is visible, so it also enters collapsed nodes.
    // With level 1 just the roots are expanded.
    for (QTreeWidgetItem *node = topLevelItemCount() ? topLevelItem(0) : nullptr; node; node = NextNode(node))
        if (levelOf(node) < level)
            node->setExpanded(true);
}

QAction *TActionTree::NodeAction(const QTreeWidgetItem *node) const
{
    // A null node, or one not made by AddAction, fails the cast and counts as a node without an
    // action.
    auto *actionNode = dynamic_cast<const TActionNode *>(node);
    return actionNode ? actionNode->Action.data() : nullptr;
}

// First child, else next sibling, else the next sibling of the closest ancestor that has one. For
// A with children B and C, followed by D, the order is A, B, C, D, then none.
QTreeWidgetItem *TActionTree::NextNode(QTreeWidgetItem *node) const
{
    if (!node)
        return nullptr;
    if (node->childCount() > 0)
        return node->child(0);
    for (QTreeWidgetItem *n = node; n; n = n->parent()) {
        QTreeWidgetItem *parent = n->parent();
        int index = parent ? parent->indexOfChild(n) : indexOfTopLevelItem(n);
        int count = parent ? parent->childCount() : topLevelItemCount();
        if (index + 1 < count)
            return parent ? parent->child(index + 1) : topLevelItem(index + 1);
    }
    return nullptr;
}

// The reverse of NextNode: a first child leads to its parent, other nodes to the last, deepest
// node under the sibling before. With A (B, C) and D, the node before D is C.
QTreeWidgetItem *TActionTree::PreviousNode(QTreeWidgetItem *node) const
{
    if (!node)
        return nullptr;
    QTreeWidgetItem *parent = node->parent();
    int index = parent ? parent->indexOfChild(node) : indexOfTopLevelItem(node);
    if (index == 0)
        return parent;
    QTreeWidgetItem *n = parent ? parent->child(index - 1) : topLevelItem(index - 1);
    while (n->childCount() > 0)
        n = n->child(n->childCount() - 1);
    return n;
}

bool TActionTree::Execute(QAction *action)
{
    // A disabled action would ignore trigger without a sign, so it is tested first and the caller
    // learns that nothing ran.
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void TActionTree::Select(QTreeWidgetItem *node)
{
    // setCurrentItem emits its signal before it returns; the flag makes CurrentChanged leave at
    // once.
    Selecting_ = true;
    setCurrentItem(node);
    Selecting_ = false;
}

void TActionTree::Changed(QTreeWidgetItem *node)
{
    if (OnChange_)
        OnChange_(this, node);
}

void TActionTree::CurrentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (Selecting_ || !current)
        return;
    RunUserAction([&] {
        if (OnChanging_) {
            bool allow = true;
            OnChanging_(this, current, allow);
            if (!allow) {
                // The old node comes back silently: neither its action nor OnChange runs.
                Select(previous);
                return;
            }
        }
        QAction *action = NodeAction(current);
        // A node without an action keeps the selection and leaves LastRun_ alone, whereas the
        // search below passes over such nodes.
        if (!action) {
            Changed(current);
            return;
        }
        if (Execute(action)) {
            LastRun_ = current;
            Changed(current);
            return;
        }
        // The user moved up when the node below is the one that ran last.
        bool up = LastRun_ && NextNode(current) == LastRun_;
        // Take A, B, C with B disabled: if C ran last, selecting B finds C just below and goes up
        // to A; if A ran last, it goes down to C.
        for (QTreeWidgetItem *node = up ? PreviousNode(current) : NextNode(current); node;
             node = up ? PreviousNode(node) : NextNode(node)) {
            QAction *candidate = NodeAction(node);
            if (!candidate)
                continue;
            bool ran = false;
            try {
                ran = Execute(candidate);
            } catch (...) {
                // The search stops at the node whose action failed.
                Select(node);
                Changed(node);
                throw;
            }
            if (ran) {
                LastRun_ = node;
                Select(node);
                Changed(node);
                return;
            }
        }
        // Nothing ran in that direction. The search does not turn round; the selection stays on
        // the disabled node.
        Changed(current);
    });
}

} // namespace ravo
