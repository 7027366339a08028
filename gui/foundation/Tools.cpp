/*
 * Collects helpers for reading numbers from text, adjusting captions, telling the program version
 * and working on files and folders. The number functions differ in how they answer a failure: with
 * a marker value, a code, an exception or the part that could be read. DeleteDirTree,
 * ClearDirectory and CopyDirectory strip trailing slashes and hand over to clearEntries or
 * copyTree, which list a folder completely before touching its entries and recurse into real
 * subfolders, not into links.
 */
#include "Tools.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "GlobalTexts.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "NumberText.h"
#include "SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#ifndef RAVO_VERSION_TEXT
#define RAVO_VERSION_TEXT "0.0.0.0"
#endif

namespace ravo {

namespace {

// Left in value by StrToFloatComma when it fails, so the output is overwritten in either case.
constexpr double kNoNumber = -9000000000.0;
constexpr double kWholeNumberTolerance = 1e-5;
constexpr double kEqualNumbersTolerance = 1e-9;
constexpr std::size_t kCopyChunk = 1 << 20;

QString withoutTrailingSlash(QString p)
{
    // The size test keeps "/" itself. Stripping matters to isLink, because lstat on "link/" would
    // follow the link to its folder.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

} // namespace

// ---- numbers in text ---------------------------------------------------------

bool StrToFloatComma(const QString &text, double &value)
{
    double v = 0;
    if (!text.isEmpty() && TryStrToFloat(QString(text).replace(u',', u'.'), v)) {
        value = v;
        return true;
    }
    value = kNoNumber;
    return false;
}

namespace {

int valFloat(const QString &text, double &value)
{
    int code = Val(text, value);
    if (code == 0)
        return 0;
    qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return code;
    // Only the first comma is replaced: "3,25" is tried again as "3.25", while a second comma
    // stays in the text.
    QString retry = text;
    retry[comma] = u'.';
    return Val(retry, value);
}

} // namespace

int ValFloat(const QString &text, double &value)
{
    // A text with "--" anywhere counts as a valid 0. StrToFloatChecked calls valFloat directly and
    // so does without this rule.
    if (text.contains(QStringLiteral("--"))) {
        value = 0;
        return 0;
    }
    return valFloat(text, value);
}

double StrToFloatChecked(const QString &text)
{
    if (text.isEmpty())
        return 0;
    double v = 0;
    if (valFloat(text, v) != 0)
        throw EConvertError(Format(GT().SStringConversion, {text, v}));
    return v;
}

bool IsFloat(const QString &text)
{
    double v = 0;
    if (text.isEmpty())
        return false;
    return TryStrToFloat(text, v) || TryStrToFloat(QString(text).replace(u',', u'.'), v);
}

double StrToDoubleLax(const QString &text)
{
    if (text.isEmpty())
        return 0;
    double v = 0;
    if (TryStrToFloat(text, v))
        return v;
    QString dotted = QString(text).replace(u',', u'.');
    if (TryStrToFloat(dotted, v))
        return v;
    // For "12,5 kg" both strict tries fail and this leaves 12.5 in v.
    Val(dotted, v);  // the number read up to the first bad character
    return v;
}

float StrToSingleLax(const QString &text)
{
    return static_cast<float>(StrToDoubleLax(text));
}

int TryStrToIntTolerant(const QString &text, std::int32_t &value)
{
    std::string ascii;
    // Each UTF-16 unit becomes one char, so positions in ascii match those in text; a unit outside
    // ASCII becomes a control character, which is no digit.
    for (QChar c : text)
        ascii += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x01';
    int code = platform::valInt32(ascii, value);
    if (code == 0)
        return 0;
    double f = 0;
    if (ValFloat(text, f) == 0 && std::isfinite(f)) {
        double whole = std::nearbyint(f);
        // "7,000001" is within 1e-5 of 7 and is accepted as 7, while "7,5" keeps the error code of
        // the integer attempt. isfinite and the bound guard the cast, which is undefined for a
        // double outside the target range; -2147483648 can pass only through valInt32.
        if (std::fabs(f - whole) < kWholeNumberTolerance && std::fabs(whole) <= 2147483647.0) {
            value = static_cast<std::int32_t>(whole);
            return 0;
        }
    }
    return code;
}

int CompareNumericStrings(const QString &a, const QString &b)
{
    // Two numbers compare by value, so "10" follows "9" and "1,50" equals "1.5". If either is no
    // number, both compare as text, where "10" comes before "9a".
    if (IsFloat(a) && IsFloat(b)) {
        double va = 0, vb = 0;
        int ea = ValFloat(a, va), eb = ValFloat(b, vb);
        if (ea != eb)
            return 1;
        if (std::fabs(va - vb) < kEqualNumbersTolerance)
            return 0;
        return va < vb ? -1 : 1;
    }
    int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- texts ----------------------------------------------------------------

QString AddEllipsis(const QString &text)
{
    // Looking at the last five characters also finds dots followed by up to two more characters,
    // as in "Open...:".
    if (text.right(5).contains(QStringLiteral("...")))
        return text;
    return text + QStringLiteral("...");
}

QString EnsureTrailingColon(const QString &text)
{
    return text.endsWith(u':') ? text : text + u':';
}

QString GetFileVersionString(const QString &fileName)
{
    const QString own = QString::fromStdString(platform::programPath());
    // Canonical paths resolve links, so a link to the program counts as the program. Another
    // existing file gives an empty text, a missing one "-1".
    if (fileName.isEmpty() || QFileInfo(fileName).canonicalFilePath() == QFileInfo(own).canonicalFilePath())
        return QStringLiteral(RAVO_VERSION_TEXT);
    if (!QFileInfo::exists(fileName))
        return QStringLiteral("-1");
    return {};
}

int ProgramVersionMajor()
{
    return QStringLiteral(RAVO_VERSION_TEXT).section(u'.', 0, 0).toInt();
}

int ProgramVersionMinor()
{
    return QStringLiteral(RAVO_VERSION_TEXT).section(u'.', 1, 1).toInt();
}

// ---- directories -------------------------------------------------------------

namespace {

struct DirEntry {
    QString name;
    bool isDir = false;      // a real folder (not a link to one)
    bool isLink = false;
};

// The entries of a folder, sorted by name; false when it cannot be read.
bool listEntries(const QString &dir, std::vector<DirEntry> &out)
{
    out.clear();
    QByteArray path = dir.toUtf8();
    DIR *d = ::opendir(path.constData());
    if (!d)
        return false;
    while (dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        DirEntry entry;
        entry.name = QString::fromUtf8(e->d_name);
        struct stat st;
        QByteArray full = path + '/' + e->d_name;
        // lstat describes the link itself, so callers handle a link to a folder like a file. An
        // entry that cannot be examined keeps both flags false and is also handled like a file.
        if (::lstat(full.constData(), &st) == 0) {
            entry.isLink = S_ISLNK(st.st_mode);
            entry.isDir = S_ISDIR(st.st_mode);
        }
        out.push_back(entry);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes the order of callbacks and results repeatable.
    std::sort(out.begin(), out.end(), [](const DirEntry &a, const DirEntry &b) { return a.name < b.name; });
    return true;
}

bool excluded(const QString &name, const QStringList &excludes)
{
    // An exclude matches anywhere in the name and by case: "tmp" covers "tmpfile" and "a.tmp". An
    // empty one would match every name and is skipped.
    for (const QString &x : excludes)
        if (!x.isEmpty() && name.contains(x))
            return true;
    return false;
}

bool removeFile(const QString &path)
{
    return ::unlink(path.toUtf8().constData()) == 0;
}

bool removeEmptyDir(const QString &path)
{
    return ::rmdir(path.toUtf8().constData()) == 0;
}

// Removes the content of dir as DeleteDirTree and ClearDirectory describe.
bool clearEntries(const QString &dir, const QStringList &excludes, bool recursive, const TDirCallback &callback,
                  bool stopOnFailure)
{
    std::vector<DirEntry> entries;
    if (!listEntries(dir, entries))
        return false;
    bool ok = true;
    for (const DirEntry &e : entries) {
        if (excluded(e.name, excludes))
            continue;
        QString path = dir + u'/' + e.name;
        bool done;
        if (e.isDir) {
            // Excludes reach no deeper than the first level, since the recursive call gets an
            // empty list. The folder goes after its content because rmdir takes only empty ones.
            // Without recursive, a subfolder counts as not done.
            done = recursive && clearEntries(path, {}, true, callback, stopOnFailure) && removeEmptyDir(path);
        } else {
            // The callback is asked before the file is deleted. Its refusal keeps the file and
            // counts as a failure, whereas copyTree merely skips a declined entry.
            done = (!callback || callback(path, kFileAttributeNormal)) && removeFile(path);
        }
        if (!done) {
            ok = false;
            if (stopOnFailure)
                return false;
        }
    }
    return ok;
}

void reportFailure(const QString &message, const TDirCallback &callback)
{
    // The callback gets the message with 0, where a path comes with kFileAttributeNormal; its
    // answer is ignored here.
    if (callback)
        callback(message, 0);
    else
        MsgDlg(message, mtError, mb::OK);
}

// Copies one regular file through a temporary file beside the target.
bool copyFile(const QString &from, const QString &to, bool overwrite)
{
    QByteArray src = from.toUtf8();
    if (!overwrite && ::access(to.toUtf8().constData(), F_OK) == 0)
        return false;
    int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(in, &st) == 0;
    try {
        platform::AtomicFile out(to.toStdString());
        std::vector<char> buf(kCopyChunk);
        while (ok) {
            ssize_t n = ::read(in, buf.data(), buf.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ok = false;
            if (n <= 0)
                break;
            out.write(std::string_view(buf.data(), static_cast<std::size_t>(n)));
        }
        // Only a source read to its end is committed, so a failed read does not replace the
        // target. Exceptions are turned into ok = false so that the close below is still reached.
        if (ok)
            out.commit();
    } catch (const std::exception &) {
        ok = false;
    }
    ::close(in);
    // The permission bits come from the fstat on the source; failing to set them does not make the
    // copy fail.
    if (ok)
        ::chmod(to.toUtf8().constData(), st.st_mode & 07777);
    return ok;
}

bool copyLink(const QString &from, const QString &to, bool overwrite)
{
    char buf[4096];
    ssize_t n = ::readlink(from.toUtf8().constData(), buf, sizeof buf - 1);
    if (n < 0)
        return false;
    buf[n] = '\0';
    QByteArray target = to.toUtf8();
    struct stat st;
    // symlink fails on an existing name, so an old entry is removed first, and lstat finds it even
    // when it is a dangling link. A folder is never replaced.
    if (::lstat(target.constData(), &st) == 0) {
        if (!overwrite || S_ISDIR(st.st_mode) || ::unlink(target.constData()) != 0)
            return false;
    }
    return ::symlink(buf, target.constData()) == 0;
}

bool moveFile(const QString &from, const QString &to, bool isLink)
{
    if (::rename(from.toUtf8().constData(), to.toUtf8().constData()) == 0)
        return true;
    // rename cannot cross file systems and reports that as EXDEV. The entry is then copied, and
    // the source goes only after the copy succeeded.
    if (errno != EXDEV)
        return false;
    bool copied = isLink ? copyLink(from, to, true) : copyFile(from, to, true);
    return copied && removeFile(from);
}

bool copyTree(const QString &source, const QString &target, bool stopAndKeep, bool move, bool recursive,
              const QStringList &excludes, const TDirCallback &callback, bool &stop)
{
    if (!platform::makeDirectories(target.toStdString())) {
        reportFailure(Format(GT().SCouldNotCopyFile, {target}), callback);
        // stop tells the calling levels to give up too. Without stopAndKeep the failure just turns
        // the result false and the siblings are still handled.
        stop = stopAndKeep;
        return false;
    }
    std::vector<DirEntry> entries;
    if (!listEntries(source, entries)) {
        reportFailure(Format(GT().SCouldNotCopyFile, {source}), callback);
        stop = stopAndKeep;
        return false;
    }
    bool ok = true;
    for (const DirEntry &e : entries) {
        if (excluded(e.name, excludes))
            continue;
        QString from = source + u'/' + e.name, to = target + u'/' + e.name;
        if (e.isDir) {
            if (!recursive)
                continue;
            // Excludes apply on every level here. After a move the source subfolder is removed if
            // it is empty; when excluded or declined entries remain in it, rmdir fails and it
            // stays.
            if (!copyTree(from, to, stopAndKeep, move, true, excludes, callback, stop))
                ok = false;
            else if (move)
                removeEmptyDir(from);
            if (stop)
                return false;
            continue;
        }
        if (callback && !callback(from, kFileAttributeNormal))
            continue;
        bool done = move ? moveFile(from, to, e.isLink)
                         : (e.isLink ? copyLink(from, to, !stopAndKeep) : copyFile(from, to, !stopAndKeep));
        if (!done) {
            reportFailure(Format(move ? GT().SCouldNotMoveFile : GT().SCouldNotCopyFile, {from}), callback);
            ok = false;
            if (stopAndKeep) {
                stop = true;
                return false;
            }
        }
    }
    return ok;
}

// A folder given as a symbolic link is never entered: the link itself is
// removed when the folder is to go, and nothing is cleared through it.
bool isLink(const QString &path)
{
    struct stat st;
    return ::lstat(path.toUtf8().constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    QByteArray data = f.readAll();
    // readAll returns what it got even after an error, so the error state is checked before the
    // data is handed out.
    if (f.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString()));
    return data;
}

QString ChangeFileExt(const QString &path, const QString &extension)
{
    QFileInfo info(path);
    // The extra 1 is the dot: "a.txt" with ".xml" gives "a.xml". Only the last suffix goes, so
    // "a.tar.gz" gives "a.tar.xml".
    QString base = info.suffix().isEmpty() ? path : path.chopped(info.suffix().size() + 1);
    return base + extension;
}

QString WithTrailingSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QStringList FindFilesExcluding(const QString &mask, int attributes, const QStringList &excludes)
{
    QFileInfo info(mask);
    QString dir = info.path();
    QByteArray pattern = info.fileName().toUtf8();
    std::vector<DirEntry> entries;
    QStringList names;
    if (!listEntries(dir, entries))
        return names;
    for (const DirEntry &e : entries) {
        if (e.isDir && !(attributes & kFileAttributeDirectory))
            continue;
        if (e.name.startsWith(u'.') && !(attributes & kFileAttributeHidden))
            continue;
        // FNM_PERIOD keeps "*" from matching a leading dot. Names with one get this far only when
        // hidden files are asked for, and the second match then lets "*" find them.
        if (::fnmatch(pattern.constData(), e.name.toUtf8().constData(), FNM_PERIOD) != 0 &&
            !(e.name.startsWith(u'.') && ::fnmatch(pattern.constData(), e.name.toUtf8().constData(), 0) == 0))
            continue;
        if (!excluded(e.name, excludes))
            names.append(e.name);
    }
    return names;
}

bool DeleteDirTree(const QString &directory, bool stopOnFailure, const TDirCallback &callback)
{
    QString dir = withoutTrailingSlash(directory);
    if (isLink(dir))
        return removeFile(dir);
    // With stopOnFailure false the remaining entries are still deleted, but after any failure the
    // folder stays and the result is false.
    if (!clearEntries(dir, {}, true, callback, stopOnFailure))
        return false;
    return removeEmptyDir(dir);
}

bool ClearDirectory(const QString &directory, const QStringList &excludes, bool recursive, bool keepDirectory,
                    const TDirCallback &callback, bool stopOnFailure)
{
    QString dir = withoutTrailingSlash(directory);
    if (isLink(dir))
        return !keepDirectory && removeFile(dir);
    if (!clearEntries(dir, excludes, recursive, callback, stopOnFailure))
        return false;
    // Entries kept by excludes are no failure in clearEntries, yet they make removeEmptyDir fail,
    // so the result is then false unless keepDirectory is set.
    return keepDirectory || removeEmptyDir(dir);
}

bool CopyDirectory(const QString &source, const QString &target, bool stopAndKeep, bool move, bool recursive,
                   const QStringList &excludes, const TDirCallback &callback)
{
    bool stop = false;
    return copyTree(withoutTrailingSlash(source), withoutTrailingSlash(target), stopAndKeep, move, recursive,
                    excludes, callback, stop);
}

bool IsSystemDirectory(const QString &path)
{
    if (path.size() < 4)
        return true;
    QString p = withoutTrailingSlash(path);
    static const char *const kSystemFolders[] = {"/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64",
                                                 "/libx32", "/proc", "/run", "/sbin", "/sys", "/usr", "/var"};
    for (const char *s : kSystemFolders)
        if (QString::compare(p, QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    for (const char *name : {"WINDIR", "SYSTEMROOT"}) {
        QString v = qEnvironmentVariable(name);
        if (!v.isEmpty() && QString::compare(p, withoutTrailingSlash(v), Qt::CaseInsensitive) == 0)
            return true;
    }
    // Whole paths are compared, so "/usr/share" is not caught by "/usr" above; a folder that PATH
    // lists is caught here.
    const QStringList dirs = qEnvironmentVariable("PATH").split(QRegularExpression(QStringLiteral("[:;]")), Qt::SkipEmptyParts);
    for (const QString &d : dirs)
        if (QString::compare(p, withoutTrailingSlash(d), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ExistingFolderOf(const QString &path)
{
    // The added slash makes the whole path count as a folder. With only "/data" present,
    // "/data/new/sub" goes through "/data/new" to "/data". The climb ends at the root, which is
    // its own parent.
    QString folder = QFileInfo(path.endsWith(u'/') ? path : path + u'/').absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

QString FolderWriteProblem(const QString &path)
{
    const QString folder = ExistingFolderOf(path);
    if (folder.isEmpty())
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    const QByteArray name = QFile::encodeName(folder);
    struct statvfs fs {};
    if (::statvfs(name.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return QString::fromLocal8Bit(std::strerror(EROFS));
    // Creating an entry in a folder takes both write and search permission. If statvfs fails, this
    // test decides alone.
    if (::access(name.constData(), W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace ravo
