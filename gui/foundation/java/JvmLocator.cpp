/*
 * Searches a list of folders for libjvm.so and opens the library. FindJvmDll goes through the
 * places in order; for each one a helper checks that the expected folders exist, and
 * IsTrustedPlace checks owners and write permissions on the way up. LoadJvmLibrary opens a given
 * path and resolves the entry points. When the search fails the answer is the text of JvmNotFound,
 * not an empty string, so a caller has to compare with it before loading.
 */
#include "JvmLocator.h"

#include "EJavaError.h"
#include "Tools.h"
#include "Translator.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#ifndef RAVO_JDK17_HOME
#define RAVO_JDK17_HOME "/usr/lib/jvm/java-17-openjdk-amd64"
#endif

namespace ravo {

namespace {

// stat follows symbolic links, so a link that leads to a folder counts as a folder.
bool isDir(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool trustedOwner(uid_t uid) { return uid == 0 || uid == ::geteuid(); }

// One path: its link (when it is one) and what it leads to.
bool trustedEntry(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0)
        return true;  // nothing there to plant
    // The link's own owner is checked before st is filled again by stat. From there on st
    // describes what the link leads to, and the checks below apply to that.
    if (S_ISLNK(st.st_mode)) {
        if (!trustedOwner(st.st_uid))
            return false;
        if (::stat(p.constData(), &st) != 0)
            return true;
    }
    if (!trustedOwner(st.st_uid))
        return false;
    if (st.st_mode & S_IWOTH)
        return false;
    // Group write access is accepted for group 0 alone: mode 0775 passes with group 0 and fails
    // with group 1000.
    if ((st.st_mode & S_IWGRP) && st.st_gid != 0)
        return false;
    return true;
}

// The library below a runtime home, or empty.
QString findRuntimeIn(const QString &home)
{
    if (home.isEmpty())
        return {};
    const QString h = WithTrailingSlash(home);
    // The folders are tested but not the library file. A home with an empty "lib/server/"
    // therefore ends the search, and the missing file shows up when the library is opened.
    if (!isDir(h) || !isDir(h + QStringLiteral("lib/server/")))
        return {};
    const QString lib = h + QStringLiteral("lib/server/libjvm.so");
    return IsTrustedPlace(h, lib) ? lib : QString();
}

} // namespace

QString JvmNotFound() { return QStringLiteral("not found"); }

bool IsTrustedPlace(const QString &place, const QString &target)
{
    // cleanPath drops the trailing "/" that the callers pass, without which the comparison with
    // the shortened path would not match.
    const QString top = QDir::cleanPath(place);
    QString path = QDir::cleanPath(target);
    // Goes up one folder per round. For place /opt/x and target /opt/x/lib/server/libjvm.so it
    // checks the library, /opt/x/lib/server, /opt/x/lib and /opt/x, then stops; /opt is not looked
    // at. The size test ends the walk when the target does not lie below the place.
    for (;;) {
        if (!trustedEntry(path))
            return false;
        if (path == top || path.size() <= top.size())
            return true;
        const qsizetype cut = path.lastIndexOf(u'/');
        if (cut <= 0)
            return trustedEntry(QStringLiteral("/"));
        path.truncate(cut);
    }
}

QString FindJreIn(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QString f = WithTrailingSlash(folder);
    if (!isDir(f) || !isDir(f + QStringLiteral("jre/")) || !isDir(f + QStringLiteral("jre/lib/server/")))
        return {};
    const QString lib = f + QStringLiteral("jre/lib/server/libjvm.so");
    return IsTrustedPlace(f, lib) ? lib : QString();
}

QStringList SystemRuntimeHomes()
{
    QStringList homes;
    const QString javaHome = qEnvironmentVariable("JAVA_HOME");
    if (!javaHome.isEmpty())
        homes << javaHome;
    homes << QStringLiteral("/usr/lib/jvm/default-java") << QStringLiteral(RAVO_JDK17_HOME);
    return homes;
}

QString FindJvmDll(const TJvmPlaces &places)
{
    const QString program =
        places.ProgramFolder.isEmpty() ? QString() : WithTrailingSlash(places.ProgramFolder);
    QString parent;
    if (!program.isEmpty()) {
        QDir up(program);
        if (up.cdUp())
            parent = up.absolutePath();
    }
    // A folder that is not set stays empty here, and FindJreIn passes over an empty place.
    const std::array<QString, 4> jrePlaces = {
        program, parent,
        places.ProgramFilesFolder.isEmpty() ? QString()
                                            : WithTrailingSlash(places.ProgramFilesFolder) + QStringLiteral("Ravo/"),
        places.CommonDataFolder};
    for (const QString &place : jrePlaces) {
        const QString lib = FindJreIn(place);
        if (!lib.isEmpty())
            return lib;
    }
    for (const QString &home : places.RuntimeHomes) {
        const QString lib = findRuntimeIn(home);
        if (!lib.isEmpty())
            return lib;
    }
    return JvmNotFound();
}

TJvmLibrary LoadJvmLibrary(const QString &path)
{
    TJvmLibrary lib;
    // Global symbols, as the java launcher opens it.
    lib.Handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib.Handle) {
        // dlerror is read at once, since a later dl call would replace its text, and it may return
        // null.
        const char *why = ::dlerror();
        throw EJavaError(TranslateFmt(QStringLiteral("LoadLibrary failed trying to load %s (%s)"),
                                      {path, QString::fromLocal8Bit(why ? why : "")}));
    }
    struct Entry {
        const char *name;
        void **target;
        const char *message;
    };
    // The order of the table decides which absent symbol is reported first.
    const Entry entries[] = {
        {"JNI_CreateJavaVM", &lib.CreateJavaVM, "GetProcAddress failed to locate JNI_CreateJavaVM in library %s"},
        {"JNI_GetDefaultJavaVMInitArgs", &lib.GetDefaultJavaVMInitArgs,
         "GetProcAddress failed to locate JNI_GetDefaultJavaVMInitArgs in library %s"},
        {"JNI_GetCreatedJavaVMs", &lib.GetCreatedJavaVMs,
         "GetProcAddress failed to locate JNI_GetCreatedJavaVMs in library %s"},
    };
    for (const Entry &e : entries) {
        *e.target = ::dlsym(lib.Handle, e.name);
        // The handle exists only in the local lib, so it is closed before the exception discards
        // it.
        if (!*e.target) {
            ::dlclose(lib.Handle);
            throw EJavaError(TranslateFmt(QString::fromLatin1(e.message), {path}));
        }
    }
    return lib;
}

} // namespace ravo
