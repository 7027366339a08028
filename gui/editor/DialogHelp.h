// Help for the dialogs of the construction editor: a dialog keeps its help
// context in the widget property "helpContext" and its help button asks for
// the topic.  The program shell installs the handler that opens the help;
// without one nothing opens.
#pragma once

#include <functional>

class QWidget;

namespace ravo {

using TDialogHelpHandler = std::function<void(int helpContext)>;
TDialogHelpHandler &DialogHelpHandler();

void SetDialogHelpContext(QWidget *dialog, int helpContext);
int DialogHelpContext(const QWidget *dialog);
// Asks the handler for the dialog's topic.
void ShowDialogHelp(const QWidget *dialog);

} // namespace ravo
