// Finding and loading the JVM library (libjvm.so of a Java 17 runtime).
//
// The places are searched in this order, the first answer wins: the
// program's folder, its parent, the program-files folder followed by
// "Ravo/", the all-users data folder (each holding "jre/lib/server/"), then
// the runtimes that the system names: $JAVA_HOME, /usr/lib/jvm/default-java
// and the JDK 17 folder (each holding "lib/server/").  A place whose
// library, or a folder on the way from the library up to the place, is
// writable by others or belongs to someone other than root or the user is
// skipped: a library planted there (in a shared temporary folder, say) would
// run inside the program.
#pragma once

#include <QString>
#include <QStringList>

namespace ravo {

// The answer when no place holds a runtime.
QString JvmNotFound();

// Folder + "jre/lib/server/libjvm.so" when the folder, "jre/" and
// "jre/lib/server/" are folders (the library itself need not exist) and the
// place can be trusted; otherwise empty.
QString FindJreIn(const QString &folder);

struct TJvmPlaces {
    QString ProgramFolder;      // with trailing "/"
    QString ProgramFilesFolder; // the host's, with trailing "/"
    QString CommonDataFolder;   // the host's, with trailing "/"
    QStringList RuntimeHomes;   // runtimes named by the system, in order
};

// The library of the first place that answers, or JvmNotFound().
QString FindJvmDll(const TJvmPlaces &places);

// The runtimes that the system names: $JAVA_HOME (when set),
// /usr/lib/jvm/default-java and the JDK 17 folder.
QStringList SystemRuntimeHomes();

// True when `target` and every folder from it up to `place` (itself
// included) belongs to root or to the user, and none is writable by others
// (nor by a group other than root's).  Paths that do not exist are not
// checked; a symbolic link must itself belong to root or the user.
bool IsTrustedPlace(const QString &place, const QString &target);

// The three entry points of the invocation interface.
struct TJvmLibrary {
    void *Handle = nullptr;
    void *CreateJavaVM = nullptr;
    void *GetDefaultJavaVMInitArgs = nullptr;
    void *GetCreatedJavaVMs = nullptr;
};

// Opens the library and looks up JNI_CreateJavaVM,
// JNI_GetDefaultJavaVMInitArgs and JNI_GetCreatedJavaVMs in this order.
// Raises EJavaError "LoadLibrary failed trying to load %s (%s)" (the path
// and the loader's text) or "GetProcAddress failed to locate %s in library
// %s" (the library is closed again then).
TJvmLibrary LoadJvmLibrary(const QString &path);

} // namespace ravo
