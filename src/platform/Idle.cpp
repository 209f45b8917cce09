// The registry of idle handlers.
#include "platform/Idle.h"

#include <atomic>
#include <utility>
#include <vector>

namespace dak {
namespace {
struct Entry {
    int Id;
    IdleHandler Handler;
};
struct IdleState {
    std::vector<Entry> Handlers;
    int NextId = 1;
    bool Running = false;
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
    bool worked = false;
    for (size_t i = 0; i < s.Handlers.size(); ++i) worked = s.Handlers[i].Handler() || worked;
    s.Running = false;
    return worked;
}

namespace {
std::atomic<void (*)()> ForegroundWaker{nullptr};
}  // namespace

void WakeForeground() {
    if (auto waker = ForegroundWaker.load()) waker();
}

void SetForegroundWaker(void (*waker)()) { ForegroundWaker.store(waker); }

void ResetIdleHandlers() {
    State().Handlers.clear();
    State().Running = false;
}

}  // namespace dak
