/*
 * Starts the desktop's opener on one text and lets it run on; the process object frees itself when
 * the child finishes.
 */
#include "ShellActions.h"

#include "MessageDialogs.h"
#include "RunOnFile.h"

#include <QCoreApplication>
#include <QProcess>

namespace ravo {

bool OpenWithDesktop(const QString &fileOrAddress)
{
    auto *process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QString error;
    if (RunOnFile(*process, QString::fromLatin1(kFileOpenProgram), fileOrAddress, error))
        return true;
    // A child that did not start emits no finished signal, so the connection above would not free
    // it.
    process->deleteLater();
    MsgDlg(error + QStringLiteral(" (") + QString::fromLatin1(kFileOpenProgram) + u')', mtError, mb::OK);
    return false;
}

} // namespace ravo
