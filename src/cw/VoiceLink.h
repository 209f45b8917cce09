// What the keyer and the messages need from the sound-card voice memory, which sits beside
// this subsystem: the program fills these in at start. Unset entries mean no voice memory.
#pragma once

#include <functional>

namespace dak {

struct VoiceLinkHooks {
    // Called from the tick thread with the keyer locked: must be quick and never block.
    std::function<bool()> Playing;        // playback in progress
    std::function<void()> StartPlayback;  // play the memory loaded for playback
    // Called from the foreground.
    std::function<void()> StopPlayback;
    std::function<void()> PlayCq;            // loads and plays the voice CQ loop's memory
    std::function<void(int slot)> PlaySlot;  // slot of the current voice bank
    std::function<void()> StartSoundCard;    // a SOUND ON line: sets SoundCard or reports why not
};

VoiceLinkHooks& VoiceLink();

}  // namespace dak
