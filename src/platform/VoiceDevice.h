// The sound device of the voice memory: one transfer at a time, playback or recording, of
// 16-bit mono samples at 22050 Hz through a buffer of two halves of 256 samples. After
// every block the device runs the transfer's interrupt on its own thread, as a sound card
// interrupts at every half buffer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dak {

constexpr int VoiceRate = 22050;
constexpr int VoiceBlockSamples = 256;
using VoiceBuffer = std::array<int16_t, 2 * VoiceBlockSamples>;

// What a transfer does on the device's thread. Neither call may block, allocate or touch a
// file: they run between two blocks of sound.
class VoiceTransfer {
  public:
    virtual ~VoiceTransfer() = default;
    virtual VoiceBuffer& Buffer() = 0;
    // Before the first block of a transfer: the halves hold what is to be played first.
    virtual void Begin() = 0;
    // After each block, with the half just played or recorded (half 1 first, then 2, 1...).
    // False once the transfer has ended: the device then stops moving blocks.
    virtual bool Interrupt() = 0;
};

class VoiceDevice {
  public:
    virtual ~VoiceDevice() = default;
    // Opens playback and capture; false with the reason when either cannot be used.
    virtual bool Open(std::string& error) = 0;
    virtual void Close() = 0;
    // The transfer the device runs; set before the first Start, and it outlives the device.
    virtual void Attach(VoiceTransfer* transfer) = 0;
    // Starts a transfer, ending the one in progress first. Never blocks, so the keyer's tick
    // can restart playback. Start and Stop are never called at the same time.
    virtual void Start(bool recording) = 0;
    // Ends any transfer; once it returns the transfer's calls have stopped.
    virtual void Stop() = 0;
};

using VoiceDeviceMaker = std::function<std::unique_ptr<VoiceDevice>()>;

// The ALSA device of the Linux build: device names the PCM (the environment's
// DAK_VOICE_DEVICE when empty, else "default"); config, when given, is an ALSA
// configuration text the device is looked up in instead of the system's.
std::unique_ptr<VoiceDevice> MakeAlsaVoiceDevice(const std::string& device = {},
                                                 const std::string& config = {});

}  // namespace dak
