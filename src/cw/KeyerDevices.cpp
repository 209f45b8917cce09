// The keyer's devices: opening and driving the key lines, the sidetone, the tick thread,
// and the notices the operator gets when one of them cannot be used.
#include "cw/KeyerDevices.h"

#include <memory>
#include <mutex>
#include <string>

#include "cw/Keyer.h"
#include "cw/Settings.h"
#include "cw/VoiceLink.h"
#include "platform/Services.h"
#include "platform/TickThread.h"

namespace dak {

namespace {

constexpr int SidetoneHz = 800;

struct KeyerDevicesState {
    std::mutex LinesMutex;  // guards Lines and the applied state
    std::unique_ptr<KeyLines> Lines = std::make_unique<NoKeyLines>();
    bool AnyApplied = false;
    LineState Applied;
    std::unique_ptr<TickThread> Thread;
    std::string Notice;
};

KeyerDevicesState& Devices() {
    static KeyerDevicesState state;
    return state;
}

}  // namespace

void DriveLines(const LineState& state) {
    auto& d = Devices();
    std::lock_guard<std::mutex> lock(d.LinesMutex);
    if (d.AnyApplied && state.Sequence < d.Applied.Sequence) return;
    if (!d.AnyApplied || state.Key != d.Applied.Key) d.Lines->WriteKeying(state.Key);
    if (!d.AnyApplied || state.Ptt != d.Applied.Ptt) d.Lines->WritePtt(state.Ptt);
    if ((!d.AnyApplied || state.Tone != d.Applied.Tone) && Platform().Sound)
        Platform().Sound->SetTone(state.Tone, SidetoneHz);
    d.Applied = state;
    d.AnyApplied = true;
}

void ResetKeyerDevices() {
    auto& d = Devices();
    if (d.Thread) d.Thread->Stop();
    d.Thread.reset();
    std::lock_guard<std::mutex> lock(d.LinesMutex);
    d.Lines = std::make_unique<NoKeyLines>();
    d.AnyApplied = false;
    d.Applied = {};
    d.Notice.clear();
}

void UseKeyLines(std::unique_ptr<KeyLines> lines) {
    auto& d = Devices();
    {
        std::lock_guard<std::mutex> lock(d.LinesMutex);
        d.Lines = lines ? std::move(lines) : std::make_unique<NoKeyLines>();
        d.AnyApplied = false;  // new lines learn the whole state at the next drive
    }
    KeyerAccess k;  // its release drives the new lines
}

void AddKeyerNotice(const std::string& text) {
    auto& n = Devices().Notice;
    if (!n.empty()) n += "\n";
    n += text;
}

std::string KeyerNotice() {
    std::string n;
    n.swap(Devices().Notice);
    return n;
}

void OpenConfiguredKeyLines() {
    KeyLinePort port{Settings().PortKind, Settings().KeyDevice};
    std::unique_ptr<KeyLines> lines;
    if (port.Kind != 0 || !port.Device.empty()) {
        std::string error;
        if (KeyLinesFactory()) lines = KeyLinesFactory()(port, error);
        if (!lines) {
            std::string path = KeyLineDevicePath(port);
            AddKeyerNotice("CW port " + (path.empty() ? std::string("?") : path) +
                           " cannot be used" + (error.empty() ? "" : " (" + error + ")") +
                           ": nothing will be keyed.");
        }
    }
    UseKeyLines(std::move(lines));
}

void WakeKeyerClock() {
    auto& d = Devices();
    if (d.Thread) d.Thread->Wake();
}

void InstallKeyer() {
    SeedKeyerRandomFromClock();
    {
        KeyerAccess k;
        k->ToneOn = false;
        k->ReadPos = 1;
        k->SendActive = false;
        k->CallCell = 0;
    }
    auto& s = Settings();
    s.Weight = 50;
    s.CwLoopSeconds = 2.0;
    s.VoiceLoopSeconds = 8.0;
    s.Tone = true;
    SetSpeed(30);
    {
        KeyerAccess k;
        k->WritePos = 1;
        k->ElementReady = true;
        k->PaddleCharBuffer.fill(0xFF);
    }
    if (Platform().Sound) {
        std::string error;
        if (!Platform().Sound->Open(error))
            AddKeyerNotice("No sound device for the sidetone" +
                           (error.empty() ? std::string() : " (" + error + ")") + ".");
    }
    auto& d = Devices();
    if (!d.Thread && TickThreadFactory()) {
        d.Thread = TickThreadFactory()();
        std::string notice;
        if (!d.Thread || !d.Thread->Start(KeyerTick, notice)) {
            d.Thread.reset();
            if (notice.empty()) notice = "The keyer's clock could not be started";
            AddKeyerNotice(notice + ": nothing will be keyed.");
        } else if (!notice.empty()) {
            AddKeyerNotice(notice);
        }
    }
}

void RemoveKeyer() {
    auto& d = Devices();
    if (d.Thread) d.Thread->Stop();
    d.Thread.reset();
    {
        KeyerAccess k;
        k->SendActive = false;
        k->KeyRegister = 0;
        k->PttRegister = 0;
        k->ToneOn = false;
        ++k->LineSequence;
    }
    {
        std::lock_guard<std::mutex> lock(d.LinesMutex);
        d.Lines = std::make_unique<NoKeyLines>();
        d.AnyApplied = false;
    }
    if (Platform().Sound) Platform().Sound->Close();
    if (Settings().SoundCard && VoiceLink().StopPlayback) VoiceLink().StopPlayback();
}

}  // namespace dak
