// The animations of opened results, as single-shot timers of the GUI
// thread: a tick reads and shows one step, and only then is the next tick
// armed, so a step is never taken before the last one was shown.
#pragma once

#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace ravo::viewer {

class TKVDProject;

// The timer both animations run on: suspended, or armed for the next tick.
class TStepTimer {
public:
    TStepTimer(const TStepTimer &) = delete;
    TStepTimer &operator=(const TStepTimer &) = delete;

    void Suspend();
    void Resume();
    bool Suspended() const { return suspended_; }

protected:
    explicit TStepTimer(bool running);
    virtual ~TStepTimer() = default;
    // One step; returns the pause before the next one [ms].  An exception
    // suspends the animation and goes to Failed.
    virtual int Step() = 0;
    virtual void Failed(const QString &message) = 0;

private:
    void Tick();

    QTimer timer_;
    bool suspended_ = true;
};

// Steps one result without pause: after the last step it reads the first.
// Runs from its creation on.
class TRunOne : public TStepTimer {
public:
    explicit TRunOne(TKVDProject &result);

private:
    int Step() override;
    void Failed(const QString &message) override;

    TKVDProject &result_;
};

// Steps all opened results together, in list order; after a result's last
// step the next tick waits TKVDProject::kEndPauseMs.  Created suspended.
class TRunAll : public TStepTimer {
public:
    using TResults = std::function<std::vector<TKVDProject *>()>;
    explicit TRunAll(TResults results);

    // Told when the animation stops because a step cannot be read.
    std::function<void(const QString &message)> OnError;

private:
    int Step() override;
    void Failed(const QString &message) override;

    TResults results_;
};

} // namespace ravo::viewer
