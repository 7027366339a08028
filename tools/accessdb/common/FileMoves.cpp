/*
 * Builds names for database files and renames them without overwriting. NextNumberedName only
 * looks for a free name; RenameNoReplace makes the refusal part of the rename itself, so a file
 * created between the two calls is not lost.
 */
#include "FileMoves.h"

#include "MatPumpExceptions.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravo::accessdb {

// lstat does not follow links, so a symbolic link with a missing target still counts as existing.
bool FileExists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string NextNumberedName(const std::string &base)
{
    // Gaps are filled: with base.1 and base.3 present, the result is base.2.
    for (int n = 1;; ++n) {
        std::string name = base + "." + std::to_string(n);
        if (!FileExists(name))
            return name;
    }
}

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ChangeFileExt(const std::string &path, const std::string &ext)
{
    // A dot before the last slash belongs to a folder: "/data.v1/base" with ".db" becomes
    // "/data.v1/base.db".
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ext;
    return path.substr(0, dot) + ext;
}

void RenameNoReplace(const std::string &from, const std::string &to)
{
    int err = 0;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        err = errno;
        // A file system without that kind of rename: a hard link never
        // replaces its target either.
        if (err == EINVAL || err == ENOSYS) {
            err = 0;
            if (::link(from.c_str(), to.c_str()) != 0)
                err = errno;
            else if (::unlink(from.c_str()) != 0) {
                // The cause is saved before the new link is removed, since that call may change
                // errno.
                err = errno;
                ::unlink(to.c_str());
            }
        }
    }
    if (err != 0)
        throw EDatabaseError(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                                 .arg(QString::fromStdString(from), QString::fromStdString(to),
                                      QString::fromLocal8Bit(std::strerror(err))));
    // The new name is an entry in the folder, so the folder itself is flushed.
    const int dir = ::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace ravo::accessdb
