/*
 * Keeps a combo box in step with Rows: Rows.Selected leads, and the box's index follows with
 * signals blocked. A user's choice arrives through activated, which Qt does not emit for index
 * changes made in code, and ends in RunChange as SelectRow does.
 */
#include "TRowComboBox.h"

#include "UserAction.h"

#include <QSignalBlocker>

namespace ravo {

TRowComboBox::TRowComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) { RunUserAction([this, index] { ChooseLine(index); }); });
}

void TRowComboBox::SetLines(TLSLines lines)
{
    Rows.Lines = std::move(lines);
    Rows.Selected = -1;
    const QSignalBlocker block(this);
    clear();
    for (const auto &line : Rows.Lines)
        addItem(line.first);
    setCurrentIndex(-1);
}

void TRowComboBox::ShowSelection()
{
    const QSignalBlocker block(this);
    setCurrentIndex(Rows.Selected);
}

void TRowComboBox::ChooseLine(int line)
{
    // With 3 lines, 2 is kept, while 3 becomes -1: nothing selected.
    Rows.Selected = line >= 0 && line < Rows.Count() ? line : -1;
    ShowSelection();
    RunChange();
}

void TRowComboBox::SelectRow(std::int32_t key, const QStringList &values)
{
    Rows.SelectRow(key, values);
    ShowSelection();
    RunChange();
}

void TRowComboBox::RunChange()
{
    if (OnChange)
        OnChange();
}

} // namespace ravo
