// The sound-card voice memory as the rest of the logger calls it.
#pragma once

namespace dak {

struct VoiceMemoryState {
    bool Active = false;   // the sound-card voice memory is in use
    bool Playing = false;
};

VoiceMemoryState& VoiceMemory();

// Voice memory defaults at start (not built yet: no-op).
void InitVoiceDefaults();
// Plays voice slot 1..8 of the current voice bank (not built yet: no-op).
void PlayVoice(int slot);
void RecordVoice(int slot);
void StopVoice();

}  // namespace dak
