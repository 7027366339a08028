/*
 * Keeps a shown list and a model list in step while the user edits them, and settles the outcome
 * when the dialog closes. Rows are indices into the shown list, so the lists are set first and the
 * assigned object after them. New and Copy get an object from a callback and pass it through add,
 * while Delete takes one out of both lists. CloseQuery stores the choice in Result, clears it, or
 * puts the model list back from Backup.
 */
#include "TAllocationList.h"

#include "GlobalTexts.h"
#include "IConfig.h"
#include "IListItem.h"
#include "ItemNames.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"

#include <algorithm>

namespace ravo {

namespace {

QString nameOf(IInterface *item)
{
    auto *named = dynamic_cast<IListItem *>(item);
    return named ? named->GetName() : QString();
}

// Without a configuration the user counts as inexperienced, so the questions are asked.
bool experiencedUser() { return Config() && Config()->GetExperiencedUser(); }

} // namespace

void TAllocationList::SetModelList(TItemList *list)
{
    ModelList = list;
    // This copies pointers, not objects: a cancel brings back which objects were listed and in
    // what order, while the objects themselves are shared with the backup.
    Backup = list ? *list : TItemList{};
}

// Sorting moves rows, so an index taken earlier no longer fits; SetAssigned belongs after this
// call.
void TAllocationList::SetShownList(TItemList *list)
{
    ShownList = list;
    if (list)
        std::stable_sort(list->begin(), list->end(), [](const IPtr<IInterface> &a, const IPtr<IInterface> &b) {
            return CompareItemNames(nameOf(a.get()), nameOf(b.get())) < 0;
        });
}

void TAllocationList::SetAssigned(IInterface *item)
{
    AssignedIndex = StartIndex = -1;
    Result.reset();
    for (int row = 0; row < RowCount(); ++row)
        if (item && Item(row) == item) {
            AssignedIndex = StartIndex = row;
            Result = item;
            return;
        }
}

int TAllocationList::RowCount() const { return ShownList ? static_cast<int>(ShownList->size()) : 0; }

IInterface *TAllocationList::Item(int row) const
{
    return row >= 0 && row < RowCount() ? (*ShownList)[static_cast<std::size_t>(row)].get() : nullptr;
}

QString TAllocationList::Name(int row) const { return nameOf(Item(row)); }

int TAllocationList::FindRow(const QString &name) const
{
    for (int row = RowCount() - 1; row >= 0; --row)
        if (Name(row) == name)
            return row;
    return -1;
}

int TAllocationList::add(IPtr<IInterface> item)
{
    if (!item || !ShownList)
        return -1;
    // The new object is not in the shown list yet, so its own name does not count as taken.
    const QString name = UniqueItemName(nameOf(item.get()), RowCount() + 1,
                                        [this](const QString &candidate) { return FindRow(candidate) >= 0; });
    if (auto *named = dynamic_cast<IListItem *>(item.get()))
        named->SetName(name);
    // Appending, rather than sorting it in, keeps the existing row numbers valid, AssignedIndex
    // among them.
    ShownList->push_back(item);
    if (ModelList)
        ModelList->push_back(item);
    return RowCount() - 1;
}

int TAllocationList::New()
{
    if (!OnNew)
        return -1;
    IPtr<IInterface> item;
    OnNew(item);
    return add(item);
}

int TAllocationList::Copy(int row)
{
    if (!OnCopy || !Item(row))
        return -1;
    IPtr<IInterface> copy;
    OnCopy(Item(row), copy);
    return add(copy);
}

bool TAllocationList::CanDelete(int row) const
{
    IInterface *item = Item(row);
    return item && ModelList &&
           std::any_of(ModelList->begin(), ModelList->end(), [item](const IPtr<IInterface> &i) { return i.get() == item; });
}

int TAllocationList::Delete(int row)
{
    if (!CanDelete(row))
        return row;
    if (!experiencedUser() &&
        !ConfirmDlg(Format(GT().SReallyDeleteItem, {Name(row)}), mtConfirmation, mr::Yes, mb::Yes | mb::No))
        return row;
    // This reference keeps the object alive until both lists have let go of it.
    IPtr<IInterface> item(Item(row));
    std::erase_if(*ModelList, [&item](const IPtr<IInterface> &i) { return i == item; });
    ShownList->erase(ShownList->begin() + row);
    // The assigned index follows its object: with row 4 assigned, deleting row 1 makes it 3.
    if (AssignedIndex == row)
        AssignedIndex = -1;
    else if (AssignedIndex > row)
        --AssignedIndex;
    // Deleting the last of three rows gives min(2, 1) = 1, and deleting the only row gives min(0,
    // -1) = -1.
    return std::min(row, RowCount() - 1);
}

bool TAllocationList::Rename(int row, const QString &name)
{
    if (!Item(row))
        return false;
    const int other = FindRow(name);
    // A yes means keeping the old name, so a confirmed question ends without renaming.
    if (other >= 0 && other != row &&
        ConfirmDlg(GT().SKeepPreviousName, mtConfirmation, mr::YesToAll, mb::NoToAll | mb::YesToAll))
        return false;
    if (auto *named = dynamic_cast<IListItem *>(Item(row))) {
        named->SetName(name);
        return true;
    }
    return false;
}

bool TAllocationList::CloseQuery(int &result, int selectedRow)
{
    switch (result) {
    case mr::OK:
        if (!Item(selectedRow)) {
            ConfirmDlg(GT().SThereNoItemSelectedAssign, mtInformation, mr::OK, mb::OK);
            return false;
        }
        Result = Item(selectedRow);
        return true;
    case mr::Cancel:
        if (ModelList)
            *ModelList = Backup;
        return true;
    case mr::Ignore:
        if (AssignedIndex < 0)
            return true;
        if (!experiencedUser() &&
            !ConfirmDlg(GT().SDoReallyWantDeleteReference + u'\n' + GT().SRemovalOfReferencedItem, mtConfirmation,
                        mr::Yes, mb::Yes | mb::No))
            return false;
        // A callback that refuses still lets the dialog close, with Ignore as the outcome and
        // Result untouched.
        if (OnUnassign && Item(selectedRow) && !OnUnassign(Item(selectedRow))) {
            result = mr::Ignore;
            return true;
        }
        Result.reset();
        // OK with an empty Result stands for a removed assignment; the OK case above stores an
        // existing object.
        result = mr::OK;
        return true;
    default:
        return true;
    }
}

} // namespace ravo
