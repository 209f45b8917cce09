// The I/O loop on Linux: one thread, one poll over every watched descriptor and an eventfd
// that any thread writes to wake it, the timers on the loop's clock.
#include "platform/IoLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Threads.h"

namespace dak {

namespace {

short PollEvents(IoInterest interest) {
    short events = 0;
    if (static_cast<uint8_t>(interest) & static_cast<uint8_t>(IoInterest::Read)) events |= POLLIN;
    if (static_cast<uint8_t>(interest) & static_cast<uint8_t>(IoInterest::Write)) events |= POLLOUT;
    return events;
}

class LinuxLoop : public IoLoop {
  public:
    explicit LinuxLoop(std::function<uint64_t()> nowMs) : now_(std::move(nowMs)) {
        if (!now_) now_ = MonotonicNowMs;
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        for (auto& s : signalled_) s.store(false);
    }
    ~LinuxLoop() override {
        Stop();
        if (wakeFd_ >= 0) close(wakeFd_);
    }

    bool Start(std::string& error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (started_) return !stopped_;
        if (wakeFd_ < 0) {
            error = "no wake-up descriptor for the I/O loop";
            return false;
        }
        if (!StartThread(
                ThreadRole::Loop, thread_, [this] { Run(); }, error))
            return false;
        started_ = true;
        return true;
    }

    void Stop() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        Wake();
        if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) thread_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        Forget();
    }

    uint64_t NowMs() override { return now_(); }

    bool OnLoopThread() const override { return std::this_thread::get_id() == loopThread_.load(); }

    int Watch(int fd, IoInterest interest, IoHandler handler) override {
        std::lock_guard<std::mutex> lock(mutex_);
        int id = nextId_++;
        if (!stopped_)
            watches_[id] = {fd, interest, std::make_shared<IoHandler>(std::move(handler))};
        Changed();
        return id;
    }

    void Interest(int id, IoInterest interest) override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto w = watches_.find(id);
        if (w == watches_.end() || w->second.Interest == interest) return;
        w->second.Interest = interest;
        Changed();
    }

    void Unwatch(int id) override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (watches_.erase(id) > 0) Changed();
        WaitWhileRunning(lock, id);
    }

    int Schedule(int ms, TimerTask task) override {
        std::lock_guard<std::mutex> lock(mutex_);
        int id = nextId_++;
        if (!stopped_) timers_.Add(id, now_() + static_cast<uint64_t>(ms < 0 ? 0 : ms), task);
        Changed();
        return id;
    }

    void Reschedule(int id, int ms) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (timers_.Move(id, now_() + static_cast<uint64_t>(ms < 0 ? 0 : ms))) Changed();
    }

    void Cancel(int id) override {
        std::unique_lock<std::mutex> lock(mutex_);
        timers_.Remove(id);
        WaitWhileRunning(lock, id);
    }

    void Post(LoopTask task) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopped_) return;
            posted_.push_back(std::move(task));
        }
        Wake();
    }

    bool Call(const LoopTask& task) override {
        if (OnLoopThread()) {
            task();
            return true;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (!started_ || stopped_) return false;
        bool ran = false;
        posted_.push_back([&task, &ran, this] {
            task();
            std::lock_guard<std::mutex> inner(mutex_);
            ran = true;
        });
        Wake();
        done_.wait(lock, [&] { return ran || stopped_; });
        return ran;
    }

    int AddSignal(LoopTask handler) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t slot = 0; slot < signalTasks_.size(); ++slot) {
            if (signalTasks_[slot]) continue;
            signalTasks_[slot] = std::make_shared<LoopTask>(std::move(handler));
            signalled_[slot].store(false);
            return static_cast<int>(slot) + 1;
        }
        return 0;
    }

    void Signal(int id) override {
        if (id < 1 || id > MaxSignals) return;
        signalled_[static_cast<size_t>(id - 1)].store(true, std::memory_order_release);
        Wake();
    }

    void RemoveSignal(int id) override {
        if (id < 1 || id > MaxSignals) return;
        std::unique_lock<std::mutex> lock(mutex_);
        signalTasks_[static_cast<size_t>(id - 1)].reset();
        WaitWhileRunning(lock, id);
    }

    void Wake() override {
        uint64_t one = 1;
        // A counter already above zero wakes the loop as well: nothing is lost when the
        // write fails.
        [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
    }

  private:
    struct Watched {
        int Fd;
        IoInterest Interest;
        std::shared_ptr<IoHandler> Handler;
    };

    // Signals are 1..MaxSignals; watches and timers are numbered after them.
    static constexpr int FirstId = MaxSignals + 1;

    // With mutex_ held. A change made on another thread while the loop waits in poll wakes
    // it, so the poll set and its timeout are made anew.
    void Changed() {
        if (!OnLoopThread()) Wake();
    }

    void WaitWhileRunning(std::unique_lock<std::mutex>& lock, int id) {
        if (OnLoopThread()) return;
        done_.wait(lock, [&] { return runningId_ != id || stopped_; });
    }

    void Forget() {
        watches_.clear();
        timers_ = LoopTimers{};
        posted_.clear();
        for (auto& t : signalTasks_) t.reset();
        done_.notify_all();
    }

    // With mutex_ held: runs fn without it, as the handler of id.
    template <typename Fn>
    void RunUnlocked(std::unique_lock<std::mutex>& lock, int id, Fn&& fn) {
        runningId_ = id;
        lock.unlock();
        fn();
        lock.lock();
        runningId_ = 0;
        done_.notify_all();
    }

    void RunTimers(std::unique_lock<std::mutex>& lock) {
        timers_.BeginRound();
        int id = 0;
        TimerTask task;
        while (!stopped_ && timers_.TakeDue(now_(), id, task)) {
            int again = -1;
            RunUnlocked(lock, id, [&] { again = task(); });
            timers_.PutBack(id, std::move(task), now_(), again);
        }
    }

    void RunPosted(std::unique_lock<std::mutex>& lock) {
        std::deque<LoopTask> tasks;
        tasks.swap(posted_);
        while (!tasks.empty() && !stopped_) {
            LoopTask task = std::move(tasks.front());
            tasks.pop_front();
            RunUnlocked(lock, 0, task);
        }
    }

    void RunSignals(std::unique_lock<std::mutex>& lock) {
        for (size_t slot = 0; slot < signalTasks_.size() && !stopped_; ++slot) {
            if (!signalTasks_[slot] || !signalled_[slot].exchange(false, std::memory_order_acq_rel))
                continue;
            std::shared_ptr<LoopTask> handler = signalTasks_[slot];
            RunUnlocked(lock, static_cast<int>(slot) + 1, [&] { (*handler)(); });
        }
    }

    void Run() {
        loopThread_.store(std::this_thread::get_id());
        std::unique_lock<std::mutex> lock(mutex_);
        std::vector<pollfd> fds;
        std::vector<int> ids;
        while (!stopped_) {
            RunTimers(lock);
            RunPosted(lock);
            RunSignals(lock);
            if (stopped_) break;
            fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
            ids.assign(1, 0);
            for (const auto& [id, w] : watches_) {
                short events = PollEvents(w.Interest);
                if (events == 0) continue;
                fds.push_back({w.Fd, events, 0});
                ids.push_back(id);
            }
            int timeout = -1;
            uint64_t due = timers_.NextDueMs(), now = now_();
            if (!posted_.empty()) {
                timeout = 0;
            } else if (due != LoopTimers::Never) {
                timeout = due <= now ? 0 : static_cast<int>(std::min<uint64_t>(due - now, 60000));
            }
            lock.unlock();
            int n = poll(fds.data(), fds.size(), timeout);
            lock.lock();
            if (n <= 0) continue;  // a timeout, or a signal of the process (EINTR)
            if (fds[0].revents & POLLIN) {
                uint64_t count;
                [[maybe_unused]] ssize_t r = read(wakeFd_, &count, sizeof count);
            }
            for (size_t i = 1; i < fds.size() && !stopped_; ++i) {
                if (fds[i].revents == 0) continue;
                auto w = watches_.find(ids[i]);
                // Unwatched by an earlier handler of this round or meanwhile, its descriptor
                // replaced, or no longer of interest: what poll saw is out of date.
                if (w == watches_.end() || w->second.Fd != fds[i].fd) continue;
                short events = PollEvents(w->second.Interest);
                IoReady ready;
                ready.Readable = fds[i].revents & events & POLLIN;
                ready.Writable = fds[i].revents & events & POLLOUT;
                ready.HungUp = events != 0 && (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL));
                if (!ready.Readable && !ready.Writable && !ready.HungUp) continue;
                std::shared_ptr<IoHandler> handler = w->second.Handler;
                RunUnlocked(lock, ids[i], [&] { (*handler)(ready); });
            }
        }
        Forget();
        loopThread_.store(std::thread::id());
    }

    std::function<uint64_t()> now_;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<std::thread::id> loopThread_{};

    std::mutex mutex_;  // guards what follows; never held while a handler runs
    std::condition_variable done_;
    bool started_ = false, stopped_ = false;
    int nextId_ = FirstId;
    int runningId_ = 0;  // the watch, timer or signal whose handler runs now
    std::map<int, Watched> watches_;
    LoopTimers timers_;
    std::deque<LoopTask> posted_;
    std::array<std::shared_ptr<LoopTask>, MaxSignals> signalTasks_;
    std::array<std::atomic<bool>, MaxSignals> signalled_;
};

}  // namespace

std::unique_ptr<IoLoop> MakeLinuxIoLoop(std::function<uint64_t()> nowMs) {
    return std::make_unique<LinuxLoop>(std::move(nowMs));
}

}  // namespace dak
