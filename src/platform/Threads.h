// Every thread of the program is started here, under the name of its role, so the roles below
// are the whole list of the program's threads besides the foreground.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace dak {

enum class ThreadRole : uint8_t {
    Tick,     // the keyer's clock, at real-time priority; also watches the paddle
    Audio,    // the sidetone and the beeps, paced by the monotonic clock
    Voice,    // voice memory's capture and playback
    Radio,    // the radio-control library's calls, which block
    Lookup,   // name lookups for the network lines, which block
    Loop,     // the one I/O loop: every line that is not real-time, and the loop timers
    Station,  // the positions' link, on its own thread until it moves onto the loop
};
constexpr int ThreadRoleCount = 7;

// A short name for the role (at most 15 characters, as the system's thread names allow).
const char* ThreadRoleName(ThreadRole role);

// Starts body on a new thread into thread (which must not be running). False, with why in
// error, when the system gives no thread.
bool StartThread(ThreadRole role, std::thread& thread, std::function<void()> body,
                 std::string& error);

// How many threads of the role run now.
int RunningThreads(ThreadRole role);

// Run first on every new thread, with its role: the platform names the thread there, and
// gives up on it what the program no longer needs (the real-time capability). The tick's
// role is told too; its body raises its own priority before giving the capability up.
using ThreadStartHook = void (*)(ThreadRole role);
void SetThreadStartHook(ThreadStartHook hook);

}  // namespace dak
