// The user's and the machine's folders and the language codes, for the
// configuration, the translator and the start-up (see platform's
// SpecialFolders for how the folders map onto the XDG variables).  Folder
// results use "/" and end without a separator unless said otherwise.
#pragma once

#include <QString>

namespace ravo {

// Shell folder numbers the programs ask for.
constexpr int CSIDL_PERSONAL = 0x05;
constexpr int CSIDL_APPDATA = 0x1A;
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
constexpr int CSIDL_COMMON_APPDATA = 0x23;
constexpr int CSIDL_PROGRAM_FILES = 0x26;

// The folder of a shell folder number, empty for an unknown number.
QString SpecialFolder(int csidl);
QString MyDocumentsDir();
// The product's folder among the all-users application data ("<...>/Ravo/",
// with its trailing "/"), created with its parents when possible.
QString CommonAppDataDir();
// The environment's "ProgramFiles" with a trailing "/", or "/opt/".
QString ProgramFilesDir();
// The user's temporary folder with a trailing "/" ($TMPDIR or /tmp).
QString TempDirectory();
// The user's private scratch folder for the calculation cache and batch
// runs, with a trailing "/": "Ravo/Ravo2D/" below the user's cache folder,
// created with mode 0700.
QString PrivateScratchDirectory();
// The default target of batch runs: "ravo2d_batch/" in the private scratch
// folder, created with mode 0700.
QString BatchDirectory();

// 0 "de", 1 "en", 2 "fi", 3 "pl", 4 "fr", 5 "no", 6 "sv", 7 "es", 8 "it",
// 9 "pt", 10 "cs", 11 "ja", 12 "zh", 13 "ko"; "en" for every other index.
QString LanguageCodeOfIndex(int index);
// "--language=" and the code of the current language.
QString LanguageSwitchArg();
// The program's language file: the program path with its extension (if
// any) replaced by "." and the language code.
QString LanguageFileName(const QString &programPath, int languageIndex);

} // namespace ravo
