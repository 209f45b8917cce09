// The sidetone and the beeps on an ALSA device: a thread writes short periods of an 800 Hz
// tone gated by the keyer, with ramps so the keying does not click. The thread paces itself
// by the monotonic clock, since devices such as null and file take audio instantly.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/Threads.h"
#include "platform/linux/AlsaPcm.h"

namespace dak {

namespace {

constexpr unsigned Rate = 48000;
constexpr unsigned LatencyUs = 6000;  // the device's buffer: key-down to tone stays short
constexpr double RampSamples = Rate * 0.003;
constexpr double Amplitude = 0.35 * 32767;
// After this long without a tone the thread stops feeding the device and sleeps until the
// next tone or beep, so an idle logger does not wake hundreds of times a second.
constexpr uint64_t SleepAfterSilenceNs = 1000000000;

class AlsaAudio : public Audio {
  public:
    AlsaAudio(std::string device, std::string config)
        : device_(std::move(device)), config_(std::move(config)) {
        if (device_.empty()) {
            const char* env = std::getenv("DAK_AUDIO_DEVICE");
            device_ = env && *env ? env : "default";
        }
    }
    ~AlsaAudio() override { Close(); }

    bool Open(std::string& error) override {
        if (pcm_) return true;
        int rc = OpenAlsaPcm(&pcm_, device_, config_, SND_PCM_STREAM_PLAYBACK);
        if (rc < 0) {
            pcm_ = nullptr;
            error = device_ + ": " + snd_strerror(rc);
            return false;
        }
        rc = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, Rate,
                                1, LatencyUs);
        snd_pcm_uframes_t buffer = 0, period = 0;
        if (rc >= 0) rc = snd_pcm_get_params(pcm_, &buffer, &period);
        if (rc < 0) {
            error = device_ + ": " + snd_strerror(rc);
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
            return false;
        }
        period_ = std::clamp<snd_pcm_uframes_t>(period, 32, 1024);
        buffer_ = std::max(buffer, period_);
        stop_ = false;
        if (!StartThread(
                ThreadRole::Audio, thread_, [this] { Run(); }, error)) {
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
            return false;
        }
        return true;
    }

    void Close() override {
        stop_ = true;
        Changed();
        if (thread_.joinable()) thread_.join();
        if (pcm_) {
            snd_pcm_drop(pcm_);
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
        }
    }

    void SetTone(bool on, int hz) override {
        toneHz_.store(hz, std::memory_order_relaxed);
        toneOn_.store(on, std::memory_order_release);
        if (on) Changed();
    }

    void Beep(int hz, int ms) override {
        beepHz_.store(hz, std::memory_order_relaxed);
        beepOn_.store(pcm_ != nullptr, std::memory_order_release);
        Changed();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
        beepOn_.store(false, std::memory_order_release);
    }

  private:
    void Changed() {
        changes_.fetch_add(1, std::memory_order_release);
        changes_.notify_one();
    }

    bool Sounding() const {
        return beepOn_.load(std::memory_order_acquire) || toneOn_.load(std::memory_order_acquire);
    }

    // Silent for a while: the device is stopped and the thread waits for a tone, a beep or
    // Close. Returns when the device is ready to be fed again.
    void SleepWhileSilent() {
        snd_pcm_drop(pcm_);
        uint32_t seen = changes_.load(std::memory_order_acquire);
        // Read before the test: a tone that starts after it changes the count, so the wait
        // below returns at once.
        if (!Sounding() && !stop_.load(std::memory_order_relaxed))
            changes_.wait(seen, std::memory_order_acquire);
        snd_pcm_prepare(pcm_);
    }

    void Run() {
        std::vector<int16_t> samples(period_);
        double phase = 0, gain = 0;
        uint64_t start = MonotonicNs();
        uint64_t written = 0;
        // Two periods ahead of the clock keep the device fed without adding latency.
        const uint64_t ahead = 2 * period_;
        uint64_t silentSince = 0;
        while (!stop_.load(std::memory_order_relaxed)) {
            if (written > ahead) SleepUntilNs(start + (written - ahead) * 1000000000ull / Rate);
            bool beep = beepOn_.load(std::memory_order_acquire);
            bool on = beep || toneOn_.load(std::memory_order_acquire);
            int hz = beep ? beepHz_.load(std::memory_order_relaxed)
                          : toneHz_.load(std::memory_order_relaxed);
            double step = 2 * M_PI * std::clamp(hz, 20, 8000) / Rate;
            for (auto& s : samples) {
                gain = on ? std::min(1.0, gain + 1 / RampSamples)
                          : std::max(0.0, gain - 1 / RampSamples);
                s = static_cast<int16_t>(std::lround(Amplitude * gain * std::sin(phase)));
                phase += step;
                if (phase > 2 * M_PI) phase -= 2 * M_PI;
            }
            if (gain == 0 && !on) {
                phase = 0;
                uint64_t now = MonotonicNs();
                if (silentSince == 0) {
                    silentSince = now;
                } else if (now - silentSince > SleepAfterSilenceNs) {
                    SleepWhileSilent();
                    silentSince = 0;
                    start = MonotonicNs();
                    written = 0;
                    continue;
                }
            } else {
                silentSince = 0;
            }
            snd_pcm_sframes_t rc = snd_pcm_writei(pcm_, samples.data(), samples.size());
            if (rc < 0) {
                rc = snd_pcm_recover(pcm_, static_cast<int>(rc), 1);
                if (rc < 0) return;  // the device is gone: silent from now on
                start = MonotonicNs();
                written = 0;
                continue;
            }
            written += static_cast<uint64_t>(rc);
            // Far behind the clock (the device blocked, the machine stalled): start afresh.
            uint64_t due = (MonotonicNs() - start) * Rate / 1000000000ull;
            if (due > written + buffer_) {
                start = MonotonicNs();
                written = 0;
            }
        }
    }

    std::string device_, config_;
    snd_pcm_t* pcm_ = nullptr;
    snd_pcm_uframes_t period_ = 256, buffer_ = 1024;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> toneOn_{false}, beepOn_{false};
    std::atomic<int> toneHz_{800}, beepHz_{750};
    std::atomic<uint32_t> changes_{0};
};

}  // namespace

std::unique_ptr<Audio> MakeAlsaAudio(const std::string& device, const std::string& config) {
    return std::make_unique<AlsaAudio>(device, config);
}

}  // namespace dak
