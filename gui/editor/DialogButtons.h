// The row of buttons at the foot of the editor's dialogs: right-aligned, in
// the order given.
#pragma once

#include <initializer_list>

class QHBoxLayout;
class QPushButton;

namespace ravo {

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);

} // namespace ravo
