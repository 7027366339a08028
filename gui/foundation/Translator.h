// Translating single texts through the process's translation engine, and
// the class library's own texts (button captions, dialog titles) in their
// translations.
#pragma once

#include "NumberFormat.h"

#include <QString>

namespace ravo {

class TPropTrans;

// The engine, created on first use.  FreeTranslationEngine destroys it (the
// missing texts are written then); the program body calls it at exit.
TPropTrans *TranslationEngine();
void FreeTranslationEngine();

// Collecting texts without translation: on at start; the main program and
// the viewer switch it off first thing.
void SetMissingTextLog(bool on);
bool MissingTextLog();

QString TranslateText(const QString &text);
QString TranslateFmt(const QString &format, std::initializer_list<TVarRec> args);
// Loads the file into the engine; returns the engine's language file then.
QString SetLanguageFile(const QString &path);
QString TranslatorFontName();
int TranslatorCharSet();

// The class library's texts that its dialogs show.
enum class TResString {
    CannotOpenClipboard, Warning, Error, Information, Confirm, Yes, No, OK, Cancel, Help, NoHelpAvailable,
    HelpTitle, Abort, Retry, Ignore, All, NoToAll, YesToAll,
};
constexpr int kResStringCount = 18;
// The current text of a library text (the English one until patched).
QString LoadResString(TResString id);
QString ResStringEnglish(TResString id);
// Replaces every library text by its translation (run by each load of a
// language file).
void PatchResourceStrings();
// Back to the English library texts.
void ResetResourceStrings();
// The caption for message dialogs and input boxes: the translation of the
// English text for the sixteen dialog texts (so that a patched text is not
// translated twice), of the current text otherwise.
QString TranslateDialogCaption(TResString id);

} // namespace ravo
