// Recording a voice message from the microphone: the popup of a slot and the recording
// itself, saved as a .RAW file (the samples only, 16-bit little-endian mono at 22050 Hz).
#include <algorithm>

#include "formats/SystemTexts.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "voice/VoiceMemory.h"

namespace dak {

namespace {

constexpr KeyCode EscapeKey = 0x011B;

bool TransferEnded() {
    const auto& v = VoiceMemory();
    return v.Ended.load(std::memory_order_acquire) == v.Started.load(std::memory_order_acquire);
}

int ClockSecond() { return Platform().Time ? Platform().Time->LocalNow().Second : 0; }

// The recording stops at the key that ends it, so what is saved is what was said before
// that key, however long the operator then takes to confirm.
uint32_t RecordUntilKey() {
    auto& v = VoiceMemory();
    int second = ClockSecond();
    int counted = 0;
    while (!TransferEnded() && !IdleKeyReady()) {  // the packet link goes on meanwhile
        int now = ClockSecond();
        if (now != second) {
            second = now;
            ++counted;
            WriteAt(22, 12, 14, FilledText(TextName::VoiceRecording, {std::to_string(counted)}));
        }
        IdleWait(100);
    }
    if (KeyReady()) ReadKeyCode();
    std::lock_guard<std::mutex> lock(v.SoundMutex);
    StopTransfer();
    return v.HalvesDone.load(std::memory_order_acquire);
}

bool SaveRecording(const std::string& name, uint64_t bytes) {
    File file;
    if (!file.Create(name)) return false;
    const char* store = reinterpret_cast<const char*>(VoiceMemory().Store.data());
    for (uint64_t at = 0; at < bytes; at += VoiceChunkBytes)
        file.Write(store + at,
                   static_cast<size_t>(std::min<uint64_t>(VoiceChunkBytes, bytes - at)));
    file.Close();
    return true;
}

}  // namespace

void RecordToFile(const std::string& name) {
    auto& v = VoiceMemory();
    if (!v.DeviceOpen) return;
    {
        std::lock_guard<std::mutex> lock(v.SoundMutex);
        StopTransfer();
        std::vector<int16_t>().swap(v.Store);
        AllocateSoundStore(RecordingBytes);
        v.SampleCount = RecordingSamples;
        v.Hook = BlockHook::Recording;
        StartTransfer(true);
    }
    uint32_t halves = RecordUntilKey();
    WriteAt(22, 12, 10, SystemText(TextName::VoiceFinished));
    WriteAt(22, 13, 10, SystemText(TextName::VoiceCancelPrompt));
    if (WaitKey() == EscapeKey) {
        WriteAt(22, 14, 14, SystemText(TextName::VoiceCancelled));
    } else {
        uint64_t bytes = std::min<uint64_t>(RecordingBytes, 2ull * VoiceBlockSamples * halves);
        if (SaveRecording(name, bytes))
            WriteAt(22, 14, 14, SystemText(TextName::VoiceSaved));
        else
            WriteAt(22, 14, 12, FilledText(TextName::VoiceCannotWrite, {name.substr(0, 25)}));
    }
    Delay(1000);
}

void RecordVoiceMemory(int slot, int bank, std::string& fileName,
                       const std::function<void()>& redrawBar) {
    HideCursor();
    MarkAttribute(false);
    OpenPopup(20, 8, 61, 16,
              SystemText(TextName::VoiceTitle) + std::to_string(slot) + (bank == 2 ? "b" : "a"), 14,
              4);
    ClearTextWindow();
    std::string name = fileName.empty() ? DefaultVoiceName(slot, bank) : fileName;
    WriteAt(22, 9, 15, SystemText(TextName::VoiceStartPrompt));
    if (!AskEscape()) {
        WriteAt(22, 10, 15, SystemText(TextName::VoiceMaximum));
        WriteAt(22, 11, 15, SystemText(TextName::VoiceTerminate));
        RecordToFile(name);
        fileName = name;
    }
    if (redrawBar) redrawBar();
    ClosePopup();
    if (Screen().EditMode) MarkAttribute(true);
    ShowCursor();
}

}  // namespace dak
