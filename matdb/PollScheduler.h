// The periodic polls of the process, run one at a time on a single thread of
// their own (in place of a system timer queue whose routines run in its one
// timer thread).  The thread starts with the first poll and ends when the
// last one is removed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace ravodb {

class PollScheduler {
public:
    static PollScheduler &instance();

    // Runs poll every period, first one period from now.  Returns its id
    // (never 0).
    uint64_t add(std::chrono::milliseconds period, std::function<void()> poll);
    // Stops a poll.  Waits until a run of it that is under way has returned,
    // unless called from within a poll (on the scheduler's own thread).
    void remove(uint64_t id);

    PollScheduler(const PollScheduler &) = delete;
    PollScheduler &operator=(const PollScheduler &) = delete;

private:
    PollScheduler() = default;
    void run();

    struct Entry {
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point due;
        std::function<void()> poll;
    };

    std::mutex lock_;
    std::condition_variable changed_;   // an entry came or went
    std::condition_variable finished_;  // a run of a poll returned
    std::map<uint64_t, Entry> entries_;
    uint64_t nextId_ = 1;
    uint64_t running_ = 0;              // the poll under way, 0 for none
    bool threadRunning_ = false;
    std::thread thread_;
    std::thread::id threadId_;
};

} // namespace ravodb
