// The sound store, the transfer's interrupt and block copies, and playback.
#include "voice/VoiceMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Devices.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "platform/Idle.h"

namespace dak {

namespace {

// Created on first use. ResetVoiceMemory replaces the object, so a reference taken from
// VoiceMemory() must not be kept across a reset.
std::unique_ptr<VoiceMemoryState>& Holder() {
    static std::unique_ptr<VoiceMemoryState> state = std::make_unique<VoiceMemoryState>();
    return state;
}

void FreeSoundStore(VoiceMemoryState& v) {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<int16_t>().swap(v.Store);
    v.StoreHeld = false;
}

// Samples from..from+count of the sound into out, zeros past its end.
void CopySamples(const VoiceMemoryState& v, uint64_t from, int16_t* out, size_t count) {
    // With 1000 samples, from 900 and count 256, 100 samples are copied and 156 zeros follow.
    size_t n = from < v.SampleCount
                   ? static_cast<size_t>(std::min<uint64_t>(count, v.SampleCount - from))
                   : 0;
    if (n) std::memcpy(out, v.Store.data() + from, n * 2);
    std::fill(out + n, out + count, 0);
}

// Position counts samples here, but bytes in RecordingBlock. Past the end of the sound it stops
// growing and the halves are filled with silence.
void PlaybackBlock(VoiceMemoryState& v, int16_t* half) {
    CopySamples(v, v.Position, half, VoiceBlockSamples);
    if (v.Position < v.SampleCount) v.Position += VoiceBlockSamples;
}

void RecordingBlock(VoiceMemoryState& v, int16_t* half) {
    // Blocks arriving after the recording is full are dropped, and the last one is cut to fit. The
    // store must already hold RecordingBytes.
    if (v.Position >= RecordingBytes) return;
    size_t bytes = std::min<uint64_t>(2 * VoiceBlockSamples, RecordingBytes - v.Position);
    std::memcpy(reinterpret_cast<char*>(v.Store.data()) + v.Position, half, bytes);
    v.Position += 2 * VoiceBlockSamples;
}

}  // namespace

// Every transfer starts from the beginning of its sound: a playback started again refills
// both halves, so a repeated message never opens with what the last one left in them.
void VoiceMemoryState::Begin() {
    // Remembers which transfer this is, so Interrupt can report the end of exactly that one.
    Current = Started.load(std::memory_order_acquire);
    Remaining = static_cast<int64_t>(SampleCount);
    CurrentHalf = 1;
    HalvesDone.store(0, std::memory_order_relaxed);
    if (Hook == BlockHook::Playback) {
        CopySamples(*this, 0, Halves.data(), Halves.size());
        // Both halves are already filled, so the first Interrupt goes on with the block after
        // them.
        Position = Halves.size();
    } else {
        Halves.fill(-1);  // 0xFF bytes until the microphone's first block
        Position = 0;
    }
}

// Serves the half whose turn it is, refilling it for playback or storing it for a recording, then
// switches to the other. Returns false once the transfer is over.
bool VoiceMemoryState::Interrupt() {
    int16_t* half = &Halves[static_cast<size_t>(CurrentHalf - 1) * VoiceBlockSamples];
    if (Hook == BlockHook::Playback) PlaybackBlock(*this, half);
    if (Hook == BlockHook::Recording) RecordingBlock(*this, half);
    HalvesDone.fetch_add(1, std::memory_order_release);
    // Tested before the subtraction, so a sound of two and a half blocks goes 2.5, 1.5, 0.5, -0.5
    // and the fourth call ends it.
    bool more = Remaining > 0;
    if (more) {
        Remaining -= VoiceBlockSamples;
    } else {
        // Stores this transfer's own number, so if a newer one has started meanwhile,
        // PlaybackActive still reports that one as running.
        Ended.store(Current, std::memory_order_release);
        if (Recording.load(std::memory_order_relaxed)) WakeForeground();
    }
    CurrentHalf = 3 - CurrentHalf;
    return more;
}

VoiceMemoryState& VoiceMemory() { return *Holder(); }

void ResetVoiceMemory() { Holder() = std::make_unique<VoiceMemoryState>(); }

namespace {
// Under the sound's lock, so that a tick restarting playback never meets a closing device.
void CloseDevice(VoiceMemoryState& v) {
    // The transfer must stop before the store is freed, because Interrupt copies to and from it.
    StopTransfer();
    FreeSoundStore(v);
    if (v.Device) v.Device->Close();
    v.DeviceOpen = false;
}
}  // namespace

void InitVoiceDefaults() {
    auto& v = VoiceMemory();
    std::lock_guard<std::mutex> lock(v.SoundMutex);
    // The device object is kept, so StartSoundCard can open it again.
    CloseDevice(v);
}

void UseVoiceDevice(std::unique_ptr<VoiceDevice> device) {
    auto& v = VoiceMemory();
    std::lock_guard<std::mutex> lock(v.SoundMutex);
    // The old device is closed before the assignment destroys it. The new one stays closed until
    // StartSoundCard.
    CloseDevice(v);
    v.Device = std::move(device);
}

bool StartSoundCard(std::string& error) {
    auto& v = VoiceMemory();
    std::lock_guard<std::mutex> lock(v.SoundMutex);
    if (v.DeviceOpen) return true;
    if (!v.Device && Registry().Voice) v.Device = Registry().Voice();
    if (!v.Device) {
        error = "no sound device";
        return false;
    }
    v.Device->Attach(&v);
    v.DeviceOpen = v.Device->Open(error);
    return v.DeviceOpen;
}

void AllocateSoundStore(uint64_t bytes) {
    auto& v = VoiceMemory();
    // Rounds up to the next whole KiB, always adding some room: 1000 gives 1024 and 1024 gives
    // 2048. The result is even and never zero.
    uint64_t wanted = (bytes / 1024 + 1) * 1024;
    uint64_t free = v.FreeMemory ? v.FreeMemory() : 0;
    bool held = false;
    // A system that does not tell its free memory (0) is asked by the allocation alone.
    if (free == 0 || wanted <= free) {
        try {
            v.Store.assign(static_cast<size_t>(wanted / 2), 0);
            held = true;
        } catch (const std::bad_alloc&) {
        }
    }
    if (!held)
        EndProgram(ExitNoVoiceMemory,
                   "ERROR:  Not enough free memory\n"
                   "        Bytes required:  " +
                       std::to_string(bytes) +
                       "\n        Bytes free:      " + std::to_string(free));
    v.StoreHeld = true;
}

void StartTransfer(bool recording) {
    auto& v = VoiceMemory();
    v.Recording.store(recording, std::memory_order_relaxed);
    // Counted before the device starts, so Begin reads the new number and PlaybackActive is true
    // from here on. The caller makes sure there is a device.
    v.Started.fetch_add(1, std::memory_order_acq_rel);
    v.Device->Start(recording);
}

void StopTransfer() {
    auto& v = VoiceMemory();
    v.Loaded.store(false, std::memory_order_release);
    if (v.Device) v.Device->Stop();
    // A stopped transfer may never reach its last interrupt, so it is marked as ended here;
    // otherwise PlaybackActive would stay true.
    v.Ended.store(v.Started.load(std::memory_order_acquire), std::memory_order_release);
    v.Hook = BlockHook::None;
}

void PlayVoiceFile(const std::string& name) {
    auto& v = VoiceMemory();
    if (!v.DeviceOpen) return;
    // Held until the transfer starts, so RestartPlayback cannot start a half-loaded sound. If the
    // file does not open, the previous sound is already gone.
    std::lock_guard<std::mutex> lock(v.SoundMutex);
    StopTransfer();
    FreeSoundStore(v);
    File file;
    if (file.OpenRead(name) != OpenResult::Ok) return;
    // Samples are two bytes, so an odd last byte is dropped: 1001 bytes give 500 samples.
    uint64_t bytes = file.Size() / 2 * 2;
    AllocateSoundStore(bytes);
    char* store = reinterpret_cast<char*>(v.Store.data());
    for (uint64_t at = 0; at < bytes;) {
        size_t chunk = static_cast<size_t>(std::min<uint64_t>(VoiceChunkBytes, bytes - at));
        size_t got = file.Read(store + at, chunk);
        if (got == 0) break;  // the file shrank while it was read: the rest stays silent
        at += got;
    }
    file.Close();
    v.SampleCount = bytes / 2;
    v.Hook = BlockHook::Playback;
    // Set only when samples, count and hook are in place, since RestartPlayback goes by this flag.
    v.Loaded.store(true, std::memory_order_release);
    StartTransfer(false);
}

void RestartPlayback() {
    auto& v = VoiceMemory();
    // Only tries the lock, so the caller never waits while a file is being loaded.
    std::unique_lock<std::mutex> lock(v.SoundMutex, std::try_to_lock);
    // The foreground is changing the sound: what it loads starts by itself.
    if (!lock.owns_lock() || !v.Loaded.load(std::memory_order_acquire)) return;
    StartTransfer(false);
}

// A transfer is running while its number has not been stored in Ended. Recordings do not count,
// and no lock is taken.
bool PlaybackActive() {
    const auto& v = VoiceMemory();
    return !v.Recording.load(std::memory_order_relaxed) &&
           v.Ended.load(std::memory_order_acquire) != v.Started.load(std::memory_order_acquire);
}

void StopVoice() {
    auto& v = VoiceMemory();
    std::lock_guard<std::mutex> lock(v.SoundMutex);
    StopTransfer();
    FreeSoundStore(v);
}

bool StopVoiceIfPlaying() {
    // A recording is left running, since PlaybackActive is false for it.
    if (!PlaybackActive()) return false;
    StopVoice();
    return true;
}

std::string DefaultVoiceName(int slot, int bank) {
    // Slot 3 in bank 2 gives "ZVOICE3B.RAW"; a bank other than 2 gives A.
    return "ZVOICE" + std::to_string(slot) + (bank == 2 ? "B" : "A") + ".RAW";
}

}  // namespace dak
