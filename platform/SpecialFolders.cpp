/*
 * Finds the user's and the system's folders from environment variables with fallbacks, locates the
 * running program, and creates folders. homeDir is the base for the fallbacks of the other user
 * folders, and documentsDir also reads a file in the folder that appDataDir gives. Nothing is
 * cached, so a changed environment shows at the next call. The two public make functions share
 * makeDirs and differ in the mode and in the checks made afterwards.
 */
#include "SpecialFolders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravo::platform {

namespace {

std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string stripSlash(std::string p)
{
    // The size test keeps the root "/" from becoming empty.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// An XDG variable must hold an absolute path; anything else is ignored.
std::string xdg(const char *name, const std::string &fallback)
{
    std::string v = env(name);
    if (!v.empty() && v.front() == '/')
        return stripSlash(v);
    return fallback;
}

} // namespace

std::string homeDir()
{
    std::string h = env("HOME");
    if (!h.empty())
        return stripSlash(h);
    // getpwuid returns shared static storage, so the path is copied at once.
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        return stripSlash(pw->pw_dir);
    return "/";
}

std::string appDataDir() { return xdg("XDG_CONFIG_HOME", homeDir() + "/.config"); }

std::string localAppDataDir() { return xdg("XDG_DATA_HOME", homeDir() + "/.local/share"); }

std::string userCacheDir() { return xdg("XDG_CACHE_HOME", homeDir() + "/.cache"); }

std::string commonAppDataDir()
{
    std::string dirs = env("XDG_CONFIG_DIRS");
    std::size_t start = 0;
    // With a trailing colon start equals the size, where substr still gives an empty string and
    // the loop ends. "rel:/opt/etc" gives "/opt/etc".
    while (start <= dirs.size()) {
        std::size_t colon = dirs.find(':', start);
        std::string first = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!first.empty() && first.front() == '/')
            return stripSlash(first);
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return "/etc/xdg";
}

std::string documentsDir()
{
    std::string v = env("XDG_DOCUMENTS_DIR");
    if (!v.empty() && v.front() == '/')
        return stripSlash(v);
    // The user's folder list, as xdg-user-dirs writes it.
    std::ifstream in(appDataDir() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading "$HOME" is expanded: "$HOME/Docs" becomes the home folder plus "/Docs".
        if (value.rfind("$HOME", 0) == 0)
            value = homeDir() + value.substr(5);
        if (!value.empty() && value.front() == '/')
            return stripSlash(value);
    }
    return homeDir() + "/Documents";
}

std::string tempDir()
{
    std::string t = env("TMPDIR");
    if (!t.empty() && t.front() == '/')
        return stripSlash(t);
    return "/tmp";
}

std::string programPath()
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    // readlink adds no terminating zero, so n sets the length.
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string programDir()
{
    std::string p = programPath();
    std::size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

bool isDirectory(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

bool makeDirs(const std::string &path, mode_t mode)
{
    std::string p = stripSlash(path);
    if (p.empty())
        return false;
    if (isDirectory(p))
        return true;
    std::size_t slash = p.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // Parents come first, as mkdir creates a single level.
        if (!makeDirs(p.substr(0, slash), mode))
            return false;
    }
    // Another process may create the folder between the test and mkdir, so EEXIST is no failure;
    // the last test then tells a folder from a file.
    if (::mkdir(p.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    return isDirectory(p);
}

} // namespace

bool makeDirectories(const std::string &path)
{
    return makeDirs(path, 0777);
}

bool makePrivateDirectories(const std::string &path)
{
    if (!makeDirs(path, 0700))
        return false;
    std::string p = stripSlash(path);
    struct stat st;
    // isDirectory follows links, so makeDirs accepts a link to a folder; lstat looks at the entry
    // itself. The slashes are stripped first because a trailing one would make lstat follow the
    // link.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;  // a symbolic link or something else
    if (st.st_uid != ::getuid())
        return false;
    // makeDirs leaves the mode of an existing folder alone, so one with 0755 is narrowed to 0700
    // here.
    if ((st.st_mode & 0077) != 0 && ::chmod(p.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace ravo::platform
