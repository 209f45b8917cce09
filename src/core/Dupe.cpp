// The dupe check and the exchange fill ask QsoList's dupe index; the disk is never read for
// them, and neither walks the log.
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
    const bool editing = Screen().EditMode;
    const DupeKey key = DupeKey::Of(record);
    // In edit mode the QSO being edited is the QSO itself and never its own dupe.
    const size_t itself = editing && d.EditedPosition > 0 ? d.EditedPosition - 1 : NoQso;
    const size_t dupe = list.FirstWith(key, itself);
    // The same station before the dupe, on another band or in the other contest of a log of
    // both modes: its exchange is known all the same.
    d.WorkedOtherBand =
        !editing && list.WorkedElsewhereBefore(key, dupe == NoQso ? list.Count() : dupe);
    d.DupeNode = dupe != NoQso ? dupe : (list.Empty() ? NoQso : list.Count() - 1);
    return dupe != NoQso;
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
    const size_t earlier = State().DupeNode;
    if (earlier < LogFiles().Qsos.Count()) ShowEarlierQso(LogFiles().Qsos[earlier].Record);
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
    const QsoList& list = LogFiles().Qsos;
    const size_t first = list.FirstOfStation(DupeKey::Of(record).BaseCall);
    if (first == NoQso) return;
    // The whole code the field holds: LAB, NWT and YUK are three letters, and their first
    // two would name another multiplier or none.
    for (size_t i = 0; i < 3; ++i) record.Exchange[i] = list[first].Record.Exchange[i];
    ShowExchange(record);
}

}  // namespace dak
