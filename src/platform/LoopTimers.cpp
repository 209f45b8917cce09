// The ordered table of the loop's timers.
#include "platform/LoopTimers.h"

#include <algorithm>

namespace dak {

void LoopTimers::Insert(int id, uint64_t due, TimerTask task) {
    uint64_t seq = nextSeq_++;
    tasks_[id] = {due, seq, std::move(task)};
    order_.insert({due, seq, id});
}

void LoopTimers::Add(int id, uint64_t dueMs, TimerTask task) {
    Remove(id);
    Insert(id, dueMs, std::move(task));
}

bool LoopTimers::Move(int id, uint64_t dueMs) {
    if (auto r = running_.find(id); r != running_.end()) {
        r->second = std::min(r->second, dueMs);
        return true;
    }
    auto t = tasks_.find(id);
    if (t == tasks_.end()) return false;
    TimerTask task = std::move(t->second.Task);
    order_.erase({t->second.Due, t->second.Seq, id});
    tasks_.erase(t);
    Insert(id, dueMs, std::move(task));
    return true;
}

void LoopTimers::Remove(int id) {
    running_.erase(id);
    auto t = tasks_.find(id);
    if (t == tasks_.end()) return;
    order_.erase({t->second.Due, t->second.Seq, id});
    tasks_.erase(t);
}

bool LoopTimers::Has(int id) const { return tasks_.count(id) > 0 || running_.count(id) > 0; }

uint64_t LoopTimers::NextDueMs() const {
    return order_.empty() ? Never : std::get<0>(*order_.begin());
}

bool LoopTimers::TakeDue(uint64_t nowMs, int& id, TimerTask& task) {
    for (auto it = order_.begin(); it != order_.end() && std::get<0>(*it) <= nowMs; ++it) {
        if (std::get<1>(*it) >= roundSeq_) continue;  // added or moved during this round
        id = std::get<2>(*it);
        order_.erase(it);
        auto t = tasks_.find(id);
        task = std::move(t->second.Task);
        tasks_.erase(t);
        running_[id] = Never;
        return true;
    }
    return false;
}

void LoopTimers::PutBack(int id, TimerTask task, uint64_t nowMs, int afterMs) {
    auto r = running_.find(id);
    if (r == running_.end()) return;  // removed while it ran
    uint64_t moved = r->second;
    running_.erase(r);
    if (afterMs < 0) return;
    Insert(id, std::min(nowMs + static_cast<uint64_t>(afterMs), moved), std::move(task));
}

}  // namespace dak
