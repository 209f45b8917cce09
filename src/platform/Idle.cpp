// The registry of idle handlers, the foreground's timed wake-ups and the pace of its frames.
#include "platform/Idle.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace dak {
namespace {
struct Entry {
    int Id;
    IdleHandler Handler;
};
constexpr uint64_t NoRequest = UINT64_MAX;
struct IdleState {
    std::vector<Entry> Handlers;
    int NextId = 1;
    bool Running = false;
    uint64_t WakeBy = NoRequest;
    bool KeyTaken = false;
    bool FrameEver = false;  // no frame has gone out yet: the first goes at once
    bool FramePutOff = false;
    uint64_t LastFrameMs = 0;
    std::mutex PostedMutex;  // guards Posted, which any thread adds to
    std::deque<std::function<void()>> Posted;
};
IdleState& State() {
    static IdleState state;
    return state;
}
}  // namespace

int AddIdleHandler(IdleHandler handler) {
    auto& s = State();
    s.Handlers.push_back({s.NextId, std::move(handler)});
    return s.NextId++;
}

void RemoveIdleHandler(int id) {
    auto& h = State().Handlers;
    for (auto it = h.begin(); it != h.end(); ++it) {
        if (it->Id == id) {
            h.erase(it);
            return;
        }
    }
}

bool RunIdleHandlers() {
    auto& s = State();
    // A handler that waits for a key itself must not re-enter the handlers.
    if (s.Running) return false;
    s.Running = true;
    std::deque<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(s.PostedMutex);
        posted.swap(s.Posted);
    }
    bool worked = !posted.empty();
    for (auto& task : posted) task();
    for (size_t i = 0; i < s.Handlers.size(); ++i) worked = s.Handlers[i].Handler() || worked;
    s.Running = false;
    return worked;
}

void WakeForegroundBy(uint64_t monotonicMs) {
    auto& s = State();
    // NoRequest is the largest value, so min lets the first request replace it.
    s.WakeBy = std::min(s.WakeBy, monotonicMs);
}

namespace {
// How long until the frame put off is due: -1 without one. It holds until the frame goes
// out, unlike a timed request, which ends one wait only.
int FrameWaitMs(const IdleState& s, uint64_t nowMs) {
    if (!s.FramePutOff) return -1;
    uint64_t due = s.LastFrameMs + FrameMs;
    return due <= nowMs ? 0 : static_cast<int>(due - nowMs);
}
}  // namespace

int ForegroundWaitLimitMs(uint64_t nowMs) {
    auto& s = State();
    int frame = FrameWaitMs(s, nowMs);
    if (s.WakeBy == NoRequest) return frame;
    if (s.WakeBy <= nowMs) {
        s.WakeBy = NoRequest;
        return 0;
    }
    int request = static_cast<int>(std::min<uint64_t>(s.WakeBy - nowMs, INT32_MAX));
    return frame >= 0 ? std::min(frame, request) : request;
}

void NoteKeyTaken() { State().KeyTaken = true; }

bool FrameDue(uint64_t nowMs) {
    auto& s = State();
    // A clock that went back (a test's fresh clock) cannot hold a frame back either.
    if (s.KeyTaken || !s.FrameEver || nowMs < s.LastFrameMs ||
        nowMs - s.LastFrameMs >= static_cast<uint64_t>(FrameMs))
        return true;
    s.FramePutOff = true;
    return false;
}

void FrameShown(uint64_t nowMs) {
    auto& s = State();
    s.KeyTaken = false;
    s.FramePutOff = false;
    s.FrameEver = true;
    s.LastFrameMs = nowMs;
}

namespace {
std::atomic<void (*)()> ForegroundWaker{nullptr};
}  // namespace

void WakeForeground() {
    // One load serves both test and call, so a concurrent removal cannot null the pointer between
    // them.
    if (auto waker = ForegroundWaker.load()) waker();
}

void SetForegroundWaker(void (*waker)()) { ForegroundWaker.store(waker); }

void PostToForeground(std::function<void()> task) {
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.PostedMutex);
        s.Posted.push_back(std::move(task));
    }
    WakeForeground();
}

void ResetIdleHandlers() {
    {
        std::lock_guard<std::mutex> lock(State().PostedMutex);
        State().Posted.clear();
    }
    State().Handlers.clear();
    State().Running = false;
    State().WakeBy = NoRequest;
    State().KeyTaken = false;
    State().FrameEver = false;
    State().FramePutOff = false;
    State().LastFrameMs = 0;
}

}  // namespace dak
