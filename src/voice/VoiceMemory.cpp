// Placeholders of the voice memory until it is built.
#include "voice/VoiceMemory.h"

namespace dak {

VoiceMemoryState& VoiceMemory() {
    static VoiceMemoryState state;
    return state;
}

void InitVoiceDefaults() { VoiceMemory() = VoiceMemoryState{}; }
void PlayVoice(int) {}
void RecordVoice(int) {}
void StopVoice() { VoiceMemory().Playing = false; }

}  // namespace dak
