// The WinKeyer: the host protocol's session on the line, the feeder's sink and the echo.
#include "cw/WinKeyer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "cw/Keyer.h"
#include "cw/TextKeyer.h"
#include "formats/Settings.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "platform/WinKeyerCodec.h"
#include "platform/WinKeyerLine.h"

namespace dak {

namespace {

using Clock = std::chrono::steady_clock;

// The settings the keyer holds, as dak's settings give them.
struct KeyerSettings {
    int Wpm = 0, Weight = 0, Lead = 0, Tail = 0;
    bool Ptt = false, Tone = false, Swap = false;
    bool operator==(const KeyerSettings&) const = default;
};

KeyerSettings From(const SettingsRecord& s) {
    KeyerSettings w;
    w.Wpm = s.Wpm;
    w.Weight = s.Weight;
    w.Ptt = s.PttEnabled;
    w.Lead = s.PttEnabled ? s.PttDelayMs : 0;
    w.Tail = s.PttEnabled ? s.PttHoldMs : 0;
    w.Tone = s.Tone;
    w.Swap = s.PaddleCodeA != 1;  // REVERSE and Ctrl+R swap the contacts
    return w;
}

// The letter the keyer echoes first for a character, and the second of a merged prosign.
uint8_t FirstEcho(uint8_t c) {
    switch (c) {
        case 'a':
            return 'A';
        case 'k':
            return 'K';
        case 's':
            return 'S';
        case '~':
            return 'B';
        default:
            return c;
    }
}
uint8_t SecondEcho(uint8_t c) {
    switch (c) {
        case 'a':
            return 'R';
        case 'k':
            return 'N';
        case 's':
            return 'K';
        case '~':
            return 'K';
        default:
            return 0;
    }
}

// The elements of a character the paddles sent, as the paddle decoding reads them.
const char* PaddleMarks(uint8_t c) {
    static const char* const letters[26] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",
                                            "....", "..",   ".---", "-.-",  ".-..", "--",   "-.",
                                            "---",  ".--.", "--.-", ".-.",  "...",  "-",    "..-",
                                            "...-", ".--",  "-..-", "-.--", "--.."};
    static const char* const digits[10] = {"-----", ".----", "..---", "...--", "....-",
                                           ".....", "-....", "--...", "---..", "----."};
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c == '/') return "-..-.";
    return "..--..";  // anything else reads as "?"
}

class WinKeyerLink : public TextKeyerSink, public WinKeyerClient {
  public:
    WinKeyerLink(std::string device, WinKeyerTimings timings)
        : device_(std::move(device)), timings_(timings) {}

    void Start() {
        {
            KeyerAccess k;
            wanted_ = From(Settings());
        }
        thread_ = std::thread([this] { Run(); });
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(superMutex_);
            stop_ = true;
        }
        superWake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    WinKeyerInfo Info() {
        std::lock_guard<std::mutex> lock(KeyerMutex());
        return {ready_, version_, status_, opens_};
    }

    bool TakeBreakIn() { return breakIn_.exchange(false); }

    // --- the feeder's sink (KeyerMutex held) ---------------------------------------------

    bool CanTake() override { return ready_ && !(status_ & WkXoff); }

    bool Hand(uint8_t c, const KeyerState&) override {
        std::string text = wk::Text(c);
        if (text.empty()) return false;
        Queue(text);
        return true;
    }

    bool CanRetract(uint8_t c) override { return ready_ && wk::Text(c).size() == 1; }
    void Retract() override { Queue(wk::Backspace()); }
    void Clear() override {
        if (ready_) Queue(wk::ClearBuffer());
        swallow_ = 0;
    }
    void Tune(bool down) override {
        if (ready_) Queue(wk::Tune(down));
    }

    void Sync(const SettingsRecord& s) override {
        wanted_ = From(s);
        if (ready_ && wanted_ != sent_) SendSettings(false);
    }

    // --- the line's client (service thread) ----------------------------------------------

    void Received(const uint8_t* bytes, size_t count) override {
        bool wake = false, answered = false, brokeIn = false;
        {
            std::lock_guard<std::mutex> lock(KeyerMutex());
            KeyerState& k = Keyer();
            heard_ = true;
            for (size_t i = 0; i < count; ++i) {
                WinKeyerEvent e = decoder_.Feed(bytes[i]);
                switch (e.What) {
                    case WinKeyerEvent::Kind::Version:
                        version_ = e.Value;
                        ready_ = true;
                        ++opens_;
                        answered = true;
                        Queue(wk::Sidetone800());
                        SendSettings(true);
                        break;
                    case WinKeyerEvent::Kind::Status: {
                        bool was = status_ & WkBreakIn;
                        status_ = e.Value;
                        if (!was && (status_ & WkBreakIn) && ready_) {
                            BreakIn(k);
                            brokeIn = true;
                        }
                        break;
                    }
                    case WinKeyerEvent::Kind::Echo:
                        wake = Echo(k, e.Value) || wake;
                        break;
                    case WinKeyerEvent::Kind::PaddleEcho:
                        if (e.Value != ' ') {
                            PaddleChar(k, e.Value);
                            wake = true;
                        }
                        break;
                    default:
                        break;  // the speed pot is not used: dak sets the speed
                }
            }
        }
        if (brokeIn) {
            breakIn_ = true;
            wake = true;
        }
        if (answered) {
            {
                std::lock_guard<std::mutex> lock(superMutex_);
                answered_ = true;
            }
            superWake_.notify_all();
            wake = true;  // the mark goes
        }
        if (wake) WakeForeground();
    }

    size_t TakeTransmit(uint8_t* out, size_t max) override {
        std::lock_guard<std::mutex> lock(outMutex_);
        size_t n = std::min(max, outCount_);
        for (size_t i = 0; i < n; ++i) out[i] = out_[(outHead_ + i) % out_.size()];
        outHead_ = (outHead_ + n) % out_.size();
        outCount_ -= n;
        return n;
    }

    void Lost(const std::string&) override {
        {
            std::lock_guard<std::mutex> lock(KeyerMutex());
            Down(Keyer());
        }
        {
            std::lock_guard<std::mutex> lock(superMutex_);
            lost_ = true;
        }
        superWake_.notify_all();
        WakeForeground();
    }

  private:
    // With KeyerMutex held. What cannot be queued (a full box) is dropped: the feeder never
    // has more than a few characters out, so only a keyer that takes nothing fills it.
    void Queue(const std::string& bytes) {
        {
            std::lock_guard<std::mutex> lock(outMutex_);
            if (outCount_ + bytes.size() > out_.size()) return;
            for (char b : bytes) {
                out_[(outHead_ + outCount_) % out_.size()] = static_cast<uint8_t>(b);
                ++outCount_;
            }
        }
        if (line_) line_->Kick();
    }

    void ClearQueue() {
        std::lock_guard<std::mutex> lock(outMutex_);
        outHead_ = outCount_ = 0;
    }

    void SendSettings(bool all) {
        std::string bytes;
        if (all || wanted_.Wpm != sent_.Wpm) bytes += wk::Speed(wanted_.Wpm);
        if (all || wanted_.Weight != sent_.Weight) bytes += wk::Weight(wanted_.Weight);
        if (all || wanted_.Lead != sent_.Lead || wanted_.Tail != sent_.Tail)
            bytes += wk::PttTiming(wanted_.Lead, wanted_.Tail);
        if (all || wanted_.Ptt != sent_.Ptt || wanted_.Tone != sent_.Tone)
            bytes += wk::PinConfig(wanted_.Ptt, wanted_.Tone);
        if (all || wanted_.Swap != sent_.Swap) bytes += wk::Mode(wanted_.Swap);
        sent_ = wanted_;
        Queue(bytes);
    }

    bool Echo(KeyerState& k, uint8_t c) {
        if (swallow_ != 0 && c == swallow_) {
            swallow_ = 0;
            return false;
        }
        swallow_ = 0;
        auto& t = TextKeyer();
        // An echo that is not the oldest character out belongs to text already dropped.
        if (t.Count == 0 || FirstEcho(t.Flight[0].Char) != c) return false;
        swallow_ = SecondEcho(t.Flight[0].Char);
        return TextKeyerSent(k);
    }

    // The keyer's paddles took over: it dropped its buffer itself, and so does the keyer.
    void BreakIn(KeyerState& k) {
        TextKeyerForget(k);
        k.SendActive = false;
        k.ActiveBuffer = 0;
        k.ReadPos = 1;
        k.WritePos = 1;
        k.ElementReady = true;
        swallow_ = 0;
    }

    void PaddleChar(KeyerState& k, uint8_t c) {
        size_t i = 0;
        for (const char* m = PaddleMarks(c); *m && i + 2 < k.PaddleCharBuffer.size(); ++m) {
            k.PaddleCharBuffer[i++] = *m == '.' ? CodeDit : CodeDah;
            k.PaddleCharBuffer[i++] = CodeSpace;
        }
        k.PaddleCharBuffer[i] = 0xFF;
    }

    // The keyer is gone: a message it was sending stops, as it would on Esc.
    void Down(KeyerState& k) {
        bool sending = ready_ && (TextKeyer().Count > 0 || k.SendActive);
        ready_ = false;
        status_ = 0;
        swallow_ = 0;
        if (sending) BreakIn(k);
    }

    bool OpenLine() {
        if (!Registry().WinKeyerLine) return false;
        std::string error;
        auto line = Registry().WinKeyerLine(device_, error);
        if (!line) return false;
        decoder_.Reset();
        decoder_.ExpectVersion();
        {
            std::lock_guard<std::mutex> lock(superMutex_);
            answered_ = lost_ = false;
        }
        {
            std::lock_guard<std::mutex> lock(KeyerMutex());
            ClearQueue();
            Queue(wk::Sync() + wk::HostOpen());
        }
        if (!line->Start(*this, error)) return false;
        std::lock_guard<std::mutex> lock(KeyerMutex());
        line_ = std::move(line);
        return true;
    }

    // With hostClose the keyer gets its host close even when it stopped answering: a keyer
    // that is still there goes back to standalone use, one that is gone takes nothing.
    void CloseLine(bool hostClose) {
        std::unique_ptr<WinKeyerLine> line;
        {
            std::lock_guard<std::mutex> lock(KeyerMutex());
            if (hostClose) Queue(wk::ClearBuffer() + wk::HostClose());
            Down(Keyer());
            line = std::move(line_);
        }
        if (line) line->Stop(hostClose ? 300 : 0);
    }

    void Run() {
        std::unique_lock<std::mutex> lock(superMutex_);
        int delay = 0;
        while (!stop_) {
            if (delay > 0 && superWake_.wait_for(lock, std::chrono::milliseconds(delay),
                                                 [this] { return stop_; }))
                break;
            delay = timings_.RetryMs;
            lock.unlock();
            bool opened = OpenLine();
            lock.lock();
            if (!opened) continue;
            superWake_.wait_for(lock, std::chrono::milliseconds(timings_.AnswerMs),
                                [this] { return stop_ || lost_ || answered_; });
            while (answered_ && !stop_ && !lost_) {
                // A keyer that has said nothing for a while is asked for its status; one
                // that does not answer that either is taken for gone.
                bool quiet = false;
                superWake_.wait_for(lock, std::chrono::milliseconds(timings_.KeepAliveMs),
                                    [this] { return stop_ || lost_; });
                if (stop_ || lost_) break;
                {
                    std::lock_guard<std::mutex> k(KeyerMutex());
                    quiet = !heard_;
                    heard_ = false;
                    if (quiet) Queue(wk::RequestStatus());
                }
                if (!quiet) continue;
                superWake_.wait_for(lock, std::chrono::milliseconds(timings_.AnswerMs),
                                    [this] { return stop_ || lost_; });
                std::lock_guard<std::mutex> k(KeyerMutex());
                if (!heard_) lost_ = true;
            }
            bool answered = answered_;
            if (stop_) break;
            lock.unlock();
            CloseLine(answered);
            lock.lock();
        }
        bool answered = answered_;
        lock.unlock();
        CloseLine(answered);
    }

    std::string device_;
    WinKeyerTimings timings_;
    std::thread thread_;

    // The supervisor's state.
    std::mutex superMutex_;
    std::condition_variable superWake_;
    bool stop_ = false, answered_ = false, lost_ = false;

    // With KeyerMutex held.
    std::unique_ptr<WinKeyerLine> line_;
    bool ready_ = false, heard_ = false;
    uint8_t version_ = 0, status_ = 0, swallow_ = 0;
    int opens_ = 0;
    KeyerSettings wanted_, sent_;

    WinKeyerDecoder decoder_;  // the service thread's
    std::atomic<bool> breakIn_{false};

    std::mutex outMutex_;  // after KeyerMutex, never before it
    std::array<uint8_t, 512> out_{};
    size_t outHead_ = 0, outCount_ = 0;
};

std::unique_ptr<WinKeyerLink>& Link() {
    static std::unique_ptr<WinKeyerLink> link;
    return link;
}

}  // namespace

WinKeyerTimings& WinKeyerDefaults() {
    static WinKeyerTimings timings;
    return timings;
}

void StartWinKeyer(const std::string& device) {
    StopWinKeyer();
    Link() = std::make_unique<WinKeyerLink>(device, WinKeyerDefaults());
    UseTextKeyer(Link().get());
    Link()->Start();
}

void StopWinKeyer() {
    if (!Link()) return;
    Link()->Stop();
    UseTextKeyer(nullptr);
    Link().reset();
}

bool WinKeyerRunning() { return Link() != nullptr; }

WinKeyerInfo WinKeyerState() { return Link() ? Link()->Info() : WinKeyerInfo{}; }

bool TakeWinKeyerBreakIn() { return Link() && Link()->TakeBreakIn(); }

}  // namespace dak
