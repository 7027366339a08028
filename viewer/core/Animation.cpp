#include "Animation.h"

#include "Exceptions.h"
#include "TKVDProject.h"

#include <algorithm>

namespace ravo::viewer {

TStepTimer::TStepTimer(bool running) : suspended_(!running)
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
    if (running)
        timer_.start(0);
}

void TStepTimer::Suspend()
{
    suspended_ = true;
    timer_.stop();
}

void TStepTimer::Resume()
{
    suspended_ = false;
    timer_.start(0);
}

void TStepTimer::Tick()
{
    if (suspended_)
        return;
    // No exception may leave a timer's slot.
    QString error;
    int pause = 0;
    try {
        pause = Step();
    } catch (const Exception &e) {
        error = e.Message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        Suspend();
        Failed(error);
        return;
    }
    // A view may have stopped the animation while the step was shown.
    if (!suspended_)
        timer_.start(pause);
}

TRunOne::TRunOne(TKVDProject &result) : TStepTimer(true), result_(result) {}

int TRunOne::Step()
{
    // One result's animation goes on without the pause after the last step.
    result_.StepForward();
    return 0;
}

void TRunOne::Failed(const QString &message)
{
    result_.StopMovie();
    if (result_.OnAnimationError)
        result_.OnAnimationError(message);
}

TRunAll::TRunAll(TResults results) : TStepTimer(false), results_(std::move(results)) {}

int TRunAll::Step()
{
    int pause = 0;
    for (TKVDProject *r : results_())
        pause = std::max(pause, r->StepForward());
    return pause;
}

void TRunAll::Failed(const QString &message)
{
    if (OnError)
        OnError(message);
}

} // namespace ravo::viewer
