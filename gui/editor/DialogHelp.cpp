/*
 * Keeps a dialog's help context as a dynamic widget property and passes it to one shared handler
 * when help is wanted.
 */
#include "DialogHelp.h"

#include <QVariant>
#include <QWidget>

namespace ravo {

namespace {
constexpr const char *kProperty = "helpContext";
}

TDialogHelpHandler &DialogHelpHandler()
{
    static TDialogHelpHandler handler;
    return handler;
}

void SetDialogHelpContext(QWidget *dialog, int helpContext) { dialog->setProperty(kProperty, helpContext); }

// A dialog without the property gives 0.
int DialogHelpContext(const QWidget *dialog) { return dialog->property(kProperty).toInt(); }

void ShowDialogHelp(const QWidget *dialog)
{
    if (DialogHelpHandler())
        DialogHelpHandler()(DialogHelpContext(dialog));
}

} // namespace ravo
