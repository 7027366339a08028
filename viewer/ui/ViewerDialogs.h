// The small dialogs of the result views: input boxes, the colour dialog and
// the file dialogs.  Each goes through a replaceable function, so that the
// views can be driven without a person (tests, scripted runs); the default
// functions show Qt's dialogs.
#pragma once

#include "TColor.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

namespace ravo::viewer {

class TKVDProject;

// An input box: caption, prompt and the text shown; true with the edited
// text on OK.
using TInputQueryProc = std::function<bool(const QString &caption, const QString &prompt, QString &value)>;
// A colour dialog with the colour and the custom colours ("ColorA=rrggbb"
// ...); true with both edited on OK.
using TColorDialogProc = std::function<bool(TColor &color, QStringList &customColors)>;
// A file dialog: true with the chosen path.
using TFileDialogProc = std::function<bool(bool save, const QString &filter, const QString &defaultExt, QString &path)>;

// The Qt colour of a colour (a system colour by its standard value).
QColor ToQColor(TColor c);

void SetInputQueryProc(TInputQueryProc proc);     // empty: Qt's input dialog
void SetColorDialogProc(TColorDialogProc proc);   // empty: Qt's colour dialog
void SetFileDialogProc(TFileDialogProc proc);     // empty: Qt's file dialogs

bool InputQuery(const QString &caption, const QString &prompt, QString &value);
bool ChooseColor(TColor &color, QStringList &customColors);
// The path gets defaultExt (without the dot) when it has no extension.
bool PromptForFileName(bool save, const QString &filter, const QString &defaultExt, QString &path);

// Input boxes for numbers: the value is shown as its shortest text; OK with
// a text that is no number shows the box again with the previous value;
// Cancel returns false and leaves the value as it was.  Numbers are read
// with "." or ",".
bool InputFloat(const QString &caption, const QString &prompt, double &value);
bool InputInteger(const QString &caption, const QString &prompt, int &value);

// The "Goto step" box of a result: on OK its text is read as an integer
// (EConvertError otherwise) and the result jumps to that step, limited to
// its steps.  False on Cancel.
bool GotoStepDialog(TKVDProject &result);

} // namespace ravo::viewer
