// The voice memory as the logger reaches it: the slots of the settings played and recorded
// from the entry fields, the keyer's link to playback, and the sound card switched on by a
// SOUND line and off by /CW.
#pragma once

#include "formats/QsoRecord.h"

namespace dak {

// At start: no sound, no card, and the keyer and the messages linked to the voice memory.
void InitVoiceMemory();
// Slot n (1..9) of VoiceBank, when it has a file name.
void PlayVoiceSlot(int n);
// Slot 1 of bank 1: the voice CQ loop's message.
void PlayCqVoice();
// Shift+F1..F8 on phone with the sound card: the recording popup of slot n of VoiceBank.
void RecordVoiceSlot(int n, const QsoRecord& record);
// A SOUND ON line: the device opens and SoundCard goes on, or the operator is told why not.
void StartVoiceCard();
// /CW: playback stops and SoundCard goes off.
void SwitchVoiceOff();

}  // namespace dak
