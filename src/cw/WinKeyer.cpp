// The WinKeyer: the host protocol's session on the line, the feeder's sink and the echo.
#include "cw/WinKeyer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "cw/Keyer.h"
#include "cw/MorseTable.h"
#include "cw/TextKeyer.h"
#include "cw/WinKeyerHost.h"
#include "formats/Settings.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "platform/Services.h"
#include "platform/WinKeyerCodec.h"

namespace dak {

namespace {

// The settings the keyer holds, as dak's settings give them.
struct KeyerSettings {
    // Lead and Tail are milliseconds, and both stay 0 while PTT is off.
    int Wpm = 0, Weight = 0, Lead = 0, Tail = 0;
    bool Ptt = false, Tone = false, Swap = false;
    // Sync compares whole records with this, so a settings pass that changed nothing sends
    // nothing.
    bool operator==(const KeyerSettings&) const = default;
};

// With PTT off the delays are forced to 0, so editing them then leaves the record equal and
// nothing goes out. A delay of 30 with PTT disabled gives Lead 0; enabling PTT later changes both
// Ptt and Lead.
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

// The elements of a character the paddles sent, as the paddle decoding reads them: the
// keyer echoes letters, digits and signs, which the international code gives; anything
// else reads as "?".
std::string_view PaddleMarks(uint8_t c) {
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    std::string_view marks = InternationalMarks(c);
    return marks.empty() ? InternationalMarks('?') : marks;
}

class WinKeyerLink : public TextKeyerSink, public SerialClient {
  public:
    WinKeyerLink(std::string device, WinKeyerTimings timings)
        : device_(std::move(device)), host_(timings) {}
    ~WinKeyerLink() override { Stop(); }

    // The session runs on the I/O loop from now on; without one the keyer is never opened.
    void Start() {
        {
            KeyerAccess k;
            wanted_ = From(Settings());
        }
        loop_ = Platform().Loop;
        if (!loop_) return;
        // The timer's id is set on the loop, before its first run can read it.
        auto schedule = [this] { session_ = loop_->Schedule(0, [this] { return Session(); }); };
        if (!loop_->Call(schedule)) schedule();
    }

    // The session ends, and a keyer that answered gets its host close: the last commands
    // leave before the line is let go, for at most a moment, since a keyer that takes
    // nothing must not hold up the program's end.
    void Stop() {
        if (!loop_) return;
        std::unique_ptr<SerialPort> line;
        bool answered = false;
        auto end = [&] {
            loop_->Cancel(session_);
            answered = host_.Ready();
            line = TakeLine(answered);
        };
        if (!loop_->Call(end)) end();
        if (line) line->Stop(answered ? HostCloseDrainMs : 0);
        loop_ = nullptr;
    }

    WinKeyerInfo Info() {
        std::lock_guard<std::mutex> lock(KeyerMutex());
        return {ready_, version_, status_, opens_};
    }

    // Reads and clears in one step: each break-in is reported once, and several before the next
    // call count as one.
    bool TakeBreakIn() { return breakIn_.exchange(false); }

    // --- the feeder's sink (KeyerMutex held) ---------------------------------------------

    TextKeyerType Type() const override { return TextKeyerType::WinKeyer; }
    // Until it has answered host open, and from the moment it is lost or falls silent, the
    // keyer sends nothing; a full buffer (XOFF) only has the text wait.
    KeyerAway Away() override { return ready_ ? KeyerAway::Here : KeyerAway::Gone; }
    bool CanTake() override { return ready_ && !(status_ & WkXoff); }

    bool Hand(uint8_t c, const KeyerState&) override {
        std::string text = wk::Text(c);
        if (text.empty()) return false;
        Queue(text);
        return true;
    }

    // One backspace is queued per retract, so only a character that went out as a single byte can
    // be taken back.
    bool CanRetract(uint8_t c) override { return ready_ && wk::Text(c).size() == 1; }
    void Retract() override { Queue(wk::Backspace()); }
    void Clear() override {
        if (ready_) Queue(wk::ClearBuffer());
        // Reset even when the keyer is not ready, since the second letter of a dropped prosign is
        // no longer awaited.
        swallow_ = 0;
    }
    void Tune(bool down) override {
        if (ready_) Queue(wk::Tune(down));
    }

    void Sync(const SettingsRecord& s) override {
        // Kept even while the keyer is away; the next version answer sends the whole set from it.
        wanted_ = From(s);
        if (ready_ && wanted_ != sent_) SendSettings(false);
    }

    // --- the line's client (the loop's thread) -------------------------------------------

    void Received(const uint8_t* bytes, size_t count) override {
        bool wake = false, answered = false, brokeIn = false;
        {
            std::lock_guard<std::mutex> lock(KeyerMutex());
            KeyerState& k = Keyer();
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
        uint64_t now = loop_->NowMs();
        host_.Heard(now);
        if (answered) {
            host_.Answered(now);
            loop_->Reschedule(session_, 0);  // the keep-alive is due sooner than the answer was
            wake = true;                     // the mark goes
        }
        if (wake) WakeForeground();
    }

    size_t TakeTransmit(uint8_t* out, size_t max) override {
        std::lock_guard<std::mutex> lock(KeyerMutex());
        size_t n = std::min(max, outCount_);
        for (size_t i = 0; i < n; ++i) out[i] = out_[(outHead_ + i) % out_.size()];
        outHead_ = (outHead_ + n) % out_.size();
        outCount_ -= n;
        return n;
    }

    // From inside the line's own handler: the line is let go by the session's next step.
    void Lost(const std::string&) override {
        {
            std::lock_guard<std::mutex> lock(KeyerMutex());
            Down(Keyer());
        }
        host_.Lost(loop_->NowMs());
        loop_->Reschedule(session_, 0);
        WakeForeground();
    }

  private:
    // With KeyerMutex held. What cannot be queued (a full box) is dropped: the feeder never
    // has more than a few characters out, so only a keyer that takes nothing fills it.
    void Queue(const std::string& bytes) {
        if (outCount_ + bytes.size() > out_.size()) return;
        for (char b : bytes) {
            out_[(outHead_ + outCount_) % out_.size()] = static_cast<uint8_t>(b);
            ++outCount_;
        }
        if (line_) line_->Kick();
    }

    void ClearQueue() { outHead_ = outCount_ = 0; }

    // Values that share a command are sent together when either changes. Going from 25 to 28 words
    // per minute sends the speed alone; enabling PTT with a lead of 30 sends the timing and then
    // the pins.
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

    // Matches an echo to the oldest character in flight. A prosign 's' comes back as S and then K:
    // the S reports it sent, and the K is swallowed, so it cannot pass for a real K handed next.
    bool Echo(KeyerState& k, uint8_t c) {
        if (swallow_ != 0 && c == swallow_) {
            swallow_ = 0;
            return false;
        }
        // Any other letter ends the wait for the second one and is matched as an ordinary echo.
        swallow_ = 0;
        auto& t = TextKeyer();
        // An echo that is not the oldest character out belongs to text already dropped.
        if (t.Count == 0 || FirstEcho(t.Flight[0].Char) != c) return false;
        // Read before TextKeyerSent, while Flight[0] is still the character just echoed.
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
        for (char m : PaddleMarks(c)) {
            if (i + 2 >= k.PaddleCharBuffer.size()) break;
            k.PaddleCharBuffer[i++] = m == '.' ? CodeDit : CodeDah;
            k.PaddleCharBuffer[i++] = CodeSpace;
        }
        k.PaddleCharBuffer[i] = 0xFF;
    }

    // The keyer is gone: what it was handed is lost with it. The feeder ends a message it
    // was sending at its next step, and tells the operator.
    void Down(KeyerState& k) {
        ready_ = false;
        status_ = 0;
        swallow_ = 0;
        TextKeyerForget(k);
    }

    // --- the host-mode session (the loop's thread) ----------------------------------------

    // Does what the host-mode machine says is due; returns when it is next due.
    int Session() {
        uint64_t now = loop_->NowMs();
        for (;;) {
            WinKeyerHostStep step = host_.Step(now);
            switch (step.Action) {
                case WinKeyerHostAction::None:
                    return step.NextMs;
                case WinKeyerHostAction::OpenLine:
                    host_.Opened(OpenLine(), now);
                    break;
                case WinKeyerHostAction::AskStatus: {
                    std::lock_guard<std::mutex> lock(KeyerMutex());
                    Queue(wk::RequestStatus());
                    break;
                }
                case WinKeyerHostAction::CloseLine:
                case WinKeyerHostAction::HostClose: {
                    auto line = TakeLine(step.Action == WinKeyerHostAction::HostClose);
                    WakeForeground();  // the mark shows
                    // What the device takes at once: the loop waits for no device.
                    if (line) line->Stop(0);
                    break;
                }
            }
        }
    }

    bool OpenLine() {
        if (!Registry().SerialDevice) return false;
        std::string error;
        SerialFormat format;
        format.Baud = 1200;
        format.LineControl = 0x03 | 0x04;  // 8 data bits, two stop bits, no parity
        format.DtrOnRtsOff = true;
        auto line = Registry().SerialDevice(device_, format, error);
        if (!line) return false;
        decoder_.Reset();
        decoder_.ExpectVersion();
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

    // The keyer is taken for away and its line handed back to be let go; with hostClose it
    // gets its host close first.
    std::unique_ptr<SerialPort> TakeLine(bool hostClose) {
        std::lock_guard<std::mutex> lock(KeyerMutex());
        if (hostClose && line_) Queue(wk::ClearBuffer() + wk::HostClose());
        Down(Keyer());
        return std::move(line_);
    }

    static constexpr int HostCloseDrainMs = 300;

    std::string device_;

    // The session's: the loop's thread (and Stop, once the session is cancelled).
    IoLoop* loop_ = nullptr;
    int session_ = 0;
    WinKeyerHost host_;

    // With KeyerMutex held.
    std::unique_ptr<SerialPort> line_;
    bool ready_ = false;
    uint8_t version_ = 0, status_ = 0, swallow_ = 0;
    int opens_ = 0;
    // What dak wants, and what was last queued for the keyer; their difference is what Sync sends.
    KeyerSettings wanted_, sent_;

    WinKeyerDecoder decoder_;  // the loop's
    // Atomic because the service thread sets it after releasing KeyerMutex and the foreground
    // takes it without a lock.
    std::atomic<bool> breakIn_{false};

    // With KeyerMutex held: what waits for the line, which takes it from the loop.
    std::array<uint8_t, 512> out_{};
    size_t outHead_ = 0, outCount_ = 0;
};

std::unique_ptr<WinKeyerLink>& Link() {
    static std::unique_ptr<WinKeyerLink> link;
    return link;
}

}  // namespace

// The link copies these when it is made, so a change takes effect at the next StartWinKeyer.
WinKeyerTimings& WinKeyerDefaults() {
    static WinKeyerTimings timings;
    return timings;
}

void StartWinKeyer(const std::string& device) {
    StopWinKeyer();
    Link() = std::make_unique<WinKeyerLink>(device, WinKeyerDefaults());
    // The sink is in place before the thread runs; until the version answer CanTake refuses
    // characters, so nothing is handed too early.
    UseTextKeyer(Link().get());
    Link()->Start();
}

// The order matters: the thread ends first and closes the line, then the feeder lets go of the
// sink, and only then is the object destroyed. Destroying it earlier would leave the feeder with a
// dangling pointer.
void StopWinKeyer() {
    if (!Link()) return;
    Link()->Stop();
    UseTextKeyer(nullptr);
    Link().reset();
}

bool WinKeyerRunning() { return Link() != nullptr; }

// Without a WinKeyer this gives the defaults: not ready, with all counts at 0.
WinKeyerInfo WinKeyerState() { return Link() ? Link()->Info() : WinKeyerInfo{}; }

bool TakeWinKeyerBreakIn() { return Link() && Link()->TakeBreakIn(); }

}  // namespace dak
