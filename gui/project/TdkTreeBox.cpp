/*
 * Holds the chosen node in one persistent index and sends choices from the open list and from the
 * keys of the closed box through SelectNode. In the open list an event filter catches clicks and
 * keys and calls Close, which sets the accept flag that hidePopup then reads. CloseUp is emitted
 * after the choice is in place, so a receiver can read SelectedNode at once.
 */
#include "TdkTreeBox.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>

namespace ravo {

TdkTreeBox::TdkTreeBox(QWidget *parent)
    : QComboBox(parent), Model_(new QStandardItemModel(this)), List_(new QTreeView(this))
{
    List_->setHeaderHidden(true);
    List_->setItemsExpandable(true);
    List_->setRootIsDecorated(true);
    setModel(Model_);
    setView(List_);
    // Both filters are needed: mouse events arrive at the view's viewport, key presses at the view
    // itself.
    List_->viewport()->installEventFilter(this);
    List_->installEventFilter(this);
}

void TdkTreeBox::ClearNodes()
{
    Model_->clear();
    Selected_ = QPersistentModelIndex();
    setRootModelIndex(QModelIndex());
}

void TdkTreeBox::SelectNode(const QModelIndex &node)
{
    if (!node.isValid())
        return;
    Selected_ = node;
    // A combo box shows the current item of its root: the node's parent for
    // a moment.
    setRootModelIndex(node.parent());
    setCurrentIndex(node.row());
    // Back to the invisible root, so that the next popup lists the whole tree; the current index
    // set above stays.
    setRootModelIndex(QModelIndex());
}

void TdkTreeBox::showPopup()
{
    emit DropDown();
    setRootModelIndex(QModelIndex());
    List_->expandAll();
    QComboBox::showPopup();
    // The list's current item is set after the popup is open, so that it starts on the chosen
    // node.
    if (Selected_.isValid())
        List_->setCurrentIndex(Selected_);
}

void TdkTreeBox::hidePopup()
{
    QComboBox::hidePopup();
    // Read and cleared in one step: a close that did not come through Close(true), such as a click
    // outside the list, counts as not accepting. The earlier choice is then selected again, which
    // restores the text in the box.
    const bool accept = std::exchange(Accepting_, false);
    if (accept)
        SelectNode(List_->currentIndex());
    else if (Selected_.isValid())
        SelectNode(Selected_);
    emit CloseUp(accept && Selected_.isValid());
}

void TdkTreeBox::Close(bool accept)
{
    Accepting_ = accept;
    hidePopup();
}

bool TdkTreeBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex at = List_->indexAt(mouse->position().toPoint());
        // A click on a node's text chooses it; one on the branch sign only
        // opens or closes the branch.
        if (at.isValid() && List_->visualRect(at).contains(mouse->position().toPoint())) {
            List_->setCurrentIndex(at);
            Close(true);
            return true;
        }
        return false;
    }
    if (watched == List_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            Close(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            Close(false);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

QModelIndex TdkTreeBox::NextInTreeOrder(const QModelIndex &node, bool forward) const
{
    // All nodes in tree order (depth first, parents before children).
    QModelIndexList order;
    // For a node A with children A1 and A2, followed by B, the order is A, A1, A2, B. Right on A2
    // therefore gives B, and Left on A gives no node.
    std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &parent) {
        for (int r = 0; r < Model_->rowCount(parent); ++r) {
            const QModelIndex child = Model_->index(r, 0, parent);
            order.append(child);
            collect(child);
        }
    };
    collect(QModelIndex());
    const qsizetype at = order.indexOf(node);
    // Before the first choice the node is invalid and not found; either direction then starts at
    // the first node.
    if (at < 0)
        return order.isEmpty() ? QModelIndex() : order.first();
    const qsizetype next = at + (forward ? 1 : -1);
    return next >= 0 && next < order.size() ? order[next] : QModelIndex();
}

void TdkTreeBox::keyPressEvent(QKeyEvent *event)
{
    QModelIndex target;
    const QModelIndex from = Selected_;
    switch (event->key()) {
    case Qt::Key_Left:
        target = NextInTreeOrder(from, false);
        break;
    case Qt::Key_Right:
        target = NextInTreeOrder(from, true);
        break;
    case Qt::Key_Up:
        target = from.isValid() ? from.siblingAtRow(from.row() - 1) : QModelIndex();
        break;
    case Qt::Key_Down:
        // With nothing chosen, Down starts at the first node while Up finds no target. Past the
        // last sibling the index is invalid.
        target = from.isValid() ? from.siblingAtRow(from.row() + 1) : NextInTreeOrder(from, true);
        break;
    default:
        QComboBox::keyPressEvent(event);
        return;
    }
    // Accepted even without a target, so an arrow key at either end is used up here and does not
    // travel on to the parent widget.
    event->accept();
    if (!target.isValid())
        return;
    SelectNode(target);
    emit CloseUp(true);
}

} // namespace ravo
