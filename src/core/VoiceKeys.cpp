// The voice memory wired to the settings' slots, the keyer and the message bar.
#include "core/VoiceKeys.h"

#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "cw/VoiceLink.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "screen/Screen.h"
#include "voice/VoiceMemory.h"

namespace dak {

namespace {

VoiceSlot* Slot(int bank, int n) {
    if (bank < 1 || bank > 2 || n < 1 || n > 9) return nullptr;
    return &Settings().VoiceSlots[static_cast<size_t>(bank - 1)][static_cast<size_t>(n)];
}

// A slot without a file of its own (no VF line) plays the file a recording into it is
// saved to, so a message recorded in one run is there in the next; a missing file plays
// nothing.
void PlaySlotOf(int bank, int n) {
    const VoiceSlot* slot = Slot(bank, n);
    if (!slot) return;
    PlayVoiceFile(slot->FileName.empty() ? DefaultVoiceName(n, bank) : slot->FileName);
    // PTT follows playback on the keyer's tick, so the tick must run while it plays.
    if (PlaybackActive()) WakeKeyerClock();
}

// The tick reads the keyer's copy of the setting, which every hold on the keyer refreshes.
void SetSoundCard(bool on) {
    Settings().SoundCard = on;
    KeyerAccess refresh;
}

}  // namespace

void InitVoiceMemory() {
    InitVoiceDefaults();
    auto& link = VoiceLink();
    link.Playing = PlaybackActive;
    link.StartPlayback = RestartPlayback;
    link.StopPlayback = StopVoice;
    link.PlayCq = PlayCqVoice;
    link.PlaySlot = PlayVoiceSlot;
    link.StartSoundCard = StartVoiceCard;
}

void PlayVoiceSlot(int n) { PlaySlotOf(Settings().VoiceBank == 2 ? 2 : 1, n); }

void PlayCqVoice() { PlaySlotOf(1, 1); }

void RecordVoiceSlot(int n, const QsoRecord& record) {
    int bank = Settings().VoiceBank == 2 ? 2 : 1;
    VoiceSlot* slot = Slot(bank, n);
    if (!slot) return;
    RecordVoiceMemory(n, bank, slot->FileName, [&record] { DrawMessageBar(record); });
}

void StartVoiceCard() {
    std::string error;
    if (StartSoundCard(error)) {
        SetSoundCard(true);
        return;
    }
    WriteLine(FilledText(TextName::VoiceNoDevice, {error}));
    Delay(1000);
}

void SwitchVoiceOff() {
    if (!Settings().SoundCard) return;
    StopVoice();
    SetSoundCard(false);
}

}  // namespace dak
