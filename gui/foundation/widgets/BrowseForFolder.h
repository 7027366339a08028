// Asks the user for a folder.  Replaceable, so that tests can answer.
#pragma once

#include <QString>

#include <functional>

namespace ravo {

// (caption, root, new-folder button, in: preset / out: the chosen folder)
// -> a folder was chosen.
using TBrowseForFolderProc =
    std::function<bool(const QString &caption, const QString &root, bool newFolderButton, QString &folder)>;

// The desktop's folder dialog unless replaced; the caption's line breaks
// become blanks in the dialog's title.
bool BrowseForFolder(const QString &caption, const QString &root, bool newFolderButton, QString &folder);
void SetBrowseForFolderProc(TBrowseForFolderProc proc);

} // namespace ravo
