// Work done while the program waits for a key: the packet link, the paddle poll.
#pragma once

#include <cstdint>
#include <functional>

namespace dak {

// A handler returns true when it did some work, so the wait loop polls again at once.
using IdleHandler = std::function<bool()>;

int AddIdleHandler(IdleHandler handler);  // returns an id for RemoveIdleHandler
void RemoveIdleHandler(int id);
bool RunIdleHandlers();    // true when any handler did work
void ResetIdleHandlers();  // the handlers, the timed wake-ups and the frame pace

// The waits of the foreground block on the inputs, so a task that must run at a time (a clock
// shown on the screen, a timeout) asks for the wait to end by then: a monotonic millisecond
// of the program's Clock. Foreground only; a request is dropped once it is due.
void WakeForegroundBy(uint64_t monotonicMs);
// How long a wait that starts at nowMs may block: until the earliest request or the frame
// put off (0 when one is due), -1 when none is pending.
int ForegroundWaitLimitMs(uint64_t nowMs);

// The foreground draws in frames, once a pass of its wait. What a key's work drew goes out
// at once, so no echo waits; what the idle handlers drew (received lines, a clock) goes out
// at most once every FrameMs, so a burst of cluster lines is a few frames, not a frame a
// line, and the lines drawn meanwhile are coalesced into the next one.
constexpr int FrameMs = 20;
// A key was taken: the next frame shows its work at once.
void NoteKeyTaken();
// Whether a frame may go out at nowMs (the program's monotonic clock). When it may not yet,
// it is put off: the foreground's waits end by the time it is due (ForegroundWaitLimitMs),
// so it is never lost.
bool FrameDue(uint64_t nowMs);
// A frame went out at nowMs.
void FrameShown(uint64_t nowMs);

// Ends the foreground's wait for input at once, from any thread (the I/O loop, the radio's
// worker, the keyer): new work is then handled without waiting for a key or a timeout. Safe
// in a signal handler. Does nothing until a waker is installed.
void WakeForeground();
// The one queue of events from the other threads to the foreground: task runs on the
// foreground at the start of its next idle pass (RunIdleHandlers), in the order posted, and
// the foreground is woken for it. Any thread but the keyer's tick (it allocates).
void PostToForeground(std::function<void()> task);
// The terminal layer installs how the waiting foreground is reached (nullptr removes it).
void SetForegroundWaker(void (*waker)());

}  // namespace dak
