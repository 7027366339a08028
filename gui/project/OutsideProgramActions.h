// The main window's actions that start outside programs: the result viewer,
// the graph program, the visualisation program, the DXF import with its
// dialog, and the help's contents.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace ravo {

// Asks for a DXF file, its unit and the comment switch ("Import DXF File"),
// and runs the converter on an existing file.  True with the construction
// script of the drawing when the converter ended with exit code 0; false
// (and the script untouched) otherwise.
bool ImportDXF(QWidget *owner, QString &script);

// The help's contents: topic 0 of the product's help in the configured
// language.
void ShowHelpContents();

// What the actions need of the main window and its project.
struct TOutsideProgramHost {
    std::function<QString()> ProjectName;  // the project's name, without folder
    std::function<QString()> ProjectDir;   // the project folder, ending with "/"
    // The save question of the main window, asked before a DXF import (its
    // answer does not stop the import).
    std::function<void()> CheckForChanges;
    // A converted drawing becomes the project's script; the window then
    // shows "Geometry".
    std::function<void(const QString &script)> SetScript;
};

// The actions, owned by the main window.  Result files are searched in the
// cache folder first, then in the project folder.
class TOutsideProgramActions : public QObject {
    Q_OBJECT

public:
    TOutsideProgramActions(QWidget *owner, TOutsideProgramHost host);

    // The visualisation action is visible only when the configured program
    // exists; an ".ico" file of its name beside it becomes its picture.  At
    // start-up and after the settings dialog.
    void UpdateVisitAction();

    QAction *ActionResults1() const { return ActionResults1_; }
    QAction *ActionResults2() const { return ActionResults2_; }
    QAction *ActionVisit() const { return ActionVisit_; }
    QAction *FileOpenDXF() const { return FileOpenDXF_; }
    QAction *HelpContents1() const { return HelpContents1_; }

    // The result file and the project file the programs get.
    QString ResultFile(const QString &extension) const;
    QString ProjectFile() const;

private:
    void OpenDXF();

    QWidget *Owner_;
    TOutsideProgramHost Host_;
    QAction *ActionResults1_;
    QAction *ActionResults2_;
    QAction *ActionVisit_;
    QAction *FileOpenDXF_;
    QAction *HelpContents1_;
};

} // namespace ravo
