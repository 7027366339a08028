#include "PollScheduler.h"

namespace ravodb {

PollScheduler &PollScheduler::instance()
{
    // Never destroyed: a poll may still run while the process exits.
    static PollScheduler *scheduler = new PollScheduler;
    return *scheduler;
}

uint64_t PollScheduler::add(std::chrono::milliseconds period, std::function<void()> poll)
{
    std::unique_lock hold(lock_);
    const uint64_t id = nextId_++;
    entries_.emplace(id, Entry{period, std::chrono::steady_clock::now() + period, std::move(poll)});
    if (!threadRunning_) {
        // A thread that ran out of polls has left its loop; it ends without
        // needing the lock again.
        if (thread_.joinable())
            thread_.join();
        threadRunning_ = true;
        thread_ = std::thread([this] { run(); });
        threadId_ = thread_.get_id();
    }
    changed_.notify_all();
    return id;
}

void PollScheduler::remove(uint64_t id)
{
    std::unique_lock hold(lock_);
    entries_.erase(id);
    changed_.notify_all();
    if (std::this_thread::get_id() != threadId_)
        finished_.wait(hold, [&] { return running_ != id; });
}

void PollScheduler::run()
{
    std::unique_lock hold(lock_);
    while (!entries_.empty()) {
        auto next = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.due < next->second.due)
                next = it;
        const auto now = std::chrono::steady_clock::now();
        if (next->second.due > now) {
            // remove() may erase the entry during the wait, and the wait reads
            // its time again when it wakes: it waits for a copy.
            const std::chrono::steady_clock::time_point due = next->second.due;
            changed_.wait_until(hold, due);
            continue;
        }
        Entry &entry = next->second;
        // The next run is one period after this one began; a poll that fell
        // behind does not run several times in a row to catch up.
        entry.due += entry.period;
        if (entry.due <= now)
            entry.due = now + entry.period;
        running_ = next->first;
        std::function<void()> poll = entry.poll;
        hold.unlock();
        poll();
        hold.lock();
        running_ = 0;
        finished_.notify_all();
    }
    threadRunning_ = false;
}

} // namespace ravodb
