// The link's start, its idle handler (received bytes, line assembly, the local clock) and
// the lines it sends.
#include "packet/PacketLink.h"

#include "formats/SystemTexts.h"
#include "packet/SerialDriver.h"
#include "platform/Idle.h"
#include "platform/SecondWake.h"
#include "platform/SerialPort.h"
#include "platform/Services.h"
#include "screen/Screen.h"

namespace dak {

namespace {
constexpr int ClockColumn = 71, ClockRow = 2;
constexpr uint8_t ClockAttribute = 14;

std::string TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

constexpr int ChunksPerPass = 16;

void ParseReceived(PacketLinkState& s) {
    while (s.ParseIndex != s.WriteIndex) {
        CaptureByte(s.Lines, s.TerminalRing[s.ParseIndex]);
        s.ParseIndex = static_cast<uint16_t>((s.ParseIndex + 1) % TerminalRingSize);
    }
}

// The local time of day, rewritten whenever its second has changed: the waits wake once a
// second while it is shown, so it never lags.
bool RefreshLocalClock(PacketLinkState& s) {
    if (!s.LocalClockShown || !Platform().Time) return false;
    CivilTime t = Platform().Time->LocalNow();
    int second = (t.Hour * 60 + t.Minute) * 60 + t.Second;
    if (second == s.LastClockSecond) return false;
    s.LastClockSecond = second;
    WriteAt(ClockColumn, ClockRow, ClockAttribute,
            TwoDigits(t.Hour) + ":" + TwoDigits(t.Minute) + ":" + TwoDigits(t.Second));
    return true;
}
}  // namespace

PacketLinkState& PacketLink() {
    static PacketLinkState state;
    return state;
}

void ResetPacketLink() {
    RemoveIdleHook();
    ResetSerialDriver();
    PacketLink() = PacketLinkState{};
}

void PacketInit(const PacketLinkSetup& setup) {
    auto& s = PacketLink();
    if (s.Started) RemoveInt(s.Port);
    s.WriteIndex = s.ParseIndex = s.DisplayIndex = 0;
    s.ReceivedBytes = 0;
    ResetLineCapture(s.Lines);
    s.Lines.LinkSink = setup.LinkSink;
    s.Lines.SpotSink = setup.SpotSink;
    s.Port = setup.Port == 2 ? 2 : 1;
    s.BaudCode = setup.BaudCode;
    s.LocalClockShown = setup.LocalClockShown;
    s.LastClockSecond = -1;
    s.Started = false;
    s.Notice.clear();
    s.Named = setup.Port != 0 || !setup.Device.empty();
    if (!s.Named) {
        s.Notice = SystemText(TextName::TncNoLine);
        return;
    }
    SetPortDevice(s.Port, {setup.Device, setup.LoginCall});
    if (!setup.KeyingDevice.empty() && setup.KeyingDevice == PortDevice(s.Port)) {
        s.Notice = FilledText(TextName::TncIsKeyingPort, {PortDevice(s.Port)});
        return;
    }
    if (SetupCOMPort(s.Port, s.BaudCode, 8, 0, 1) && InstallInt(s.Port)) {
        s.Started = true;
    } else {
        s.Notice = FilledText(TextName::TncNotConnected, {SerialDriver().LastError});
    }
}

bool PacketIdleHook() {
    auto& s = PacketLink();
    bool worked = false;
    uint8_t bytes[ReceiveRingSize];
    // The line refills the ring as fast as it is emptied during a burst: one call takes a
    // few rings' worth and returns, so the wait looks at the keys in between. Each chunk is
    // parsed at once, so the terminal's ring never laps bytes not yet parsed.
    for (int chunk = 0; s.Started && chunk < ChunksPerPass; ++chunk) {
        size_t n = TakeReceivedBytes(s.Port, bytes, sizeof bytes);
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i) {
            s.TerminalRing[s.WriteIndex] = bytes[i];
            s.WriteIndex = static_cast<uint16_t>((s.WriteIndex + 1) % TerminalRingSize);
        }
        s.ReceivedBytes += n;
        worked = true;
        ParseReceived(s);
    }
    ParseReceived(s);
    return RefreshLocalClock(s) || worked;
}

void InstallIdleHook() {
    auto& s = PacketLink();
    if (s.IdleHandlerId != 0) return;
    s.IdleHandlerId = AddIdleHandler(PacketIdleHook);
    if (s.LocalClockShown) StartSecondWake();
}

void RemoveIdleHook() {
    auto& s = PacketLink();
    if (s.IdleHandlerId == 0) return;
    RemoveIdleHandler(s.IdleHandlerId);
    s.IdleHandlerId = 0;
    StopSecondWake();
}

bool ShowLinkMark() {
    constexpr int MarkColumn = 59, MarkRow = 3;
    constexpr uint8_t MarkAttribute = 12, BlankAttribute = 15;
    auto& s = PacketLink();
    bool down = s.Named && (!s.Started || LineDown(s.Port));
    std::string text = !down                                  ? "       "
                       : IsNetworkAddress(PortDevice(s.Port)) ? SystemText(TextName::LinkMarkNoDxc)
                                                              : SystemText(TextName::LinkMarkNoTnc);
    if (text == s.MarkShown) return false;
    WriteAt(MarkColumn, MarkRow, down ? MarkAttribute : BlankAttribute, text);
    s.MarkShown = text;
    return true;
}

void ForgetLinkMark() { PacketLink().MarkShown.clear(); }

void SendTncText(std::string_view text) { IWriteCOM(PacketLink().Port, text); }

void ShowInTerminal(std::string_view text) {
    auto& s = PacketLink();
    ParseReceived(s);  // what arrived before is parsed first, and this never is
    for (char c : text) {
        s.TerminalRing[s.WriteIndex] = static_cast<uint8_t>(c);
        s.WriteIndex = static_cast<uint16_t>((s.WriteIndex + 1) % TerminalRingSize);
    }
    s.ParseIndex = s.WriteIndex;
}

void SendTncLine(std::string_view line) {
    std::string text(line);
    text += '\r';
    IWriteCOM(PacketLink().Port, text);
}

}  // namespace dak
