// Starting the keyer that takes text from the settings, and what the foreground does for it
// between keys: the answer a paddle break-in cut off is forgotten, the mark kept current.
#include "cw/TextKeyerDevices.h"

#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "cw/RigKeyer.h"
#include "cw/WinKeyer.h"
#include "formats/Settings.h"
#include "platform/Idle.h"
#include "screen/Screen.h"

namespace dak {

namespace {

constexpr int MarkColumn = 78, MarkRow = 3;  // inside the contest frame, right of the frequency

int IdleId = 0;
std::string ShownMark = "  ";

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

bool OpenConfiguredTextKeyer() {
    CloseTextKeyer();
    auto& s = Settings();
    if (s.TextKeyerKind == 0) return false;
    if (s.PaddleKind != 0 || !s.PaddleDevice.empty())
        AddKeyerNotice("PADDLE is not used with this keyer: the paddles plug into the keyer.");
    s.PaddleKind = 0;
    s.PaddleDevice.clear();
    if (s.TextKeyerKind == 1) {
        StartWinKeyer(s.TextKeyerDevice);
    } else {
        if (s.RigModel <= 0) AddKeyerNotice("CWPORT RIG needs a RIG line: nothing will be keyed.");
        StartRigKeyer();
    }
    ShownMark = "  ";
    IdleId = AddIdleHandler(Between);
    return true;
}

void CloseTextKeyer() {
    if (IdleId != 0) RemoveIdleHandler(IdleId);
    IdleId = 0;
    StopWinKeyer();
    StopRigKeyer();
}

std::string TextKeyerMark() {
    if (WinKeyerRunning() && !WinKeyerState().Ready) return "WK";
    if (RigKeyerRunning() && (RigCannotKey() || Settings().RigModel <= 0)) return "CW";
    return "  ";
}

void ShowTextKeyerMark(bool always) {
    if (!WinKeyerRunning() && !RigKeyerRunning()) return;  // the cells stay free
    std::string mark = TextKeyerMark();
    if (!always && mark == ShownMark) return;
    ShownMark = mark;
    WriteAt(MarkColumn, MarkRow, 12, mark);
}

}  // namespace dak
