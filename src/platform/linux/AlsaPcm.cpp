// Opening ALSA PCMs and the monotonic clock of the audio threads.
#include "platform/linux/AlsaPcm.h"

#include <time.h>

#include <cerrno>

namespace dak {

namespace {
// The library's own diagnostics go to stderr, which is the logger's screen; the operator
// is told of a missing device once, in the program's own words, instead.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

int OpenAlsaPcm(snd_pcm_t** pcm, const std::string& device, const std::string& config,
                snd_pcm_stream_t stream) {
    snd_lib_error_set_handler(QuietAlsaErrors);
    *pcm = nullptr;
    if (config.empty()) return snd_pcm_open(pcm, device.c_str(), stream, 0);
    snd_config_t* conf = nullptr;
    snd_input_t* in = nullptr;
    int rc = snd_config_top(&conf);
    if (rc >= 0) rc = snd_input_buffer_open(&in, config.data(), config.size());
    if (rc >= 0) rc = snd_config_load(conf, in);
    if (in) snd_input_close(in);
    if (rc >= 0) rc = snd_pcm_open_lconf(pcm, device.c_str(), stream, 0, conf);
    if (conf) snd_config_delete(conf);
    if (rc < 0) *pcm = nullptr;
    return rc;
}

uint64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void SleepUntilNs(uint64_t ns) {
    timespec ts{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace dak
