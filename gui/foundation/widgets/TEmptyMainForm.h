// The main window of the program shell until the project's main window
// replaces it through the main-form factory: empty, with the help hook of
// product 2 in the configured language.
#pragma once

#include "TPersistentForm.h"

namespace ravo {

class THookHelpSystem;

class TEmptyMainForm : public TPersistentForm {
    Q_OBJECT

public:
    explicit TEmptyMainForm(QWidget *parent = nullptr);

private:
    THookHelpSystem *Help_;
};

} // namespace ravo
