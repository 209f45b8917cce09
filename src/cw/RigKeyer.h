// The radio's own keyer as dak's keyer: the feeder's characters go to the radio through the
// radio link's thread (the radio-control library's send-morse and stop-morse), paced by the
// time each character takes at the set speed, since a radio reports nothing back. A radio
// that is not open or does not answer is away, and so is one that refuses to key.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Rig.h"

namespace dak {

class RigKeyerSink;

// What waits for the radio link's thread.
struct RigOutbox {
    std::mutex Mutex;  // after KeyerMutex, never before it
    std::array<char, 64> Text{};
    size_t Count = 0;
    bool Stop = false;
    int Speed = 0;         // the speed dak keys at
    bool SpeedSet = true;  // the radio was given it
};

struct RigKeyerState {
    std::unique_ptr<RigKeyerSink> Sink;  // the feeder's, while CWPORT RIG is used
    RigOutbox Box;
    std::mutex WakeMutex;  // never taken with Box.Mutex held, nor inside the link's own lock
    std::function<void()> Wake;
    std::atomic<bool> Gone{true};         // the radio is not open, or did not answer
    std::atomic<bool> CannotKey{false};   // it has no keyer, or refuses to send
    std::atomic<bool> CannotStop{false};  // it refuses to stop: said once
    bool NoRadio = false;                 // no RIG line: there is no radio to key
    std::atomic<bool> RadioOpen{false};   // the radio was open when last served
};

RigKeyerState& RigKeyerModule();
void ResetRigKeyer();  // stopped, nothing queued, no radio seen

void StartRigKeyer();
void StopRigKeyer();
bool RigKeyerRunning();

// The radio link's side, on its thread: what the keyer queued goes to the radio (rig is
// null while the radio is not open: the text is then dropped, and the radio is away).
void ServeRigKeyer(Rig* rig);
// Something waits for the radio link's thread.
bool RigKeyerPending();
// How the keyer wakes the radio link's thread (set by the link as it starts).
void SetRigKeyerWaker(std::function<void()> wake);
// The radio cannot key, or cannot stop keying (the screen's mark says so).
bool RigCannotKey();

}  // namespace dak
