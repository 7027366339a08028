// A drop-down tree box: a combo box whose list is a tree.  Choosing a node
// (a click on it, Enter or Space in the list) closes the list accepting and
// shows the node's text in the box; Escape closes it without accepting.  In
// the closed box the arrow keys choose the previous (Left) or next (Right)
// node in tree order, or the previous (Up) or next (Down) sibling, and close
// up accepting.  OnCloseUp is told at every close.
#pragma once

#include <QComboBox>
#include <QModelIndex>

class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace ravo {

class TdkTreeBox : public QComboBox {
    Q_OBJECT

public:
    explicit TdkTreeBox(QWidget *parent = nullptr);

    // The nodes; each holds its data under Qt::UserRole.
    QStandardItemModel *Items() const { return Model_; }
    QTreeView *List() const { return List_; }
    void ClearNodes();
    // The chosen node (invalid before the first choice).
    QModelIndex SelectedNode() const { return Selected_; }
    // Makes the node the chosen one and shows its text.
    void SelectNode(const QModelIndex &node);

    void showPopup() override;
    void hidePopup() override;

signals:
    void DropDown();
    // accepted: a node was chosen.
    void CloseUp(bool accepted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Close(bool accept);
    QModelIndex NextInTreeOrder(const QModelIndex &node, bool forward) const;

    QStandardItemModel *Model_;
    QTreeView *List_;
    QPersistentModelIndex Selected_;
    bool Accepting_ = false;
};

} // namespace ravo
