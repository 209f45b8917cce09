// The terminal window: what the TNC sent since the terminal was last open, then every key
// typed goes to the TNC as it is typed. Received bytes are drawn only as screen cells, so
// nothing the cluster sends can reach the real terminal as a control sequence.
#include "packet/PacketTerminal.h"

#include "formats/SystemTexts.h"
#include "packet/PacketLink.h"
#include "packet/SerialDriver.h"
#include "platform/Idle.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {
constexpr uint8_t ExtendedEsc = 0x1B;
constexpr uint8_t ScanAltX = 0x2D, ScanAltE = 0x12;
constexpr int WaitMs = 1000;

void Send(std::string_view bytes) { IWriteCOM(PacketLink().Port, bytes); }

// Everything between the display index and the write index, NUL bytes left out.
void ShowNewBytes() {
    auto& s = PacketLink();
    std::string run;
    while (s.DisplayIndex != s.WriteIndex) {
        uint8_t b = s.TerminalRing[s.DisplayIndex];
        if (b != 0) run += static_cast<char>(b);
        s.DisplayIndex = static_cast<uint16_t>((s.DisplayIndex + 1) % TerminalRingSize);
    }
    if (!run.empty()) WriteText(run);
}

// One typed key; false when it leaves the terminal.
bool TerminalKey(KeyCode key, bool& echo) {
    uint8_t c = key & 0xFF, scan = key >> 8;
    if (c == 0x1B) return false;
    if ((c == 0x00 || c == 0xE0) && scan != 0) {
        if (scan == ScanAltX) return false;
        if (scan == ScanAltE) {
            echo = !echo;
        } else {
            Send(std::string{static_cast<char>(ExtendedEsc), static_cast<char>(scan)});
        }
        return true;
    }
    Send(std::string(1, static_cast<char>(c)));
    if (!echo) return true;
    if (c == 0x0C) {
        ClearTextWindow();
    } else if (c == 0x0D) {
        WriteText("\r\n");
    } else {
        WriteText(std::string(1, static_cast<char>(c)));
    }
    return true;
}

// Each pass draws one frame: a typed key's echo at once, before more received lines can
// scroll it away; the lines of a burst as frames of many lines each (PresentFrame).
void TerminalLoop(bool echo) {
    for (;;) {
        // The key is looked at before the hook runs, so a wake-up that arrives meanwhile
        // still ends the wait below.
        bool keyWaiting = KeyReady();
        bool worked = RunIdleHandlers();
        ShowNewBytes();
        if (keyWaiting) {
            if (!TerminalKey(ReadKeyCode(), echo)) return;
        } else if (!worked) {
            IdleWait(WaitMs);
            continue;
        }
        PresentFrame();
    }
}

void FrameLabel() {
    auto& s = PacketLink();
    std::string device = PortDevice(s.Port);
    if (!s.Named) {
        // Without a TNC line no port is opened: a speed on the frame would tell of a line
        // that is not there.
        WriteAt(3, 23, 14, SystemText(TextName::TerminalNoTnc));
    } else if (IsNetworkAddress(device)) {
        WriteAt(3, 23, 14, device.substr(0, 40));
    } else {
        WriteAt(3, 23, 14, BaudLabel(s.BaudCode));
    }
}
}  // namespace

std::string BaudLabel(int baudCode) {
    static const char* const labels[10] = {"110 ", "150 ", " 300", " 600", "1200",
                                           "2400", "4800", "9600", "19k2", "38k4"};
    return baudCode >= 0 && baudCode <= 9 ? labels[baudCode] : "    ";
}

void TerminalSession() {
    auto& s = PacketLink();
    OpenPopup(1, 3, 80, 23, SystemText(TextName::TerminalTitle), 4, 4);
    FrameLabel();
    ClearTextWindow();
    auto& saved = s.SavedTerminal;
    if (saved.Exists) {
        RestoreWindowArea(saved.Area);
        MoveCursor(saved.CursorColumn, saved.CursorRow);
        SetTextAttribute(saved.Attribute);
    } else if (!s.Notice.empty()) {
        WriteLine(s.Notice);
    }
    TerminalLoop(false);
    saved.Exists = true;
    SaveWindowArea(saved.Area);
    saved.CursorColumn = static_cast<uint8_t>(CursorColumn());
    saved.CursorRow = static_cast<uint8_t>(CursorRow());
    saved.Attribute = TextAttribute();
    ClosePopup();
}

}  // namespace dak
