// Every thread of the program is started here, under the name of its role, so the roles below
// are the whole list of the program's threads besides the foreground.
//
// What each may touch:
//   foreground  (main)      the program's state, the screen, the keys, the files; it takes
//                           the other threads' work from their shared structures between keys.
//   dak-tick    TickThread  KeyerTick: the keyer's state under KeyerMutex (send buffers, the
//                           text keyers' sinks and their out queues); the key lines after it
//                           lets go (LinesMutex); the paddle's watch (the paddle's lines, read
//                           only, and WakeForeground). No allocation, file or sleep.
//   dak-audio   AlsaAudio   the sidetone's atomics and its sound device.
//   dak-voice   AlsaVoice   the voice transfer's blocks (VoiceTransfer), its sound device.
//   dak-radio   Worker      RigPoller::Step: the radio library's calls, the reading under the
//                           poller's lock, the radio keyer's outbox (RigKeyer).
//   dak-lookup  Worker      one name lookup (RunDetached); its answer is posted to the loop.
//   dak-loop    IoLoop      the lines' descriptors and their handlers: the TNC driver's rings
//                           (the driver's Lock), the WinKeyer's session and decoder, and under
//                           KeyerMutex what the WinKeyer's echoes change in the keyer's state;
//                           the positions' sockets and their codecs (StationSocket), their
//                           events and frames to send under the socket's lock; the loop's
//                           timers (the once-a-second wake).
//   dak-format  Worker      quentar only: the log's chunks read and formatted into pieces
//                           handed over under the handover's lock (LogChunks.cpp); the
//                           writer, quentar's main thread, waits for them.
//
// The order of the locks: one may be taken while those before it on its line are held,
// never the other way round; a lock on no line with another is taken alone.
//   KeyerMutex -> RigOutbox::Mutex
//   KeyerMutex -> RigOutbox::WakeMutex -> Worker's lock (its Wake)
//   KeyerMutex -> TickThread's wake lock (WakeKeyerClock; the paddle's watch runs under it)
//   TcpConnector's lookup lock -> IoLoop's lock (the answer posted)
//   alone: LinesMutex, the TNC driver's Lock, RigPoller's lock, VoiceMemory's SoundMutex,
//          the foreground queue's lock (Idle), StationSocket's lock, quentar's handover
//          lock, IoLoop's lock otherwise.
// IoLoop::Call waits for the loop's thread: it is never made holding a lock that a loop
// handler takes (KeyerMutex, the driver's Lock). The loop holds none of its own while a
// handler runs, and Signal, which the tick gives under KeyerMutex, takes no lock at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace dak {

enum class ThreadRole : uint8_t {
    Tick,    // the keyer's clock, at real-time priority; also watches the paddle
    Audio,   // the sidetone and the beeps, paced by the monotonic clock
    Voice,   // voice memory's capture and playback
    Radio,   // the radio-control library's calls, which block
    Lookup,  // name lookups for the network lines, which block
    Loop,    // the one I/O loop: every line that is not real-time, and the loop timers
    Format,  // quentar: the next chunks of a file formatted while the last are written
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
