// The blocking worker's thread: the step, then a wait until it is due or woken.
#include "platform/Worker.h"

#include <chrono>

#include "platform/Clock.h"

namespace dak {

bool Worker::Start(Step step, std::string& error) {
    if (thread_.joinable()) return true;
    step_ = std::move(step);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
    }
    return StartThread(
        role_, thread_, [this] { Run(); }, error);
}

void Worker::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakes_;
    }
    woken_.notify_all();
}

void Worker::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    woken_.notify_all();
    thread_.join();
}

bool RunDetached(ThreadRole role, std::function<void()> job, std::string& error) {
    std::thread thread;
    if (!StartThread(role, thread, std::move(job), error)) return false;
    thread.detach();
    return true;
}

void Worker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        // Read before the step: a wake given while it runs ends the wait that follows.
        uint64_t seen = wakes_;
        lock.unlock();
        int wait = step_(MonotonicNowMs());
        lock.lock();
        auto woken = [&] { return stop_ || wakes_ != seen; };
        if (wait < 0) {
            woken_.wait(lock, woken);
        } else {
            woken_.wait_for(lock, std::chrono::milliseconds(wait), woken);
        }
    }
}

}  // namespace dak
