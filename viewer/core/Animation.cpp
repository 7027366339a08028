#include "Animation.h"

#include "Exceptions.h"
#include "TKVDProject.h"

#include <algorithm>

namespace ravo::viewer {

namespace {

// Runs one tick's work; the message of an exception, or empty.  No
// exception may leave a timer's slot.
template <class F>
QString Guarded(F work)
{
    try {
        work();
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

TRunOne::TRunOne(TKVDProject &result) : result_(result)
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
    timer_.start(0);
}

void TRunOne::Suspend()
{
    suspended_ = true;
    timer_.stop();
}

void TRunOne::Resume()
{
    suspended_ = false;
    timer_.start(0);
}

void TRunOne::Tick()
{
    if (suspended_)
        return;
    const QString error = Guarded([this] {
        TMotionFile &r = result_.Reader();
        if (!r.NextStep())
            r.Rewind(false);
        result_.UpdateViews();
    });
    if (!error.isEmpty()) {
        result_.StopMovie();
        if (result_.OnAnimationError)
            result_.OnAnimationError(error);
        return;
    }
    // A view may have stopped the animation while the step was shown.
    if (!suspended_)
        timer_.start(0);
}

TRunAll::TRunAll(TResults results) : results_(std::move(results))
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
}

void TRunAll::Suspend()
{
    suspended_ = true;
    timer_.stop();
}

void TRunAll::Resume()
{
    suspended_ = false;
    timer_.start(0);
}

void TRunAll::Tick()
{
    if (suspended_)
        return;
    int pause = 0;
    const QString error = Guarded([&] {
        for (TKVDProject *r : results_())
            pause = std::max(pause, r->StepForward());
    });
    if (!error.isEmpty()) {
        Suspend();
        if (OnError)
            OnError(error);
        return;
    }
    if (!suspended_)
        timer_.start(pause);
}

} // namespace ravo::viewer
