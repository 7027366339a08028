// A file edit with a second button that opens the file in the user's own
// editor.  OnFileEdit names the file to edit (the handler may create it);
// the file goes to the opening program (xdg-open unless EditProgram says
// otherwise) as its only argument, by argument vector, so that no character
// of its name can run a command.  OnFileEditFinished follows the program's
// end.  One editor runs at a time; destroying the edit stops it.
#pragma once

#include "TSelectFileEdit.h"

#include <QPointer>

class QProcess;

namespace ravo {

class TSelectEditFileEdit;

using TEditFileEvent = std::function<void(TSelectEditFileEdit *Sender, QString &FileName)>;
using TEditFileNotify = std::function<void(TSelectEditFileEdit *Sender)>;

class TSelectEditFileEdit : public TSelectFileEdit {
    Q_OBJECT

public:
    explicit TSelectEditFileEdit(QWidget *parent = nullptr);
    ~TSelectEditFileEdit() override;

    void SetOnFileEdit(TEditFileEvent e) { OnFileEdit_ = std::move(e); }
    void SetOnFileEditFinished(TEditFileNotify e) { OnFileEditFinished_ = std::move(e); }
    QString EditProgram() const { return EditProgram_; }
    void SetEditProgram(const QString &program) { EditProgram_ = program; }

    QPushButton *EditButton() const { return EditButton_; }
    bool EditorRunning() const;
    // The edit button's action.
    void EditFile();

protected:
    void PlaceButtons() override;

private:
    void FileEditFinished();

    QPushButton *EditButton_;
    QPointer<QProcess> Runner_;
    QString EditProgram_;
    TEditFileEvent OnFileEdit_;
    TEditFileNotify OnFileEditFinished_;
};

} // namespace ravo
