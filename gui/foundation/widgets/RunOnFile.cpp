#include "RunOnFile.h"

#include <QProcess>

namespace ravo {

namespace {

// Starting a program is a fork and exec; a start that takes longer than this
// has failed.
constexpr int kStartTimeoutMs = 30000;

TRunOnFileProc &runOnFileProc()
{
    static TRunOnFileProc proc;
    return proc;
}

bool startProgram(QProcess &process, const QString &program, const QString &file, QString &errorText)
{
    process.setProgram(program);
    process.setArguments({file});
    // The program's messages go where ours go; it reads nothing from us.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (process.waitForStarted(kStartTimeoutMs))
        return true;
    errorText = process.errorString();
    return false;
}

} // namespace

bool RunOnFile(QProcess &process, const QString &program, const QString &file, QString &errorText)
{
    if (runOnFileProc())
        return runOnFileProc()(process, program, file, errorText);
    return startProgram(process, program, file, errorText);
}

void SetRunOnFileProc(TRunOnFileProc proc)
{
    runOnFileProc() = std::move(proc);
}

} // namespace ravo
