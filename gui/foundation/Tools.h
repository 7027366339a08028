// Routines that many parts of the main program share: tolerant number
// parsing (users type "," or "." as decimal separator), comparison of texts
// that may be numbers, small text routines, the program's version text, and
// directory operations for the project folder and the calculation cache.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace ravo {

// Numbers in text ------------------------------------------------------------

// Every "," read as "."; false and -9000000000 for an empty text or no number.
bool StrToFloatComma(const QString &text, double &value);
// A text holding "--" gives 0 without error; otherwise a plain parse and,
// when that fails, a second one with the first "," replaced by ".".  Returns
// 0 on success, else the 1-based position of the first bad character (value:
// the number read up to there).
int ValFloat(const QString &text, double &value);
// An empty text gives 0; otherwise as ValFloat (without the "--" rule); a
// text that still does not parse raises EConvertError with the message
// "string conversion %s->%f" (the text and the partial value).
double StrToFloatChecked(const QString &text);
// False for an empty text; true when it parses directly or with "," as ".".
bool IsFloat(const QString &text);
// 0 for an empty text; the number ("," accepted), or the number read up to
// the first bad character; never an error.
double StrToDoubleLax(const QString &text);
float StrToSingleLax(const QString &text);
// An integer parse; when it fails but the text is a number within 1e-5 of a
// whole number, that number with error 0.  Returns the error position.
int TryStrToIntTolerant(const QString &text, std::int32_t &value);
// -1, 0 or 1: numbers compare as numbers (equal within 1e-9), other texts by
// their characters.
int CompareNumericStrings(const QString &a, const QString &b);

// Texts ---------------------------------------------------------------------

// text + "..." unless "..." occurs within its last five characters.
QString AddEllipsis(const QString &text);
// text + ":" unless it ends with ":".
QString EnsureTrailingColon(const QString &text);
// The version of a file as "major.minor.release.build": the program's own
// version for an empty name or the program itself, "-1" for a missing file,
// an empty text for a file without version information.
QString GetFileVersionString(const QString &fileName = {});
// The program's version.
int ProgramVersionMajor();
int ProgramVersionMinor();

// Files ---------------------------------------------------------------------

// The whole content of a file; raises EFileError naming the file and the
// cause when it cannot be opened or read.
QByteArray ReadFileBytes(const QString &path);
// The path with the extension of its file name (from the last "."), if it
// has one, replaced by `extension` (given with its ".").
QString ChangeFileExt(const QString &path, const QString &extension);
// The path ending with "/".
QString WithTrailingSlash(QString path);

// Directories ---------------------------------------------------------------

constexpr int kFileAttributeNormal = 128;
constexpr int kFileAttributeDirectory = 16;
constexpr int kFileAttributeHidden = 2;

// Asked before each file is deleted, copied or moved: (path, attributes) ->
// go ahead.  Failures are reported through it as (message, 0).
using TDirCallback = std::function<bool(const QString &pathOrMessage, int attributes)>;

// Names (not paths) in the folder of `mask` that match its file pattern
// ("*" and "?"), without "." and "..", then without every name that contains
// one of the excludes.  Folders only when attributes holds 16, names that
// begin with "." only when it holds 2.
QStringList FindFilesExcluding(const QString &mask, int attributes, const QStringList &excludes);

// Removes every entry of the folder (files after the callback agrees), then
// the folder itself.  Symbolic links are removed, never followed.  False when
// anything could not be removed (with stopOnFailure the walk then ends).
bool DeleteDirTree(const QString &directory, bool stopOnFailure = false, const TDirCallback &callback = {});
// As DeleteDirTree, but entries whose names contain an exclude text stay,
// subfolders are removed only when recursive is set (otherwise they count as
// failures), and keepDirectory keeps the folder itself.
bool ClearDirectory(const QString &directory, const QStringList &excludes, bool recursive, bool keepDirectory,
                    const TDirCallback &callback = {}, bool stopOnFailure = false);
// Copies (or moves) the entries of source into target, created with its
// parents; subfolders at every depth when recursive is set.  Copies replace
// an existing file only when stopAndKeep is false; each file is written to a
// temporary name and renamed.  A failure is reported as "Could not copy file
// "%s"" or "Could not move file "%s"" through the callback (or MsgDlg without
// one); with stopAndKeep the walk then ends.  True when every entry succeeded.
bool CopyDirectory(const QString &source, const QString &target, bool stopAndKeep, bool move, bool recursive,
                   const QStringList &excludes, const TDirCallback &callback = {});
// True for a path shorter than 4 characters, the folders of PATH and the
// operating system's own folders (/bin, /etc, /usr, ...), compared without
// regard to case.
bool IsSystemDirectory(const QString &path);
// The folder itself when it exists, else its nearest existing parent (where
// a folder made there would lie); empty when there is none.
QString ExistingFolderOf(const QString &path);
// Why files cannot be written into the folder (or, when it does not exist
// yet, into the folder it would be made in): the system's text for a
// read-only file system or a refused access; empty when they can.
QString FolderWriteProblem(const QString &path);

} // namespace ravo
