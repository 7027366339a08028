/*
 * Puts a dialog's buttons into one horizontal layout, behind a stretch that takes the free width.
 */
#include "DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ravo {

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace ravo
