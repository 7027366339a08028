/*
 * Asks the user for an existing folder, through the replacement held in browseProc()'s static if
 * one is set, otherwise through Qt's dialog.
 */
#include "BrowseForFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>

namespace ravo {

namespace {

TBrowseForFolderProc &browseProc()
{
    static TBrowseForFolderProc proc;
    return proc;
}

} // namespace

bool BrowseForFolder(const QString &caption, const QString &root, bool newFolderButton, QString &folder)
{
    if (browseProc())
        return browseProc()(caption, root, newFolderButton, folder);
    QString title = caption;
    // The caption becomes a window title, so each run of line breaks turns into one space.
    title.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "));
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (!newFolderButton)
        options |= QFileDialog::ReadOnly;
    const QString start = folder.isEmpty() ? root : folder;
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start, options);
    // An empty result means the dialog was cancelled; folder keeps the caller's value.
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

void SetBrowseForFolderProc(TBrowseForFolderProc proc)
{
    browseProc() = std::move(proc);
}

} // namespace ravo
