#include "SpawnAndWait.h"

#include "MessageDialogs.h"
#include "Translator.h"

#include <QEventLoop>
#include <QProcess>

namespace ravo {

void SpawnAndWait(const QString &program, const QStringList &arguments, int, const TSpawnCallback &callback,
                  void *data)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());

    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&loop] { loop.quit(); });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    process.start();
    if (!failedToStart && process.state() != QProcess::NotRunning)
        loop.exec();

    if (failedToStart) {
        MsgDlg(process.errorString() + QStringLiteral(" (") + program + u')', mtError, mb::OK);
        if (callback)
            callback(data, kSpawnNotStarted);
        return;
    }
    if (process.state() != QProcess::NotRunning) {
        // The application ends: the program goes with it.
        process.kill();
        process.waitForFinished(-1);
        return;
    }
    if (callback)
        callback(data, process.exitStatus() == QProcess::NormalExit ? process.exitCode() : kSpawnCrashed);
}

} // namespace ravo
