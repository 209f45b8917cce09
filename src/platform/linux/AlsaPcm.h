// What the ALSA backends share: opening a PCM by name, from the system's configuration or
// from a configuration text, and the monotonic clock they pace themselves by (devices such
// as null and file take and give audio instantly, so ALSA is never the clock).
#pragma once

#include <alsa/asoundlib.h>

#include <cstdint>
#include <string>

namespace dak {

// Opens device for stream; config, when not empty, is the ALSA configuration text the name
// is looked up in. Returns the ALSA error code (negative) or 0; the library's own
// diagnostics are kept off the screen.
int OpenAlsaPcm(snd_pcm_t** pcm, const std::string& device, const std::string& config,
                snd_pcm_stream_t stream);

uint64_t MonotonicNs();
void SleepUntilNs(uint64_t ns);

}  // namespace dak
