// Starting the keyer that takes text from the settings, and what the foreground does for it
// between keys: the answer a paddle break-in cut off is forgotten, the mark kept current.
#include "cw/TextKeyerDevices.h"

#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "cw/RigKeyer.h"
#include "cw/WinKeyer.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Idle.h"
#include "screen/Screen.h"

namespace dak {

namespace {

constexpr int MarkColumn = 78, MarkRow = 3;  // inside the contest frame, right of the frequency

bool Between() {
    if (TakeWinKeyerBreakIn()) {
        // As a touch of dak's own paddle does: the message and its callsign are gone.
        CwMessages().AnswerPending = false;
        CwMessages().CqStopOnTyping = false;
        SetCallCell(0);
    }
    return false;
}

}  // namespace

TextKeyerDevicesState& TextKeyerDevices() {
    static TextKeyerDevicesState state;
    return state;
}

void ResetTextKeyerDevices() {
    CloseTextKeyer();
    TextKeyerDevices() = TextKeyerDevicesState{};
}

bool OpenConfiguredTextKeyer() {
    CloseTextKeyer();
    auto& s = Settings();
    if (s.TextKeyerKind == TextKeyerType::None) return false;
    if (s.PaddleKind != PcPort::None || !s.PaddleDevice.empty())
        AddKeyerNotice(TextName::TextKeyerNoPaddle);
    s.PaddleKind = PcPort::None;
    s.PaddleDevice.clear();
    if (s.TextKeyerKind == TextKeyerType::WinKeyer) {
        StartWinKeyer(s.TextKeyerDevice);
    } else {
        if (s.RigModel <= 0) AddKeyerNotice(TextName::RigKeyerNoRig);
        StartRigKeyer();
    }
    auto& d = TextKeyerDevices();
    d.ShownMark = "  ";
    d.IdleId = AddIdleHandler(Between);
    return true;
}

void CloseTextKeyer() {
    auto& d = TextKeyerDevices();
    if (d.IdleId != 0) RemoveIdleHandler(d.IdleId);
    d.IdleId = 0;
    StopWinKeyer();
    StopRigKeyer();
}

std::string TextKeyerMark() {
    if (WinKeyerRunning() && !WinKeyerState().Ready) return SystemText(TextName::MarkWinKeyerAway);
    if (RigKeyerRunning() && (RigCannotKey() || Settings().RigModel <= 0))
        return SystemText(TextName::MarkRadioCannotKey);
    return "  ";
}

void ShowTextKeyerMark(bool always) {
    if (!WinKeyerRunning() && !RigKeyerRunning()) return;  // the cells stay free
    std::string mark = TextKeyerMark();
    auto& d = TextKeyerDevices();
    if (!always && mark == d.ShownMark) return;
    d.ShownMark = mark;
    WriteAt(MarkColumn, MarkRow, 12, mark);
}

}  // namespace dak
