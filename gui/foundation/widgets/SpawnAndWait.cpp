/*
 * Wraps one run of TSpawnApp in a single call: the terminate handler stores the result, and the
 * callback gets it after Run has returned.
 */
#include "SpawnAndWait.h"

namespace ravo {

void SpawnAndWait(const QString &program, const QStringList &arguments, int, const TSpawnCallback &callback,
                  void *data, int *endingSignal)
{
    TSpawnApp runner;
    runner.SetForwardOutput(true);
    runner.WorkingDirectory.clear();
    runner.SetCommand(program);
    runner.SetArguments(arguments);
    bool ended = false;
    int exitCode = kSpawnNotStarted;
    runner.SetOnTerminate([&](std::int32_t code) {
        ended = true;
        exitCode = code;
    });
    runner.Run();
    if (endingSignal)
        *endingSignal = runner.EndingSignal();
    // Without a terminate report the callback is not called.
    if (ended && callback)
        callback(data, exitCode);
}

} // namespace ravo
