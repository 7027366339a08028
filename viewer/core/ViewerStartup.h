// The viewer's start in the user's language: the main program's ini file
// names the language, the language file lies beside the viewer.
#pragma once

#include <QString>

namespace ravo::viewer {

// The main program's user ini file in "<config home>/Ravo/Ravo2D/": of
// "Ravo2D.ini", "Ravo2D.0.ini" ... "Ravo2D.10.ini", "Ravo2D-0.ini" ...
// "Ravo2D-10.10.ini" the last that exists; "Ravo2D-4.ini" when none does.
QString FindGuiIniFile();
// The key Language of [Application] in that file (default 1); 1 without the
// file.
int ReadGuiLanguageIndex();
// The language code of that index.
QString ReadGuiLanguage();

// Start-up in order: missing texts are not collected, the language file
// (the program path with the language code as extension) is loaded, the
// viewer's texts and the quantity names are translated.  Returns the
// language file's path.
QString StartViewerLanguage(const QString &programPath);

} // namespace ravo::viewer
