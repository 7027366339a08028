/*
 * Puts a select button inside a line edit and runs a file dialog for it. SelectFile takes its
 * settings from DialogSettings, which derives them from the properties and the current text,
 * forwards the dialog's signals to the owner's handlers, and writes a confirmed choice back before
 * RaiseSelected. PlaceButtons is virtual and runs on each resize, so a subclass can lay out
 * further buttons made with MakeButton.
 */
#include "TSelectFileEdit.h"

#include "UserAction.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QFileSystemModel>

#include <algorithm>

namespace ravo {

namespace {

constexpr int kFrame = 2;

// The file dialog with the edit's closing question.
class TEditFileDialog : public QFileDialog {
public:
    TEditFileDialog(QWidget *parent, std::function<bool()> canClose)
        : QFileDialog(parent), CanClose_(std::move(canClose))
    {
    }

    void accept() override
    {
        // A "no" returns without closing, so the dialog stays open for another choice; with no
        // question set it closes as usual.
        if (CanClose_ && !CanClose_())
            return;
        QFileDialog::accept();
    }

private:
    std::function<bool()> CanClose_;
};

// Hides the entries the owner leaves out.
class TIncludeFilter : public QSortFilterProxyModel {
public:
    explicit TIncludeFilter(std::function<bool(const QString &)> include) : Include_(std::move(include)) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (!files)
            return true;
        // Folders are asked about as well as files, and a refused folder takes everything below it
        // out of view.
        return Include_(files->filePath(files->index(row, 0, parent)));
    }

private:
    std::function<bool(const QString &)> Include_;
};

const TWindowRegistration registration("TEditFileDialog", "",
                                       [](QWidget *owner) { return std::make_unique<TEditFileDialog>(owner, nullptr); });

} // namespace

QStringList NameFiltersOf(const QString &filter)
{
    QStringList parts = filter.split(u'|');
    QStringList result;
    // Descriptions and patterns come in pairs; a last description without patterns is dropped, so
    // "Text|*.txt|All" gives only "Text (*.txt)", and an empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return result;
}

TSelectFileEdit::TSelectFileEdit(QWidget *parent) : QLineEdit(parent), SelectButton_(MakeButton(QStringLiteral("btnSelectFile")))
{
    SelectButton_->setText(QStringLiteral("..."));
    connect(SelectButton_, &QPushButton::clicked, this, [this] { RunUserAction([this] { SelectFile(); }); });
    PlaceButtons();
}

QPushButton *TSelectFileEdit::MakeButton(const QString &name)
{
    auto *b = new QPushButton(this);
    b->setObjectName(name);
    // Without focus of its own, a click on the button leaves the focus where it is, and Tab passes
    // the button by. The arrow replaces the text cursor it would take over from the edit.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
    return b;
}

int TSelectFileEdit::ButtonWidth() const
{
    // Two pixels wider than the button is high: an edit 24 high gives 20 + 2 = 22. The lower bound
    // keeps a very flat edit from giving a negative size.
    return std::max(0, height() - 2 * kFrame) + 2;
}

void TSelectFileEdit::PlaceButtons()
{
    int h = std::max(0, height() - 2 * kFrame);
    int w = ButtonWidth();
    SelectButton_->setGeometry(width() - w - kFrame, kFrame, w, h);
    // Keeps the text from running underneath the button.
    setTextMargins(0, 0, w + 1, 0);
}

void TSelectFileEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    PlaceButtons();
}

void TSelectFileEdit::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        RunUserAction([this] { RaiseSelected(); });
}

void TSelectFileEdit::RaiseSelected()
{
    if (OnSelected_)
        OnSelected_(this);
}

TFileDialogSettings TSelectFileEdit::DialogSettings() const
{
    TFileDialogSettings s;
    s.Title = Title_;
    s.Options = Options_;
    QString current = text().trimmed();
    // A folder dialog starts in InitialDir_ whatever the current text is, and returns before the
    // filters, suffix and file name, which it does not use.
    if (DlgType_ == dtSelectDirDialog) {
        s.FileMode = QFileDialog::Directory;
        s.Options |= QFileDialog::ShowDirsOnly;
        s.Directory = InitialDir_;
        return s;
    }
    if (DlgType_ == dtSaveDialog) {
        s.AcceptMode = QFileDialog::AcceptSave;
        s.FileMode = QFileDialog::AnyFile;
    }
    s.NameFilters = NameFiltersOf(Filter_);
    // With two filters, index 2 picks NameFilters[1]; an index of 0 or 3 picks none and leaves the
    // choice to the dialog.
    if (FilterIndex_ >= 1 && FilterIndex_ <= s.NameFilters.size())
        s.SelectedFilter = s.NameFilters[FilterIndex_ - 1];
    s.DefaultSuffix = DefaultExt_.startsWith(u'.') ? DefaultExt_.mid(1) : DefaultExt_;
    // The folder of the current text; a bare name or an empty text opens in
    // InitialDir.
    s.Directory = InitialDir_;
    if (!current.isEmpty()) {
        QFileInfo info(current);
        s.FileName = info.fileName();
        // With InitialDir_ "/data", the text "/tmp/a.txt" opens "/tmp", "sub/a.txt" opens
        // "/data/sub" and "a.txt" opens "/data"; each presets the name "a.txt". Without an
        // InitialDir_, "sub" is taken from the working directory.
        if (info.isAbsolute())
            s.Directory = info.absolutePath();
        else if (current.contains(u'/'))
            s.Directory = QDir(InitialDir_.isEmpty() ? QDir::currentPath() : InitialDir_).absoluteFilePath(info.path());
    }
    return s;
}

void TSelectFileEdit::SelectFile()
{
    TFileDialogSettings s = DialogSettings();
    TEditFileDialog dialog(window(), [this] {
        bool canClose = true;
        if (OnCanClose_)
            OnCanClose_(this, canClose);
        return canClose;
    });
    dialog.setWindowTitle(s.Title);
    dialog.setAcceptMode(s.AcceptMode);
    dialog.setFileMode(s.FileMode);
    QFileDialog::Options options = s.Options;
    // A native dialog does not use the proxy model set below, so the handler would not be asked.
    if (OnIncludeItem_)
        options |= QFileDialog::DontUseNativeDialog;
    dialog.setOptions(options);
    if (!s.NameFilters.isEmpty())
        dialog.setNameFilters(s.NameFilters);
    if (!s.SelectedFilter.isEmpty())
        dialog.selectNameFilter(s.SelectedFilter);
    if (!s.DefaultSuffix.isEmpty())
        dialog.setDefaultSuffix(s.DefaultSuffix);
    // Set before the file name, which carries no folder of its own.
    if (!s.Directory.isEmpty())
        dialog.setDirectory(s.Directory);
    if (!s.FileName.isEmpty())
        dialog.selectFile(s.FileName);
    if (OnIncludeItem_)
        dialog.setProxyModel(new TIncludeFilter([this](const QString &path) {
            // Starts as true, so an entry shows unless the handler refuses it.
            bool include = true;
            OnIncludeItem_(this, path, include);
            return include;
        }));
    // Connected after the presets, so that nothing they cause reaches the handlers.
    connect(&dialog, &QFileDialog::directoryEntered, this, [this] {
        if (OnFolderChange_)
            OnFolderChange_(this);
    });
    connect(&dialog, &QFileDialog::currentChanged, this, [this] {
        if (OnSelectionChange_)
            OnSelectionChange_(this);
    });
    connect(&dialog, &QFileDialog::filterSelected, this, [this] {
        if (OnTypeChange_)
            OnTypeChange_(this);
    });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // The text is set first, so that the OnSelected handler reads the new name from the edit.
        // Only the first file is taken, and a cancelled dialog changes nothing.
        setText(dialog.selectedFiles().constFirst());
        RaiseSelected();
        QApplication::processEvents();
    }
    // Done after a cancel too: the focus returns to the edit with the caret behind the last
    // character.
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(static_cast<int>(text().size()));
}

} // namespace ravo
