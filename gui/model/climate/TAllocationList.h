// What the allocation list dialog does to its lists, without the window:
// the named objects (materials, surfaces, inner surfaces) that the user
// picks, creates, copies, renames, edits and deletes before assigning one
// to the selected part of the construction.  The objects are known only as
// list items (IListItem); everything specific to a kind of object comes from
// the callbacks of the caller.
//
// Two lists take part: the model list of the caller, to which additions and
// deletions go at once (and which a cancel restores from the copy taken when
// it was handed over), and the shown list, sorted by name, one row per
// object.  Questions go through the message functions (ConfirmDlg).
#pragma once

#include "Interface.h"

#include <QString>

#include <functional>
#include <vector>

namespace ravo {

using TItemList = std::vector<IPtr<IInterface>>;

class TAllocationList {
public:
    using TNewItem = std::function<void(IPtr<IInterface> &item)>;
    using TCopyItem = std::function<void(IInterface *source, IPtr<IInterface> &copy)>;
    using TEditItem = std::function<void(IInterface *item)>;
    using TUnassignItem = std::function<bool(IInterface *item)>;

    // The caller's list (may be null); a copy is kept for a cancel.
    void SetModelList(TItemList *list);
    // Sorted by name at once (objects without a name count as equal).
    void SetShownList(TItemList *list);
    // The object's row becomes the assigned and the start row and the
    // result; -1 and no result when it is not shown.
    void SetAssigned(IInterface *item);
    void SetAssignedIndex(int row) { AssignedIndex = row; }

    int RowCount() const;
    IInterface *Item(int row) const;
    QString Name(int row) const;
    // The last row whose name equals the text (case-sensitive), or -1.
    int FindRow(const QString &name) const;

    // The new object's row, or -1 when the callback gave none.
    int New();
    // Likewise with a copy of the row's object.
    int Copy(int row);
    // Asks unless the user is experienced; on yes the object leaves both
    // lists.  Returns the row to select afterwards (the same place, or the
    // one before after the last row; -1 when none is left), or `row` when
    // nothing was deleted.
    int Delete(int row);
    // The object of the row takes the name, unless another row has it and
    // the user chooses to keep the previous name.  True when renamed.
    bool Rename(int row, const QString &name);

    bool CanNew() const { return bool(OnNew); }
    bool CanCopy() const { return RowCount() > 0 && OnCopy; }
    bool CanEdit() const { return RowCount() > 0 && OnEdit; }
    // The row's object is in the model list.
    bool CanDelete(int row) const;

    // The modal results the dialog closes with (mr::...).  Returns whether
    // the dialog may close and, through result, with which result.
    bool CloseQuery(int &result, int selectedRow);

    TItemList *ModelList = nullptr;
    TItemList Backup;
    TItemList *ShownList = nullptr;
    int AssignedIndex = -1;
    int StartIndex = -1;
    IPtr<IInterface> Result;
    TNewItem OnNew;
    TCopyItem OnCopy;
    TEditItem OnEdit;
    TUnassignItem OnUnassign;

private:
    // Names the object uniquely and appends it to both lists.
    int add(IPtr<IInterface> item);
};

} // namespace ravo
