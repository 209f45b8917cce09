// Threads of their own for work that blocks (the radio-control library's calls, a name
// lookup), so that neither the foreground nor the I/O loop ever waits for it. A Worker runs
// its step again and again; the step says when it is next due, and Wake brings that forward.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Threads.h"

namespace dak {

class Worker {
  public:
    // Told the monotonic milliseconds; returns how long until it is next due, or a negative
    // number to wait for the next Wake.
    using Step = std::function<int(uint64_t nowMs)>;

    explicit Worker(ThreadRole role) : role_(role) {}
    ~Worker() { Stop(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool Start(Step step, std::string& error);
    // Any thread: the step runs again at once (after the run in progress, if one is).
    void Wake();
    // Waits for the step in progress, then ends the thread. Safe to call more than once.
    void Stop();

  private:
    void Run();

    ThreadRole role_;
    Step step_;
    std::thread thread_;
    std::mutex mutex_;  // guards what follows
    std::condition_variable woken_;
    uint64_t wakes_ = 0;
    bool stop_ = false;
};

// Runs job once on a thread that nobody waits for, for a call that may hang for long (a name
// lookup with the network gone) and must not hold up the end of what asked for it, nor the
// program's. The job holds everything it uses itself. False, with why, when no thread starts.
bool RunDetached(ThreadRole role, std::function<void()> job, std::string& error);

}  // namespace dak
