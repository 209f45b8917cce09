// The radio's keyer: characters handed by the feeder, sent by the radio link's thread.
#include "cw/RigKeyer.h"

#include "cw/Keyer.h"
#include "cw/KeyerNotes.h"
#include "cw/TextKeyer.h"
#include "formats/Settings.h"
#include "platform/Idle.h"

namespace dak {

namespace {

// The next character goes to the radio this long before the one it is sending ends: the
// radio holds one character ahead at most, and only for its last moments.
constexpr int32_t LeadTicks = 140;  // 120 ms

void WakeLink() {
    auto& r = RigKeyerModule();
    std::lock_guard<std::mutex> lock(r.WakeMutex);
    if (r.Wake) r.Wake();
}

}  // namespace

class RigKeyerSink : public TextKeyerSink {
  public:
    TextKeyerType Type() const override { return TextKeyerType::Radio; }

    KeyerAway Away() override {
        auto& r = RigKeyerModule();
        if (r.NoRadio || r.Gone) return KeyerAway::Gone;
        return r.CannotKey ? KeyerAway::CannotKey : KeyerAway::Here;
    }

    bool CanTake() override {
        return count_ == 0 || now_ + LeadTicks >= ends_[static_cast<size_t>(count_ - 1)];
    }

    bool Hand(uint8_t c, const KeyerState& k) override {
        bool plain =
            (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string_view(" /?=-.,").find(static_cast<char>(c)) != std::string_view::npos;
        if (!plain || count_ >= TextWindow) return false;
        int64_t start = count_ ? ends_[static_cast<size_t>(count_ - 1)] : now_;
        if (start < now_) start = now_;
        ends_[static_cast<size_t>(count_++)] = start + CharacterTicks(c, k);
        {
            auto& box = RigKeyerModule().Box;
            std::lock_guard<std::mutex> lock(box.Mutex);
            if (box.Count < box.Text.size()) box.Text[box.Count++] = static_cast<char>(c);
        }
        WakeLink();
        return true;
    }

    bool CanRetract(uint8_t) override { return false; }
    void Retract() override {}

    void Clear() override {
        count_ = 0;
        {
            auto& box = RigKeyerModule().Box;
            std::lock_guard<std::mutex> lock(box.Mutex);
            box.Count = 0;
            box.Stop = true;
        }
        WakeLink();
    }

    void Tune(bool) override {}  // the radio's keyer has no key-down of its own here

    void Sync(const SettingsRecord& s) override {
        if (s.Wpm == wpm_) return;
        wpm_ = s.Wpm;
        {
            auto& box = RigKeyerModule().Box;
            std::lock_guard<std::mutex> lock(box.Mutex);
            box.Speed = wpm_;
            box.SpeedSet = false;
        }
        WakeLink();
    }

    // The radio tells nothing back: a character counts as sent once its time has passed.
    void Tick(KeyerState& k) override {
        ++now_;
        while (count_ > 0 && now_ >= ends_[0]) {
            for (int i = 1; i < count_; ++i)
                ends_[static_cast<size_t>(i - 1)] = ends_[static_cast<size_t>(i)];
            --count_;
            if (TextKeyerSent(k)) k.ForegroundWakeWanted = true;
        }
    }

  private:
    int64_t now_ = 0;
    std::array<int64_t, TextWindow> ends_{};
    int count_ = 0;
    int wpm_ = 0;
};

RigKeyerState& RigKeyerModule() {
    static RigKeyerState state;
    return state;
}

void ResetRigKeyer() {
    StopRigKeyer();
    auto& r = RigKeyerModule();
    {
        std::lock_guard<std::mutex> lock(r.Box.Mutex);
        r.Box.Text.fill(0);
        r.Box.Count = 0;
        r.Box.Stop = false;
        r.Box.Speed = 0;
        r.Box.SpeedSet = true;
    }
    r.Gone = true;
    r.CannotKey = false;
    r.CannotStop = false;
    r.NoRadio = false;
    r.RadioOpen = false;
}

void StartRigKeyer() {
    ResetRigKeyer();
    auto& r = RigKeyerModule();
    r.NoRadio = Settings().RigModel <= 0;
    r.Sink = std::make_unique<RigKeyerSink>();
    UseTextKeyer(r.Sink.get());
    KeyerAccess k;  // the speed goes to the radio
}

void StopRigKeyer() {
    auto& r = RigKeyerModule();
    if (!r.Sink) return;
    UseTextKeyer(nullptr);
    r.Sink.reset();
}

bool RigKeyerRunning() { return RigKeyerModule().Sink != nullptr; }

namespace {

// A refusal to stop is told once: the radio may then send a character more than asked.
void RefusedStop() {
    auto& r = RigKeyerModule();
    if (r.CannotStop.exchange(true)) return;
    {
        std::lock_guard<std::mutex> lock(KeyerMutex());
        PostKeyerNote(Keyer(), {KeyerNoteKind::CannotStop, {}, TextKeyerType::Radio});
    }
    WakeForeground();
}

}  // namespace

void ServeRigKeyer(Rig* rig) {
    auto& r = RigKeyerModule();
    auto& box = r.Box;
    std::string text;
    bool stop;
    int speed = 0;
    {
        std::lock_guard<std::mutex> lock(box.Mutex);
        text.assign(box.Text.data(), box.Count);
        box.Count = 0;
        stop = box.Stop;
        box.Stop = false;
        if (!rig) {
            // Text meanwhile goes nowhere; the radio that comes back learns the speed afresh.
            box.SpeedSet = true;
            r.RadioOpen = false;
            if (!r.Gone.exchange(true)) WakeForeground();
            return;
        }
        if (!box.SpeedSet || !r.RadioOpen) speed = box.Speed;
        box.SpeedSet = true;
    }
    if (!r.RadioOpen.exchange(true)) {
        // A radio opened (again) says afresh what it can do.
        r.CannotKey = false;
        r.CannotStop = false;
    }
    bool wasGone = r.Gone.exchange(false);
    // What the radio's backend cannot do is known before it is asked, so the mark shows at
    // once and no message is handed to it.
    bool canKey = rig->CanSendMorse();
    bool cannotKeyBefore = r.CannotKey.load();
    if (!canKey) r.CannotKey = true;
    if (stop && !r.CannotKey) {
        RigAnswer answer = rig->StopMorse();
        if (answer == RigAnswer::Refused) RefusedStop();
        if (answer == RigAnswer::NoAnswer) r.Gone = true;
    }
    // Where the radio has no keyer-speed level it keeps its own speed.
    if (speed > 0) rig->SetKeyerSpeed(speed);
    if (!text.empty() && !r.CannotKey && !r.Gone) {
        RigAnswer answer = rig->SendMorse(text);
        if (answer == RigAnswer::Refused) r.CannotKey = true;
        if (answer == RigAnswer::NoAnswer) r.Gone = true;
    }
    // The feeder ends what it was sending at its next tick; the screen's mark follows.
    if (wasGone != r.Gone.load() || cannotKeyBefore != r.CannotKey.load()) WakeForeground();
}

bool RigKeyerPending() {
    auto& box = RigKeyerModule().Box;
    std::lock_guard<std::mutex> lock(box.Mutex);
    return box.Count > 0 || box.Stop || !box.SpeedSet;
}

void SetRigKeyerWaker(std::function<void()> wake) {
    auto& r = RigKeyerModule();
    std::lock_guard<std::mutex> lock(r.WakeMutex);
    r.Wake = std::move(wake);
}

bool RigCannotKey() {
    auto& r = RigKeyerModule();
    return r.CannotKey || r.CannotStop;
}

}  // namespace dak
