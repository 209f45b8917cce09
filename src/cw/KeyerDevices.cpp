// The keyer's devices: opening and driving the key lines, the sidetone, the tick thread,
// and the notices the operator gets when one of them cannot be used.
#include "cw/KeyerDevices.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cw/Keyer.h"
#include "cw/TextKeyerDevices.h"
#include "cw/VoiceLink.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Devices.h"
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
    struct PendingNotice {
        TextName Name;
        std::vector<std::string> Values;
    };
    std::vector<PendingNotice> Notices;

    // The paddle: its own port's lines, or the key lines (PaddleShares).
    bool PaddleOn = false;
    // When true, PaddleOwn is null and the paddle is read from Lines, so replacing Lines also
    // concerns the watcher.
    bool PaddleShares = false;
    PaddleWiring Wiring = PaddleWiring::Printer;
    std::unique_ptr<KeyLines> PaddleOwn;
    std::unique_ptr<PaddleWatch> Watch;
};

KeyerDevicesState& Devices() {
    static KeyerDevicesState state;
    return state;
}

// The lines the paddle is read from. Neither is replaced while the watcher reads them: the
// watcher is stopped first (UseKeyLines, ClosePaddle). Reading needs no lock, as a read
// changes nothing the key line's writes use, and so never holds up the tick's line drive.
KeyLines* PaddleLinesNow() {
    auto& d = Devices();
    return d.PaddleShares ? d.Lines.get() : d.PaddleOwn.get();
}

// A device's reason in parentheses after the text, or nothing when it gave none.
std::string InParentheses(const std::string& reason) {
    return reason.empty() ? std::string() : " (" + reason + ")";
}

// The thread is stopped before its object goes, because its read function holds a raw pointer to
// the lines.
void StopPaddleWatch() {
    auto& d = Devices();
    if (d.Watch) d.Watch->Stop();
    d.Watch.reset();
}

}  // namespace

// The tick and the foreground both call this after releasing the keyer mutex, so decisions can
// arrive out of order. If decision 8 is applied first, a late 7 is dropped at the sequence test.
// An equal sequence passes, and then only the values that differ are written.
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
    CloseTextKeyer();
    auto& d = Devices();
    ClosePaddle();
    if (d.Thread) d.Thread->Stop();
    d.Thread.reset();
    std::lock_guard<std::mutex> lock(d.LinesMutex);
    d.Lines = std::make_unique<NoKeyLines>();
    d.AnyApplied = false;
    d.Applied = {};
    d.Notices.clear();
}

void UseKeyLines(std::unique_ptr<KeyLines> lines) {
    auto& d = Devices();
    // The watcher is not started again here. Until WatchPaddle is called, PaddleContacts reads the
    // new lines directly.
    if (d.PaddleShares) StopPaddleWatch();  // it reads the lines being replaced
    {
        std::lock_guard<std::mutex> lock(d.LinesMutex);
        d.Lines = lines ? std::move(lines) : std::make_unique<NoKeyLines>();
        d.AnyApplied = false;  // new lines learn the whole state at the next drive
    }
    // The block above has released LinesMutex by now. DriveLines locks it again during this
    // release, and the mutex is not recursive.
    KeyerAccess k;  // its release drives the new lines
}

void AddKeyerNotice(TextName name, std::vector<std::string> values) {
    Devices().Notices.push_back({name, std::move(values)});
}

std::string KeyerNotice() {
    std::vector<KeyerDevicesState::PendingNotice> notices;
    notices.swap(Devices().Notices);
    std::string text;
    for (const auto& n : notices)
        text += (text.empty() ? "" : "\n") + FilledTextFrom(n.Name, n.Values);
    return text;
}

void OpenConfiguredKeyLines() {
    if (OpenConfiguredTextKeyer()) {
        UseKeyLines(nullptr);
        return;
    }
    KeyLinePort port{Settings().PortKind, Settings().KeyDevice};
    std::unique_ptr<KeyLines> lines;
    if (port.Kind != PcPort::None || !port.Device.empty()) {
        std::string error;
        if (Registry().KeyLines) lines = Registry().KeyLines(port, error);
        if (!lines) {
            std::string path = KeyLineDevicePath(port);
            AddKeyerNotice(TextName::KeyerPortUnusable,
                           {path.empty() ? std::string("?") : path, InParentheses(error)});
        }
    }
    UseKeyLines(std::move(lines));
}

bool OpenConfiguredPaddle() {
    ClosePaddle();
    const auto& s = Settings();
    KeyLinePort port{s.PaddleKind, s.PaddleDevice};
    if (port.Kind == PcPort::None && port.Device.empty()) return false;
    PaddleWiring wiring = IsSerialPort(port.Kind) ? PaddleWiring::Serial : PaddleWiring::Printer;
    std::string path = KeyLineDevicePath(port);
    if (path == KeyLineDevicePath({s.PortKind, s.KeyDevice})) {
        UsePaddleLines(wiring);
        return true;
    }
    std::string error;
    std::unique_ptr<KeyLines> lines;
    if (Registry().KeyLines) lines = Registry().KeyLines(port, error);
    if (!lines) {
        AddKeyerNotice(TextName::PaddlePortUnusable,
                       {path.empty() ? std::string("?") : path, InParentheses(error)});
        return false;
    }
    // On a port of its own the paddle's common is fed from DTR and RTS, held on.
    if (wiring == PaddleWiring::Serial) lines->WriteKeying(0x03);
    UsePaddleLines(wiring, std::move(lines));
    return true;
}

void UsePaddleLines(PaddleWiring wiring, std::unique_ptr<KeyLines> own) {
    auto& d = Devices();
    StopPaddleWatch();
    std::lock_guard<std::mutex> lock(d.LinesMutex);
    d.PaddleOn = true;
    // Sharing is decided before the move on the next line, which leaves own null in either case.
    d.PaddleShares = own == nullptr;
    d.PaddleOwn = std::move(own);
    d.Wiring = wiring;
}

bool WatchPaddle() {
    auto& d = Devices();
    if (!d.PaddleOn) return false;
    StopPaddleWatch();
    // The keyer's clock watches the contacts; without it every read goes to the lines.
    if (!d.Thread) return false;
    KeyLines* lines = PaddleLinesNow();
    PaddleWiring wiring = d.Wiring;
    d.Watch = std::make_unique<PaddleWatch>(
        [lines, wiring] { return lines ? ReadPaddleContacts(*lines, wiring) : uint8_t{0}; });
    d.Watch->Start(*d.Thread);
    return true;
}

void ClosePaddle() {
    auto& d = Devices();
    StopPaddleWatch();
    // Declared outside the locked block, so the paddle's lines are destroyed only after LinesMutex
    // is released.
    std::unique_ptr<KeyLines> own;
    {
        std::lock_guard<std::mutex> lock(d.LinesMutex);
        d.PaddleOn = false;
        d.PaddleShares = false;
        own = std::move(d.PaddleOwn);
    }
}

bool PaddleConfigured() { return Devices().PaddleOn; }

uint8_t PaddleContacts() {
    auto& d = Devices();
    if (!d.PaddleOn) return 0;
    // With a watcher running, its last seen contacts are returned. Without one, each call reads
    // the port itself.
    if (d.Watch) return d.Watch->Contacts();
    KeyLines* lines = PaddleLinesNow();
    return lines ? ReadPaddleContacts(*lines, d.Wiring) : 0;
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
            AddKeyerNotice(TextName::SidetoneNoDevice, {InParentheses(error)});
    }
    auto& d = Devices();
    if (!d.Thread && Registry().TickThread) {
        d.Thread = Registry().TickThread();
        std::string reason;
        if (!d.Thread || !d.Thread->Start(KeyerTick, reason)) {
            d.Thread.reset();
            AddKeyerNotice(TextName::KeyerClockNotStarted, {InParentheses(reason)});
        } else if (!reason.empty()) {
            AddKeyerNotice(TextName::KeyerNoRealTime, {reason});
        }
    }
}

void RemoveKeyer() {
    CloseTextKeyer();  // the WinKeyer's host close
    auto& d = Devices();
    ClosePaddle();
    // The clock stops before the registers are cleared, or another tick could raise the key or PTT
    // again.
    if (d.Thread) d.Thread->Stop();
    d.Thread.reset();
    {
        KeyerAccess k;
        k->SendActive = false;
        k->KeyRegister = 0;
        k->PttRegister = 0;
        k->ToneOn = false;
        // The end of this block drives the real lines down. Only after that are they replaced by
        // NoKeyLines below. With the order reversed, the port would not be told to drop key and
        // PTT.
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
