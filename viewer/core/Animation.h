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

// Steps one result without pause: after the last step it reads the first.
// Runs from its creation on.
class TRunOne {
public:
    explicit TRunOne(TKVDProject &result);
    TRunOne(const TRunOne &) = delete;
    TRunOne &operator=(const TRunOne &) = delete;

    void Suspend();
    void Resume();
    bool Suspended() const { return suspended_; }

private:
    void Tick();

    TKVDProject &result_;
    QTimer timer_;
    bool suspended_ = false;
};

// Steps all opened results together, in list order; after a result's last
// step the next tick waits TKVDProject::kEndPauseMs.  Created suspended.
class TRunAll {
public:
    using TResults = std::function<std::vector<TKVDProject *>()>;
    explicit TRunAll(TResults results);
    TRunAll(const TRunAll &) = delete;
    TRunAll &operator=(const TRunAll &) = delete;

    void Suspend();
    void Resume();
    bool Suspended() const { return suspended_; }

    // Told when the animation stops because a step cannot be read.
    std::function<void(const QString &message)> OnError;

private:
    void Tick();

    TResults results_;
    QTimer timer_;
    bool suspended_ = true;
};

} // namespace ravo::viewer
