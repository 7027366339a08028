// The user's and the machine's folders, in place of the Windows shell folders.
//
//   application data (APPDATA)        $XDG_CONFIG_HOME, default ~/.config
//   local application data            $XDG_DATA_HOME, default ~/.local/share
//   all-users application data        first entry of $XDG_CONFIG_DIRS, default /etc/xdg
//   documents                         XDG_DOCUMENTS_DIR (environment or
//                                     user-dirs.dirs), default ~/Documents
//   temporary files (TEMP)            $TMPDIR, default /tmp
//   private scratch root              $XDG_CACHE_HOME, default ~/.cache
//
// Every folder is returned without a trailing "/".  Private scratch folders
// (the calculation cache, batch folders) live below the user's own cache
// folder and are created with mode 0700, never with a fixed name in a shared
// temporary folder.
#pragma once

#include <string>

namespace ravo::platform {

std::string homeDir();
std::string appDataDir();
std::string localAppDataDir();
std::string commonAppDataDir();
std::string documentsDir();
std::string tempDir();
std::string userCacheDir();

// Folder of the running program (from /proc/self/exe) and its full path.
std::string programPath();
std::string programDir();

// Creates path with every missing parent (mode 0777 less the umask).  True
// when the folder exists afterwards.
bool makeDirectories(const std::string &path);

// Creates path with every missing parent; the folders it creates get mode
// 0700.  True when path is then a folder that belongs to the user and only
// the user may enter (an existing folder with wider rights is narrowed to
// 0700 when it belongs to the user; one that belongs to someone else, or a
// symbolic link, is refused).
bool makePrivateDirectories(const std::string &path);

bool isDirectory(const std::string &path);

} // namespace ravo::platform
