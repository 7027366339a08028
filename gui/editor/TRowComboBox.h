// A drop-down list of database lines (TRowList) with its change handler.
// The handler runs when the user chooses a line and whenever the dialog
// selects a line through SelectRow, never when it only shows a selection.
#pragma once

#include "TRowList.h"

#include <QComboBox>

#include <functional>

namespace ravo {

class TRowComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TRowComboBox(QWidget *parent = nullptr);

    // Takes the lines and shows their texts; nothing is selected.
    void SetLines(TLSLines lines);
    // Shows Rows.Selected without running the handler.
    void ShowSelection();
    // As the user would: selects the line and runs the handler.
    void ChooseLine(int line);
    // TRowList::SelectRow, shown, then the handler.
    void SelectRow(std::int32_t key, const QStringList &values);
    void RunChange();

    TRowList Rows;
    std::function<void()> OnChange;
};

} // namespace ravo
