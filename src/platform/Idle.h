// Work done while the program waits for a key: the packet link, the paddle poll.
#pragma once

#include <functional>

namespace dak {

// A handler returns true when it did some work, so the wait loop polls again at once.
using IdleHandler = std::function<bool()>;

int AddIdleHandler(IdleHandler handler);  // returns an id for RemoveIdleHandler
void RemoveIdleHandler(int id);
bool RunIdleHandlers();  // true when any handler did work
void ResetIdleHandlers();

// Ends the foreground's wait for input at once, from any thread (the serial service thread,
// the rig thread, the keyer): new work is then handled without waiting for a key or a
// timeout. Safe in a signal handler. Does nothing until a waker is installed.
void WakeForeground();
// The terminal layer installs how the waiting foreground is reached (nullptr removes it).
void SetForegroundWaker(void (*waker)());

}  // namespace dak
