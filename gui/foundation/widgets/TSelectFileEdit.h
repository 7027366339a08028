// An edit for a file or folder name with a "..." button that opens a file or
// folder dialog.  The dialog opens in the folder of the current text, or in
// InitialDir when the text is empty; a confirmed choice becomes the text and
// raises OnSelected, as does releasing Enter in the edit.
#pragma once

#include <QFileDialog>
#include <QLineEdit>

#include <functional>

class QPushButton;

namespace ravo {

enum TDlgType { dtOpenDialog, dtSaveDialog, dtSelectDirDialog };

class TSelectFileEdit;

using TSelectFileNotify = std::function<void(TSelectFileEdit *Sender)>;
using TSelectFileCanClose = std::function<void(TSelectFileEdit *Sender, bool &CanClose)>;
using TSelectFileIncludeItem = std::function<void(TSelectFileEdit *Sender, const QString &Path, bool &Include)>;

// The settings a file dialog opens with.
struct TFileDialogSettings {
    QFileDialog::AcceptMode AcceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode FileMode = QFileDialog::ExistingFile;
    QString Title;
    QString Directory;
    QString FileName;       // preset name (open and save dialogs)
    QStringList NameFilters;
    QString SelectedFilter;
    QString DefaultSuffix;  // without "."
    QFileDialog::Options Options;
};

class TSelectFileEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TSelectFileEdit(QWidget *parent = nullptr);

    TDlgType DlgType() const { return DlgType_; }
    void SetDlgType(TDlgType t) { DlgType_ = t; }
    QString DefaultExt() const { return DefaultExt_; }
    void SetDefaultExt(const QString &ext) { DefaultExt_ = ext; }
    // "Description|*.a;*.b|Description|*.c"
    QString Filter() const { return Filter_; }
    void SetFilter(const QString &filter) { Filter_ = filter; }
    // 1-based.
    int FilterIndex() const { return FilterIndex_; }
    void SetFilterIndex(int index) { FilterIndex_ = index; }
    QString InitialDir() const { return InitialDir_; }
    void SetInitialDir(const QString &dir) { InitialDir_ = dir; }
    QFileDialog::Options Options() const { return Options_; }
    void SetOptions(QFileDialog::Options options) { Options_ = options; }
    QString Title() const { return Title_; }
    void SetTitle(const QString &title) { Title_ = title; }

    void SetOnSelected(TSelectFileNotify e) { OnSelected_ = std::move(e); }
    void SetOnCanClose(TSelectFileCanClose e) { OnCanClose_ = std::move(e); }
    void SetOnFolderChange(TSelectFileNotify e) { OnFolderChange_ = std::move(e); }
    void SetOnSelectionChange(TSelectFileNotify e) { OnSelectionChange_ = std::move(e); }
    void SetOnTypeChange(TSelectFileNotify e) { OnTypeChange_ = std::move(e); }
    // Only the program's own dialog asks this (not the desktop's).
    void SetOnIncludeItem(TSelectFileIncludeItem e) { OnIncludeItem_ = std::move(e); }

    QPushButton *SelectButton() const { return SelectButton_; }
    // What the dialog opens with for the current text.
    TFileDialogSettings DialogSettings() const;
    // The select button's action: shows the dialog and takes the choice.
    void SelectFile();

protected:
    // The buttons at the right edge, from the right; subclasses add theirs.
    virtual void PlaceButtons();
    void resizeEvent(QResizeEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void RaiseSelected();
    // A button of the edit's height beside the text.
    QPushButton *MakeButton(const QString &name);
    int ButtonWidth() const;

private:
    QPushButton *SelectButton_;
    TDlgType DlgType_ = dtOpenDialog;
    QString DefaultExt_;
    QString Filter_;
    int FilterIndex_ = 1;
    QString InitialDir_;
    QFileDialog::Options Options_;
    QString Title_;
    TSelectFileNotify OnSelected_;
    TSelectFileCanClose OnCanClose_;
    TSelectFileNotify OnFolderChange_;
    TSelectFileNotify OnSelectionChange_;
    TSelectFileNotify OnTypeChange_;
    TSelectFileIncludeItem OnIncludeItem_;
};

// "Text|*.a;*.b|All|*.*" as Qt's name filters: "Text (*.a *.b)", "All (*.*)".
QStringList NameFiltersOf(const QString &filter);

} // namespace ravo
