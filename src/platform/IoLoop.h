// The one I/O loop: a thread that waits on every line that is not real-time (the TNC's serial
// line, the cluster's socket, the WinKeyer's line, later the positions' sockets) and on the
// loop's timers, and runs each line's handlers when it is ready. A device is its open plus
// its handlers here; nothing of it has a thread of its own.
//
// Handlers, timers and posted tasks run on the loop's thread, one at a time and never with a
// lock of the loop held, so they may call the loop again (watch, unwatch, schedule, cancel).
// They must not wait for another thread that may itself be waiting for the loop (a Call), and
// what they hand the foreground goes through the foreground's queue (PostToForeground) or
// through the device's own structure, followed by WakeForeground.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/LoopTimers.h"

namespace dak {

enum class IoInterest : uint8_t { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

// What a descriptor is ready for; HungUp also stands for an error or a descriptor closed
// underneath (the handler learns which from its read or write).
struct IoReady {
    bool Readable = false;
    bool Writable = false;
    bool HungUp = false;
};
using IoHandler = std::function<void(IoReady ready)>;
using LoopTask = std::function<void()>;

class IoLoop {
  public:
    virtual ~IoLoop() = default;

    virtual bool Start(std::string& error) = 0;
    // Ends the thread after the handler running now. Every registration is dropped; calls
    // made afterwards do nothing and wait for nothing. Safe to call more than once.
    virtual void Stop() = 0;

    // The loop's clock: monotonic milliseconds, the time timers are due by.
    virtual uint64_t NowMs() = 0;
    virtual bool OnLoopThread() const = 0;

    // Any thread. Watches fd (which the caller keeps and closes) for the interest; returns
    // the watch's id (> 0).
    virtual int Watch(int fd, IoInterest interest, IoHandler handler) = 0;
    virtual void Interest(int id, IoInterest interest) = 0;
    // Once this returns the handler is not running and never runs again: from another thread
    // it waits for a run in progress.
    virtual void Unwatch(int id) = 0;

    // Any thread. Runs task after ms milliseconds, and again as often as it asks (TimerTask);
    // returns the timer's id (> 0).
    virtual int Schedule(int ms, TimerTask task) = 0;
    // Brings the timer forward (or back) to ms from now.
    virtual void Reschedule(int id, int ms) = 0;
    // As Unwatch: afterwards the task is not running and never runs again.
    virtual void Cancel(int id) = 0;

    // Any thread. Runs task soon on the loop's thread.
    virtual void Post(LoopTask task) = 0;
    // Runs task on the loop's thread and returns once it ran (at once on the loop's thread;
    // not at all once the loop has stopped, which the result tells).
    virtual bool Call(const LoopTask& task) = 0;

    // A wake-up for one handler that any thread may give without a lock or an allocation (the
    // keyer's tick does): Signal(id) runs the handler soon on the loop's thread, once for any
    // number of signals given meanwhile.
    static constexpr int MaxSignals = 64;
    // Returns the signal's id (> 0), or 0 when all MaxSignals are in use.
    virtual int AddSignal(LoopTask handler) = 0;
    virtual void Signal(int id) = 0;
    // As Unwatch.
    virtual void RemoveSignal(int id) = 0;

    // Makes the loop look at its timers again: for a clock that a test moves by hand.
    virtual void Wake() = 0;
};

// The Linux loop: poll over the watched descriptors and an eventfd for wake-ups. nowMs is the
// loop's clock, the monotonic clock when empty.
std::unique_ptr<IoLoop> MakeLinuxIoLoop(std::function<uint64_t()> nowMs = {});

}  // namespace dak
