// The once-a-second wake-up thread.
#include "platform/SecondWake.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Idle.h"

namespace dak {

namespace {
struct SecondWakeState {
    std::mutex Lock;
    std::condition_variable Stop;
    bool Stopping = false;
    std::thread Thread;
    // Destroying a std::thread that is still joinable ends the program, so the thread is stopped
    // and joined before the members go.
    ~SecondWakeState() { StopSecondWake(); }
};
SecondWakeState& State() {
    static SecondWakeState state;
    return state;
}

void Run() {
    using namespace std::chrono;
    auto& s = State();
    std::unique_lock<std::mutex> lock(s.Lock);
    while (!s.Stopping) {
        auto now = system_clock::now();
        // Cuts the time to its second and adds one: 12:00:07.300 gives 12:00:08. Worked out afresh
        // each round, so one late wake does not delay the next ones.
        auto next = time_point_cast<seconds>(now) + seconds(1);
        if (s.Stop.wait_until(lock, next, [&] { return s.Stopping; })) break;
        WakeForeground();
    }
}
}  // namespace

void StartSecondWake() {
    auto& s = State();
    if (s.Thread.joinable()) return;
    s.Stopping = false;
    try {
        s.Thread = std::thread(Run);
    } catch (const std::system_error&) {
        // Without the thread the time shows whenever the program wakes for other reasons.
    }
}

void StopSecondWake() {
    auto& s = State();
    if (!s.Thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(s.Lock);
        // Set under the lock, so the change cannot fall between Run's test of it and its going to
        // sleep, where the notice would be missed.
        s.Stopping = true;
    }
    s.Stop.notify_all();
    s.Thread.join();
}

}  // namespace dak
