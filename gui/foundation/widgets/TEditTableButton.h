// A table button of the edit table: a push button that hands every key press
// it receives to its table first, so that navigation keys move through the
// table from the buttons as well.
#pragma once

#include <QPushButton>

namespace ravo {

class TEditTableBase;

class TEditTableButton : public QPushButton {
public:
    TEditTableButton(const QString &caption, TEditTableBase *table);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TEditTableBase *Table_;
};

} // namespace ravo
