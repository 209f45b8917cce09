// The radio's keyer: characters handed by the feeder, sent by the radio link's thread.
#include "cw/RigKeyer.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "cw/Keyer.h"
#include "cw/TextKeyer.h"
#include "platform/Idle.h"

namespace dak {

namespace {

// The next character goes to the radio this long before the one it is sending ends: the
// radio holds one character ahead at most, and only for its last moments.
constexpr int32_t LeadTicks = 140;  // 120 ms

struct RigOutbox {
    std::mutex Mutex;  // after KeyerMutex, never before it
    std::array<char, 64> Text{};
    size_t Count = 0;
    bool Stop = false;
    int Speed = 0;         // the speed dak keys at
    bool SpeedSet = true;  // the radio has it (false again whenever the radio was not open)
    std::mutex WakeMutex;  // never taken with Mutex held, nor inside the link's own lock
    std::function<void()> Wake;
};

RigOutbox& Outbox() {
    static RigOutbox box;
    return box;
}

std::atomic<bool> CannotKey{false};

void WakeLink() {
    auto& box = Outbox();
    std::lock_guard<std::mutex> lock(box.WakeMutex);
    if (box.Wake) box.Wake();
}

class RigKeyerSink : public TextKeyerSink {
  public:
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
            auto& box = Outbox();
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
            auto& box = Outbox();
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
            auto& box = Outbox();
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

std::unique_ptr<RigKeyerSink>& Sink() {
    static std::unique_ptr<RigKeyerSink> sink;
    return sink;
}

}  // namespace

void StartRigKeyer() {
    StopRigKeyer();
    CannotKey = false;
    {
        auto& box = Outbox();
        std::lock_guard<std::mutex> lock(box.Mutex);
        box.Count = 0;
        box.Stop = false;
        box.Speed = 0;
        box.SpeedSet = true;
    }
    Sink() = std::make_unique<RigKeyerSink>();
    UseTextKeyer(Sink().get());
    KeyerAccess k;  // the speed goes to the radio
}

void StopRigKeyer() {
    if (!Sink()) return;
    UseTextKeyer(nullptr);
    Sink().reset();
}

bool RigKeyerRunning() { return Sink() != nullptr; }

void ServeRigKeyer(Rig* rig) {
    auto& box = Outbox();
    std::string text;
    bool stop;
    int speed = 0;
    {
        std::lock_guard<std::mutex> lock(box.Mutex);
        text.assign(box.Text.data(), box.Count);
        box.Count = 0;
        stop = box.Stop;
        box.Stop = false;
        // The radio that comes back learns the speed afresh; text meanwhile went nowhere.
        static bool radioHasSpeed = false;  // the link's thread alone
        if (!rig) {
            radioHasSpeed = false;
            box.SpeedSet = true;
            return;
        }
        if (!box.SpeedSet || !radioHasSpeed) speed = box.Speed;
        box.SpeedSet = true;
        radioHasSpeed = true;
    }
    if (stop) rig->StopMorse();
    // Where the radio has no keyer-speed level it keeps its own speed.
    if (speed > 0) rig->SetKeyerSpeed(speed);
    if (text.empty()) return;
    if (!rig->CanSendMorse()) {
        if (!CannotKey.exchange(true)) WakeForeground();  // the mark says so
        return;
    }
    rig->SendMorse(text);
}

bool RigKeyerPending() {
    auto& box = Outbox();
    std::lock_guard<std::mutex> lock(box.Mutex);
    return box.Count > 0 || box.Stop || !box.SpeedSet;
}

void SetRigKeyerWaker(std::function<void()> wake) {
    auto& box = Outbox();
    std::lock_guard<std::mutex> lock(box.WakeMutex);
    box.Wake = std::move(wake);
}

bool RigCannotKey() { return CannotKey.load(); }

}  // namespace dak
