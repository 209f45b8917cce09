// A thread of its own for work that blocks (the radio-control library's calls, a name
// lookup), so that neither the foreground nor the I/O loop ever waits for it. It runs its step
// again and again; the step says when it is next due, and Wake brings that forward.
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

}  // namespace dak
