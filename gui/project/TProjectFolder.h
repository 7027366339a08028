// The project folder and its working copy.  The main program never works in
// a project folder: opening copies it into the cache folder, saving copies
// the cache back and moves the result file into the project folder under
// the project's name.  Headless: the main window chooses folders and wires
// its menus to these operations; questions go through MsgDlg and ConfirmDlg.
#pragma once

#include "TData.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace ravo {

class TChecksumBaseline;

class TProjectFolder {
public:
    TProjectFolder();
    ~TProjectFolder();
    TProjectFolder(const TProjectFolder &) = delete;
    TProjectFolder &operator=(const TProjectFolder &) = delete;

    // The configured cache folder with a trailing "/".
    static QString CacheDir();
    // The last component of ProjectDir; "untitled" without one.
    QString ProjectName() const;

    // Copies the folder into the cache, shows the project and reads it; a
    // folder that does not exist leaves the project untitled.
    void OpenProjectDir(const QString &folder);
    // Replaces the cache by the folder's files (no subfolders; results, the
    // kernel input and the command files stay out) and the stylesheets of
    // the program's "default" folder.  False when a copy failed, with the
    // file and the cause of the first failure in LastError.
    bool CopyProjectToCache(const QString &folder);
    // Copies the cache's files (no subfolders, none whose name contains one
    // of the excludes) into target.  Every file is first written beside its
    // place under a hidden name; once all are there, their list is written
    // (from then on the save counts as done: a kill leaves the rest to the
    // next open or save) and each is renamed over its old file, the project
    // file last, so that the folder never lacks one.  Only then do other
    // files leave the target.  False (and "Error in saving project.", the
    // folder and the cause in LastError) when anything failed before the
    // list: the target is then as it was.
    bool CopyCacheTo(const QString &target, const QStringList &excludes);
    // New project data; "ravo2d.xml" of the cache read into them when it
    // exists.  An unreadable file is kept aside, and why it could not be
    // read (naming the project folder's file, whose copy it is) is in
    // ReadError; with tell it is also shown.
    void Revert(bool tell = true);
    // Save: the project file and "~Checksum" into the cache, the cache into
    // the project folder, the result moved there under the project's name.
    // An untitled project is saved as the folder ChooseSaveFolder gives.
    // "~Checksum" of the cache, the state last saved, stays as it was when
    // the project could not be copied: the project still counts as changed.
    bool Save();
    // Save Project As into folder (asks before overwriting a project and
    // whether the result goes along).
    bool SaveAs(const QString &folder);
    // New: an untitled project from the user's default project.
    bool New();
    // Open and Reopen: a folder that holds "ravo2d.xml" is opened, the hook
    // told (stage 3) and the folder put first in the recently used list.
    // False for a folder without a project file.
    bool OpenProject(const QString &folder);
    // At exit: waits while an outside tool works in the cache (up to 15
    // minutes, events processed), then clears the cache.
    void ShutDown();
    // The wait of ShutDown alone (the cache stays).
    void WaitForOutsideTools();
    // Opens a shipped example and makes it untitled.
    void OpenExample(const QString &folder);
    // Deletes the cache folder unless an outside tool still works in it,
    // the debug mode keeps it or it is no cache folder.
    bool ClearCache();
    // The project as the user's default project; the shipped one instead.
    // ResetDefault is false, with the reason in DefaultProblem, when the
    // program's default project is missing or could not be copied: the
    // user's default is then left out, so the next start tries again.
    void SetAsDefault();
    bool ResetDefault();
    // At start-up: an untitled project from what the cache holds, else from
    // the user's default project.  A missing default project is no
    // question: it goes to the status line and stderr (nobody may be there
    // to answer a box), DefaultProblem keeps it, and the project starts
    // empty.
    void StartUp();

    // The user's default project and the program's template, with "/".
    static QString UserDefaultDir();
    static QString ProgramDefaultDir();

    QString ProjectDir;  // with a trailing "/"; empty for an untitled project
    // Why the last CopyCacheTo or CopyProjectToCache failed: the folder or
    // the file and the cause.
    QString LastError;
    // Why the last Revert could not read the project file; empty when it
    // could.
    QString ReadError;
    bool Fresh = false;
    bool Saving = false;
    IPtr<TData> Data;
    // Why the default project could not be set up; empty when it was.
    QString DefaultProblem;

    // The main window's side: status texts, the command hook (stage), the
    // project dialog, new data handed to the construction module, the folder
    // chosen for saving an untitled project (empty: cancelled).
    std::function<void(const QString &text)> OnStatus;
    std::function<void(int stage)> OnCmdHook;
    std::function<void()> OnShowProject;
    std::function<void(TData *data)> OnNewData;
    std::function<QString()> ChooseSaveFolder;

private:
    void status(const QString &text) const;
    void enterCache();
    void hook(int stage) const;
    bool moveResult(const QString &source, const QString &target, bool keepSource, const QString &oldName,
                    const QString &newName);
    bool writeProjectFile(const QString &cache);
    bool saveAs(const QString &folder, TChecksumBaseline &baseline);
};

// Ends what an interrupted save left in folder: a save whose new files were
// all in place beside their old ones (its list ".~saving" written) is
// completed, any other undone; the hidden copies and temporary files of
// saves go.  A folder that cannot be written keeps them: nothing is said.
void FinishInterruptedSave(const QString &folder);
// True for a name that only a save in progress gives a file.
bool IsInterruptedSaveFile(const QString &name);

// Rewrites the result description source into target: before the marker
// "<!--some spaces-->" every oldName (any case) becomes newName, the rest
// stays unchanged; a description without the marker is copied unchanged.
// The source is deleted unless keepSource.  False when nothing was written.
bool RewriteXmf(const QString &source, const QString &target, bool keepSource, const QString &newName,
                const QString &oldName);
// Copies source to target through a temporary file renamed over target.
bool CopyFileSafely(const QString &source, const QString &target, QString *error = nullptr);
// The question before a copy that does not fit (sizes in MiB).
QString DiskSpaceQuestion(double freeMiB, double requiredMiB);

// Names that never enter the cache from a project folder or an archive.
QStringList CommandFileNames();
// What the names of result files contain (".kvd", ".xmf"): a save copies
// them only through the result's own move.
const QStringList &ResultFileParts();

} // namespace ravo
