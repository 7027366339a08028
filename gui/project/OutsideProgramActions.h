// The main window's actions that start outside programs and need a window:
// the DXF import with its dialog, and the help's contents.
#pragma once

#include <QString>

class QWidget;

namespace ravo {

// Asks for a DXF file, its unit and the comment switch ("Import DXF File"),
// and runs the converter on an existing file.  True with the construction
// script of the drawing when the converter ended with exit code 0; false
// (and the script untouched) otherwise.
bool ImportDXF(QWidget *owner, QString &script);

// The help's contents: topic 0 of the product's help in the configured
// language.
void ShowHelpContents();

} // namespace ravo
