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

}  // namespace dak
