// The sound the program makes: the keyed sidetone and the beeps.
#pragma once

#include <memory>
#include <string>

namespace dak {

class Audio {
  public:
    virtual ~Audio() = default;
    // Opens the device; false with the reason when it cannot be used (the program then
    // stays silent). A device that is always there needs nothing.
    virtual bool Open(std::string& error) { return true; }
    virtual void Close() {}
    // Gates the continuous tone; safe to call from the tick thread (never blocks).
    virtual void SetTone(bool on, int hz) = 0;
    // A beep of hz for ms milliseconds; returns when it has sounded.
    virtual void Beep(int hz, int ms) = 0;
};

// The ALSA sound of the Linux build: device names the PCM ("default" when empty, or the
// environment's DAK_AUDIO_DEVICE); config, when given, is an ALSA configuration text the
// device is looked up in instead of the system's (tests capture into a file this way).
std::unique_ptr<Audio> MakeAlsaAudio(const std::string& device = {},
                                     const std::string& config = {});

}  // namespace dak
