#include "SpawnAndWait.h"

namespace ravo {

void SpawnAndWait(const QString &program, const QStringList &arguments, int, const TSpawnCallback &callback,
                  void *data)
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
    if (ended && callback)
        callback(data, exitCode);
}

} // namespace ravo
