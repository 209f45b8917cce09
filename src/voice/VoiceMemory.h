// The voice memory: recorded phone messages held in memory and moved block by block
// between the sound store and the sound device, one transfer at a time.
// Threads: the foreground loads, records, stops and frees; the device's thread runs the
// transfer's interrupt; the keyer's tick asks PlaybackActive and restarts playback.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Memory.h"
#include "platform/VoiceDevice.h"

namespace dak {

constexpr uint32_t RecordingSamples = 220500;  // 10.0 s
constexpr uint32_t RecordingBytes = 2 * RecordingSamples;
constexpr size_t VoiceChunkBytes = 8192;  // files move in chunks of this size

enum class BlockHook : uint8_t { None, Playback, Recording };

struct VoiceMemoryState : VoiceTransfer {
    // The sound (SoundStore): (samples x 2) div 1024 + 1 kilobytes while a sound is held.
    std::vector<int16_t> Store;
    bool StoreHeld = false;
    uint64_t SampleCount = 0;
    std::atomic<bool> Recording{false};  // the direction of the transfer last prepared
    BlockHook Hook = BlockHook::None;    // changed only while no transfer runs
    std::atomic<bool> Loaded{false};     // a sound that playback can start again

    // The transfer, written by the device's thread between Begin and its end.
    VoiceBuffer Halves{};
    uint64_t Position = 0;  // playback: next sample to copy; recording: next byte offset
    int64_t Remaining = 0;  // samples still to move; 256 less at every interrupt
    int CurrentHalf = 1;    // the half the device has just finished at the next interrupt
    uint32_t Current = 0;   // the number of the transfer running
    std::atomic<uint32_t> HalvesDone{0};         // interrupts of the transfer running
    std::atomic<uint32_t> Started{0}, Ended{0};  // transfers asked for; the last one ended

    // Held by the foreground while it changes the sound; the keyer's tick only tries it.
    std::mutex SoundMutex;
    std::function<uint64_t()> FreeMemory = AvailableMemory;
    bool DeviceOpen = false;
    std::unique_ptr<VoiceDevice> Device;  // last: it stops before the rest goes

    VoiceBuffer& Buffer() override { return Halves; }
    void Begin() override;
    bool Interrupt() override;
};

VoiceMemoryState& VoiceMemory();
// Tests: the device closed and dropped, no sound, fresh counters.
void ResetVoiceMemory();
// At start: no sound held, no device open.
void InitVoiceDefaults();
// Tests: this device instead of the one the factory makes; StartSoundCard opens it.
void UseVoiceDevice(std::unique_ptr<VoiceDevice> device);

// Opens the sound device; false with the reason when there is none that works.
bool StartSoundCard(std::string& error);
// Loads the file into the sound store and starts playing it. A file that cannot be opened
// plays nothing; a sound the memory cannot hold ends the program (ExitNoVoiceMemory).
void PlayVoiceFile(const std::string& name);
// Plays the loaded sound again from its start. Called by the keyer's tick: never blocks.
void RestartPlayback();
bool PlaybackActive();
// Ends any transfer and frees the sound.
void StopVoice();
// Esc and typing: StopVoice when playback is in progress; true when it stopped something.
bool StopVoiceIfPlaying();

// "ZVOICE" + slot + "A" (bank 1) or "B" (bank 2) + ".RAW".
std::string DefaultVoiceName(int slot, int bank);
// The recording popup of slot n of bank; fileName is the slot's file (empty for the
// default name) and receives the name recorded to. redrawBar draws the message bar.
void RecordVoiceMemory(int slot, int bank, std::string& fileName,
                       const std::function<void()>& redrawBar);
// Records up to 10 seconds until a key, then saves (any key) or discards (Esc) it.
void RecordToFile(const std::string& name);

// Used by the recorder: the store of a sound of bytes (ends the program when it cannot be
// had), the start of a transfer, and its end on the foreground.
void AllocateSoundStore(uint64_t bytes);
void StartTransfer(bool recording);
void StopTransfer();

}  // namespace dak
