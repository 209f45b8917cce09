// The dupe check walks QsoList only; the disk is never read for it.
#include "core/Dupe.h"

#include <string>

#include "core/LogLine.h"
#include "core/RunState.h"
#include "formats/TextLog.h"
#include "platform/Services.h"
#include "screen/Notes.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
constexpr int BottomRow = 24;

DupeState& State() {
    static DupeState state;
    return state;
}

std::string RecordBaseCall(const QsoRecord& record) { return BaseCall(TrimmedCall(record)); }

// The earlier QSO on row 24, in the layout of a log line but without blanks drawn over the
// border between its items.
void ShowEarlierQso(const QsoRecord& q) {
    constexpr uint8_t attribute = 14;
    std::string time = q.TimeHhmm >= 0 && q.TimeHhmm <= 9999 ? ZeroPadded(q.TimeHhmm, 4) : "????";
    WriteAt(2, BottomRow, attribute, time);
    for (size_t i = 0; i < q.Call.size(); ++i) {
        if (q.Call[i] != ' ')
            WriteAt(7 + static_cast<int>(i), BottomRow, attribute, {&q.Call[i], 1});
    }
    WriteAt(18, BottomRow, attribute, ReportText(q));
    for (size_t i = 0; i < q.Exchange.size(); ++i) {
        if (q.Exchange[i] != ' ')
            WriteAt(21 + static_cast<int>(i), BottomRow, attribute, {&q.Exchange[i], 1});
    }
    std::string band = BandText(q.Band);
    WriteAt(25, BottomRow, attribute, band.substr(0, band.find(' ')));
}
}  // namespace

DupeState& Dupes() { return State(); }
void ResetDupes() { State() = DupeState{}; }

bool DupeCheck(const QsoRecord& record) {
    auto& d = State();
    const QsoList& list = LogFiles().Qsos;
    d.WorkedOtherBand = false;
    d.DupeNode = &list.Head;
    const std::string key = RecordBaseCall(record);
    const bool editing = Screen().EditMode;
    size_t count = 0;
    for (const QsoNode* node = list.First(); node; node = node->Next) {
        ++count;
        d.DupeNode = node;
        if (node->BaseCall != key) continue;
        // CW and phone are two contests: a log that holds both counts each apart.
        bool sameContest = IsPhone(node->Record.Mode) == IsPhone(record.Mode);
        if (sameContest && node->Record.Band == record.Band) {
            if (!editing || count != d.EditedPosition) return true;
        } else if (!editing) {
            d.WorkedOtherBand = true;  // its exchange is known all the same
        }
    }
    return false;
}

void ShowDupe(const QsoRecord& record) {
    const int row = LogRow(Run().EntryRow);
    SetTextWindow(2, 3, 31, 23);
    MoveCursor(6, Run().EntryRow);
    WriteText("DUPE!!!!  ");
    Audio* sound = Platform().Sound;
    if (Run().DupeBeep && sound) {
        PresentScreen();
        sound->Beep(DupeBeepHz, DupeBeepMs);
    } else {
        Delay(DupeBeepMs);
    }
    MoveCursor(6, Run().EntryRow);
    HideCursor();
    WriteAt(7, row, Screen().EditMode ? 77 : 13, std::string(record.CallText()));
    TakeNoteRow();  // the earlier QSO is the row's one message until the key
    const QsoNode* earlier = State().DupeNode;
    if (earlier && earlier != &LogFiles().Qsos.Head) ShowEarlierQso(earlier->Record);
    AskEscape();
    GiveNoteRowBack();
    ShowCursor();
}

void RefuseDupe(QsoRecord& record) {
    ShowDupe(record);
    record.Clear();
    ShowCall(record);
    ShowExchange(record);
    Run().CallPos = 1;
    Run().ExchPos = 1;
}

void FillExchange(QsoRecord& record) {
    const std::string key = RecordBaseCall(record);
    for (const QsoNode* node = LogFiles().Qsos.First(); node; node = node->Next) {
        if (node->BaseCall != key) continue;
        // The whole code the field holds: LAB, NWT and YUK are three letters, and their
        // first two would name another multiplier or none.
        for (size_t i = 0; i < 3; ++i) record.Exchange[i] = node->Record.Exchange[i];
        ShowExchange(record);
        return;
    }
}

}  // namespace dak
