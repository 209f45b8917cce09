// The I/O loop's timers, ordered by their due time on the loop's clock. Pure: the loop tells
// it the time, so the order, the ties and a timer moved or dropped while it runs are tested
// without waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace dak {

// What a timer runs: it returns how many milliseconds from now it wants to run again, or a
// negative number when it is done.
using TimerTask = std::function<int()>;

class LoopTimers {
  public:
    static constexpr uint64_t Never = UINT64_MAX;

    void Add(int id, uint64_t dueMs, TimerTask task);
    // Brings a timer to a new due time. A timer taken out to run keeps the earlier of the
    // time asked for here and the time its task asks for. False when there is none.
    bool Move(int id, uint64_t dueMs);
    // Drops a timer, also one taken out to run (it is then not put back).
    void Remove(int id);
    bool Has(int id) const;

    // The earliest due time; Never without a timer waiting.
    uint64_t NextDueMs() const;
    // Starts a round of the loop: TakeDue then hands out only timers that waited before it,
    // so a task that asks to run again at once runs in the next round, after the lines.
    void BeginRound() { roundSeq_ = nextSeq_; }
    // Takes out the earliest timer due by nowMs, to be run and then handed to PutBack.
    bool TakeDue(uint64_t nowMs, int& id, TimerTask& task);
    // A timer that ran: again at nowMs + afterMs (afterMs < 0: done), unless it was removed
    // meanwhile, or sooner when it was moved meanwhile.
    void PutBack(int id, TimerTask task, uint64_t nowMs, int afterMs);

    size_t Count() const { return tasks_.size() + running_.size(); }

  private:
    struct Waiting {
        uint64_t Due;
        uint64_t Seq;  // when it was added or last moved
        TimerTask Task;
    };
    void Insert(int id, uint64_t due, TimerTask task);
    std::map<int, Waiting> tasks_;
    std::set<std::tuple<uint64_t, uint64_t, int>> order_;  // due, then the older first
    std::map<int, uint64_t> running_;  // taken out; the earliest Move asked for meanwhile
    uint64_t nextSeq_ = 0, roundSeq_ = UINT64_MAX;
};

}  // namespace dak
