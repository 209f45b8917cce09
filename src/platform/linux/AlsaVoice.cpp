// The voice memory's sound card on ALSA: a playback and a capture stream at 22050 Hz, 16-bit
// mono, and a thread that moves one 256-sample block per period and then runs the
// transfer's interrupt. The thread keeps time by the monotonic clock: block k of a transfer
// is over k periods after its start, whatever the device took or gave meanwhile.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/Threads.h"
#include "platform/VoiceDevice.h"
#include "platform/linux/AlsaPcm.h"

namespace dak {

namespace {

constexpr uint64_t BlockNs = 1000000000ull * VoiceBlockSamples / VoiceRate;
// A thread this many blocks behind the clock (the machine stalled) starts its count afresh
// instead of rushing the missed blocks out.
constexpr uint64_t MaxBehindBlocks = 8;

enum Command { CommandStop, CommandPlay, CommandRecord };

std::string Reason(const std::string& device, const char* stream, int rc) {
    return device + " (" + stream + "): " + snd_strerror(rc);
}

// Exactly 22050 Hz (resampled where the hardware has another rate), mono, 16 bits, in
// periods of about 256 frames; playback starts once two blocks are queued.
int Configure(snd_pcm_t* pcm, bool playback) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    int rc = snd_pcm_hw_params_any(pcm, hw);
    if (rc >= 0) rc = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1);
    if (rc >= 0) rc = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (rc >= 0) rc = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE);
    if (rc >= 0) rc = snd_pcm_hw_params_set_channels(pcm, hw, 1);
    if (rc >= 0) rc = snd_pcm_hw_params_set_rate(pcm, hw, VoiceRate, 0);
    snd_pcm_uframes_t period = VoiceBlockSamples, buffer = 4 * VoiceBlockSamples;
    int dir = 0;
    if (rc >= 0) rc = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir);
    if (rc >= 0) rc = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    if (rc >= 0) rc = snd_pcm_hw_params(pcm, hw);
    if (rc < 0 || !playback) return rc;
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    rc = snd_pcm_sw_params_current(pcm, sw);
    if (rc >= 0) rc = snd_pcm_sw_params_set_start_threshold(pcm, sw, 2 * VoiceBlockSamples);
    if (rc >= 0) rc = snd_pcm_sw_params(pcm, sw);
    return rc;
}

class AlsaVoiceDevice : public VoiceDevice {
  public:
    AlsaVoiceDevice(std::string device, std::string config)
        : device_(std::move(device)), config_(std::move(config)) {
        if (device_.empty()) {
            const char* env = std::getenv("DAK_VOICE_DEVICE");
            device_ = env && *env ? env : "default";
        }
    }
    ~AlsaVoiceDevice() override { Close(); }

    bool Open(std::string& error) override {
        if (thread_.joinable()) return true;
        int rc = OpenAlsaPcm(&play_, device_, config_, SND_PCM_STREAM_PLAYBACK);
        if (rc >= 0) rc = Configure(play_, true);
        if (rc < 0) {
            error = Reason(device_, "playback", rc);
            CloseStreams();
            return false;
        }
        rc = OpenAlsaPcm(&capture_, device_, config_, SND_PCM_STREAM_CAPTURE);
        if (rc >= 0) rc = Configure(capture_, false);
        if (rc < 0) {
            error = Reason(device_, "capture", rc);
            CloseStreams();
            return false;
        }
        quit_ = false;
        if (!StartThread(
                ThreadRole::Voice, thread_, [this] { Run(); }, error)) {
            CloseStreams();
            return false;
        }
        return true;
    }

    void Close() override {
        if (thread_.joinable()) {
            quit_ = true;
            request_.fetch_add(1, std::memory_order_release);
            request_.notify_one();
            thread_.join();
        }
        CloseStreams();
    }

    void Attach(VoiceTransfer* transfer) override { transfer_ = transfer; }

    void Start(bool recording) override {
        command_.store(recording ? CommandRecord : CommandPlay, std::memory_order_relaxed);
        request_.fetch_add(1, std::memory_order_release);
        request_.notify_one();
    }

    void Stop() override {
        if (!thread_.joinable()) return;
        command_.store(CommandStop, std::memory_order_relaxed);
        uint32_t wanted = request_.fetch_add(1, std::memory_order_release) + 1;
        request_.notify_one();
        // The thread answers within one block: it looks for a new request between blocks.
        for (uint32_t seen = handled_.load(std::memory_order_acquire); seen != wanted;
             seen = handled_.load(std::memory_order_acquire))
            handled_.wait(seen, std::memory_order_acquire);
    }

  private:
    void CloseStreams() {
        for (snd_pcm_t** pcm : {&play_, &capture_}) {
            if (*pcm) {
                snd_pcm_drop(*pcm);
                snd_pcm_close(*pcm);
                *pcm = nullptr;
            }
        }
    }

    void Run() {
        uint32_t seen = 0;
        while (!quit_.load(std::memory_order_relaxed)) {
            uint32_t request = request_.load(std::memory_order_acquire);
            if (request == seen) {
                request_.wait(request, std::memory_order_acquire);
                continue;
            }
            seen = request;
            int command = command_.load(std::memory_order_relaxed);
            bool ended = false;
            if (command != CommandStop && transfer_)
                ended = Transfer(command == CommandRecord, seen);
            // A playback that ended by itself plays out what is queued; anything else is cut.
            if (ended && command == CommandPlay)
                snd_pcm_drain(play_);
            else
                snd_pcm_drop(play_);
            snd_pcm_drop(capture_);
            handled_.store(seen, std::memory_order_release);
            handled_.notify_all();
        }
    }

    // One transfer, until its interrupt ends it (true) or a new request arrives (false).
    bool Transfer(bool recording, uint32_t request) {
        snd_pcm_t* pcm = recording ? capture_ : play_;
        snd_pcm_drop(pcm);
        bool usable = snd_pcm_prepare(pcm) >= 0;
        VoiceBuffer& buffer = transfer_->Buffer();
        transfer_->Begin();
        if (recording) {
            usable = usable && snd_pcm_start(pcm) >= 0;
        } else {
            usable = Write(pcm, usable, &buffer[0]);
            usable = Write(pcm, usable, &buffer[VoiceBlockSamples]);
        }
        uint64_t start = MonotonicNs();
        for (uint64_t block = 1;; ++block) {
            SleepUntilNs(start + block * BlockNs);
            if (request_.load(std::memory_order_acquire) != request) return false;
            int16_t* half = &buffer[(block - 1) % 2 * VoiceBlockSamples];
            if (recording) usable = Read(pcm, usable, half);
            if (!transfer_->Interrupt()) return true;
            if (!recording) usable = Write(pcm, usable, half);
            uint64_t now = MonotonicNs();
            if (now > start + (block + MaxBehindBlocks) * BlockNs) start = now - block * BlockNs;
        }
    }

    // A device that fails for good keeps silent, while the blocks still go by on the clock
    // so that the transfer ends on time (and PTT with it).
    static bool Write(snd_pcm_t* pcm, bool usable, const int16_t* samples) {
        if (!usable) return false;
        snd_pcm_sframes_t rc = snd_pcm_writei(pcm, samples, VoiceBlockSamples);
        if (rc < 0) rc = snd_pcm_recover(pcm, static_cast<int>(rc), 1);
        return rc >= 0;
    }

    static bool Read(snd_pcm_t* pcm, bool usable, int16_t* samples) {
        snd_pcm_sframes_t got = 0;
        if (usable) {
            got = snd_pcm_readi(pcm, samples, VoiceBlockSamples);
            if (got < 0) {
                usable =
                    snd_pcm_recover(pcm, static_cast<int>(got), 1) >= 0 && snd_pcm_start(pcm) >= 0;
                got = 0;
            }
        }
        for (snd_pcm_sframes_t i = got; i < VoiceBlockSamples; ++i) samples[i] = 0;
        return usable;
    }

    std::string device_, config_;
    snd_pcm_t* play_ = nullptr;
    snd_pcm_t* capture_ = nullptr;
    VoiceTransfer* transfer_ = nullptr;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::atomic<int> command_{CommandStop};
    std::atomic<uint32_t> request_{0}, handled_{0};
};

}  // namespace

std::unique_ptr<VoiceDevice> MakeAlsaVoiceDevice(const std::string& device,
                                                 const std::string& config) {
    return std::make_unique<AlsaVoiceDevice>(device, config);
}

}  // namespace dak
