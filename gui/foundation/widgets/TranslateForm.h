// Translating a form: every caption-like text of the form and of the
// widgets and actions it holds goes through the translation engine.
//
//   texts      window titles, texts of labels, buttons and actions, titles
//              of group boxes and menus, tool tips, status tips, "What's
//              this" texts, place-holder texts, prefixes and suffixes
//   lists      items of combo boxes and list widgets (the selection stays),
//              tab texts and tool tips, tool box pages, header labels of
//              tree and table widgets
//   text edits a multi-line edit's text is translated as one text without
//              its line breaks; it changes only when a translation exists
//   font       the family the language file names ("FontName"), if any
//
// The texts that edits hold as values (line edits, spin boxes) are data and
// stay.  Objects of an excluded class (and everything inside them) stay as
// they are.
//
// While texts without a translation are collected (MissingTextLog), a text
// that cannot be written back is logged, and a form whose translation logged
// anything leaves its log beside the language file: the language file's path
// followed by the form's object name and ".txt" (UTF-8, CR LF), headed
// "Error while translating '<form>'".
#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace ravo {

// Class names (as QObject::inherits takes them) whose texts are not
// translated: by default the item models (the data behind views) and the
// translator component; callers may add their own (the construction editor
// adds its script editor).
QStringList &ExcludedClasses();
bool IsTranslatable(const QObject *object);

// The error log of a form's translation: languageFile + formName + ".txt".
QString ErrorLogFileName(const QString &languageFile, const QString &formName);

// Translates the form and everything it holds; never raises.
void TranslateForm(QWidget *form);

// The font family that the language file asks for; empty when it names
// none (the desktop's font stays).
QString TranslatedFontFamily();

} // namespace ravo
