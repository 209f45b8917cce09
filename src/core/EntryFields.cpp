// The entry fields: data characters, the editing keys, and the key table that dispatches
// every other key to a small named command.
#include "core/EntryFields.h"

#include <algorithm>
#include <array>

#include "core/BottomNote.h"
#include "core/EditMode.h"
#include "core/EntryHooks.h"
#include "core/ExchangePrediction.h"
#include "core/ExitProgram.h"
#include "core/LogLine.h"
#include "core/OperationMenu.h"
#include "core/PartialCheck.h"
#include "core/RigLink.h"
#include "core/RunState.h"
#include "core/SuperCheck.h"
#include "core/bandmap/BandMap.h"
#include "core/bandmap/SpotMarks.h"
#include "core/log/LogCommit.h"
#include "core/log/LogFiles.h"
#include "core/station/StationLink.h"
#include "cw/TextKeyerDevices.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "geo/StateMaps.h"
#include "geo/StateTable.h"
#include "packet/PacketLink.h"
#include "packet/PacketTerminal.h"
#include "platform/Idle.h"
#include "platform/KeyTranslator.h"
#include "screen/AuxWindows.h"
#include "screen/Notes.h"
#include "screen/Popups.h"
#include "screen/QsoClock.h"
#include "screen/Screen.h"

namespace dak {

EntryState& Entry() {
    static EntryState state;
    return state;
}

void ResetEntry() {
    Entry() = EntryState{};
    ResetBottomNote();
}

namespace {

// What a command works on, made anew by HandleFieldKey for each key. The record is a reference, so
// changes take effect at once. A command that sets Leave ends the field.
struct FieldRun {
    QsoRecord& Record;
    EntryField Field;
    bool Leave = false;
};

// The characters being edited and the cursor position of the field.
char* FieldData(FieldRun& run) {
    return run.Field == EntryField::Call ? run.Record.Call.data() : run.Record.Exchange.data();
}
// Both fields have a fixed length and are filled up with blanks, without a terminating zero. The
// shifts and fills below depend on this size to stay inside the field.
int FieldSize(const FieldRun& run) { return run.Field == EntryField::Call ? 10 : 3; }
// Positions count from 1, so position p is data[p - 1]. The commands keep it between 1 and the
// field size, and the reference lets them move the cursor in the run state directly.
int& FieldPos(const FieldRun& run) {
    return run.Field == EntryField::Call ? Run().CallPos : Run().ExchPos;
}

void ShowField(FieldRun& run) {
    if (run.Field == EntryField::Call) {
        ShowCall(run.Record);
    } else {
        ShowExchange(run.Record);
    }
}

// Capitals are data and small letters are left for the key table: B goes into the callsign, while
// b changes the band. The question mark belongs to the callsign alone and the hyphen to the
// exchange alone.
bool IsDataChar(EntryField field, uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/') return true;
    return field == EntryField::Call ? c == '?' : c == '-';
}

void TypeChar(FieldRun& run, char c) {
    if (run.Field == EntryField::Call) CwTypingStarted(c);
    char* data = FieldData(run);
    int size = FieldSize(run);
    int& pos = FieldPos(run);
    // Shifts from the end towards the cursor so that no character is overwritten before it has
    // been copied; the last one drops out. B typed at position 3 of "JA1X" gives "JAB1X". On the
    // last position there is nothing to shift and the character is replaced.
    if (Run().InsertMode && pos < size) {
        for (int i = size - 1; i >= pos; --i) data[i] = data[i - 1];
    }
    data[pos - 1] = c;
    // The cursor stops on the last position, so typing on in a full field replaces its last
    // character.
    if (pos < size) ++pos;
    ShowField(run);
}

// --- the editing commands ---------------------------------------------------------------

void DeleteLeft(FieldRun& run) {
    int& pos = FieldPos(run);
    if (pos <= 1) return;
    char* data = FieldData(run);
    int size = FieldSize(run);
    // Closes the gap from the cursor on: "K1ABC" with the cursor on position 3 becomes "KABC" with
    // the cursor on 2. The freed last place has to be blanked, or the last character would stand
    // there twice.
    for (int i = pos - 1; i < size; ++i) data[i - 1] = data[i];
    data[size - 1] = ' ';
    --pos;
    ShowField(run);
}

void DeleteAtCursor(FieldRun& run) {
    char* data = FieldData(run);
    int size = FieldSize(run);
    // The cursor stays and the rest of the field moves up to it, with a blank coming in at the
    // end.
    for (int i = FieldPos(run); i < size; ++i) data[i - 1] = data[i];
    data[size - 1] = ' ';
    ShowField(run);
}

void DeleteToEnd(FieldRun& run) {
    std::fill(FieldData(run) + FieldPos(run) - 1, FieldData(run) + FieldSize(run), ' ');
    ShowField(run);
}

// Unlike DeleteAtCursor this leaves the rest of the field in place: one character becomes a blank
// and the cursor steps on.
void BlankAtCursor(FieldRun& run) {
    int& pos = FieldPos(run);
    FieldData(run)[pos - 1] = ' ';
    if (pos < FieldSize(run)) ++pos;
    ShowField(run);
}

void ClearFieldCmd(FieldRun& run) {
    std::fill(FieldData(run), FieldData(run) + FieldSize(run), ' ');
    FieldPos(run) = 1;
    ShowField(run);
}

// A fresh start on the QSO begins with its callsign, so the exchange field is left too.
void ClearQso(FieldRun& run) {
    run.Record.Clear();
    Run().CallPos = 1;
    Run().ExchPos = 1;
    ShowCall(run.Record);
    ShowExchange(run.Record);
    // QsoDone is still false at this point, so EnterQso goes round its loop again and starts with
    // the callsign field.
    if (run.Field == EntryField::Exchange) run.Leave = true;
}

void CursorStart(FieldRun& run) { FieldPos(run) = 1; }

void CursorEnd(FieldRun& run) {
    const char* data = FieldData(run);
    int size = FieldSize(run);
    int last = 0;
    for (int i = size; i >= 1; --i) {
        if (data[i - 1] != ' ') {
            last = i;
            break;
        }
    }
    // One place past the last character, within the field: "K1ABC" gives 6, ten characters give
    // 10, and the result is never below 2.
    FieldPos(run) = std::max(2, std::min(last + 1, size));
}

void CursorLeft(FieldRun& run) {
    if (FieldPos(run) > 1) --FieldPos(run);
}

void CursorRight(FieldRun& run) {
    if (FieldPos(run) < FieldSize(run)) ++FieldPos(run);
}

void ToggleInsert(FieldRun&) {
    Run().InsertMode = !Run().InsertMode;
    ShowInsertMode();
}

void RecallPrevCall(FieldRun& run) {
    run.Record.SetCall(Run().PrevCall);
    ShowCall(run.Record);
}

// --- entry-line values --------------------------------------------------------------------

void BandUp(FieldRun& run) { ChangeBand(run.Record, +1); }
void BandDown(FieldRun& run) { ChangeBand(run.Record, -1); }
void PowerCmd(FieldRun& run) { ChoosePower(run.Record); }

void NextReport(FieldRun& run) {
    // Runs through 0 to 8 and wraps: 7 becomes 8, and 8 or anything larger becomes 0.
    run.Record.RcvdS = run.Record.RcvdS >= 8 ? 0 : static_cast<uint8_t>(run.Record.RcvdS + 1);
    ShowReport(run.Record);
}

void ToggleCq(FieldRun& run) {
    // A logged QSO carries its own CQ mark, so editing flips that one and leaves the running CQ
    // state, which belongs to the operation, alone.
    if (Screen().EditMode) {
        run.Record.Cq = run.Record.Cq ? 0 : 1;
        return;
    }
    Run().CqState = !Run().CqState;
    ShowCqMark();
}

void StampAgain(FieldRun& run) {
    TimeStamp(run.Record);
    ShowTime(run.Record);
}

// A manual clock has to take over a corrected time; while the real clock is in use ManualTime is
// left alone.
void FollowManualTime(const QsoRecord& record) {
    if (QsoClock().ManualClock) QsoClock().ManualTime = record.TimeHhmm;
}

void MinuteLaterCmd(FieldRun& run) {
    MinuteLater(run.Record);
    ShowTime(run.Record);
    FollowManualTime(run.Record);
}

void MinuteEarlierCmd(FieldRun& run) {
    MinuteEarlier(run.Record);
    ShowTime(run.Record);
    FollowManualTime(run.Record);
}

void TimeEntryCmd(FieldRun& run) {
    EnterTime(run.Record, Run().EntryRow);
    ShowTime(run.Record);
    QsoClock().ManualTime = run.Record.TimeHhmm;
}

// --- messages, keyer and voice --------------------------------------------------------------

template <int N>
void SendMessageN(FieldRun& run) {
    CwSendMessage(N, run.Record);
}
// The message number is a template argument, so each function key has a plain function without
// extra parameters that fits the Command pointer of the key table.
template <int N>
void EditMessageN(FieldRun& run) {
    CwEditOrRecord(N, run.Record);
}
void SwitchBank(FieldRun&) { CwSwitchBank(); }
void CqLoop(FieldRun& run) { CwStartCqLoop(run.Record, false); }
void CqLoopStopOnTyping(FieldRun& run) { CwStartCqLoop(run.Record, true); }
void Trigger(FieldRun&) { CwVoiceTrigger(); }
void PttCmd(FieldRun&) { CwTogglePtt(); }
void SidetoneCmd(FieldRun&) { CwToggleSidetone(); }
void SpeedUpCmd(FieldRun&) { CwSpeedUp(); }
void SpeedDownCmd(FieldRun&) { CwSpeedDown(); }
void KeyboardModeCmd(FieldRun& run) { CwKeyboardMode(run.Record); }
void CwMenuCmd(FieldRun&) {
    CwMenu();
    CwShowSpeed();
}
void SwapPaddlesCmd(FieldRun&) { CwSwapPaddles(); }
void PaddleInputCmd(FieldRun&) {
    Entry().PaddleInput = !Entry().PaddleInput;
    // A character keyed before the switch is thrown away, or WaitFieldKey would put it into the
    // callsign as soon as paddle input is on.
    CwClearPaddleChar();
}

// Does not leave the callsign field itself. The operator can go on correcting the call while it is
// being sent, and WaitFieldKey leaves the field once CwAnswerPass reports the callsign as gone
// out.
void Answer(FieldRun& run) {
    if (run.Field == EntryField::Call && Screen().EditMode) return;
    CwAnswer(run.Record, run.Field);
}

void ExchangeComplete(FieldRun& run) {
    if (Screen().EditMode) return;
    CwExchangeComplete(run.Record);
    // Has the same effect as Enter: EnterQso now checks the QSO as a finished one.
    Run().QsoDone = true;
    run.Leave = true;
}

void Escape(FieldRun& run) {
    // An Esc that stopped sending does nothing else. Another one is needed to give up an edit or
    // to open the menu.
    if (CwStopAll(run.Field)) return;
    if (Screen().EditMode) {
        // EditEscaped tells EnterQso to return without a complete QSO, and its callers in edit
        // mode to drop what was typed.
        Entry().EditEscaped = true;
        Run().QsoDone = true;
        run.Leave = true;
        return;
    }
    OperationMenu(run.Record);
}

// --- windows and other operations ---------------------------------------------------------

void PartialCheckOn(FieldRun& run, bool allBands) {
    PartialChecks().AllBands = allBands;
    if (run.Field == EntryField::Exchange) {
        PartialByExchange(run.Record);
    } else {
        PartialByCall(run.Record);
    }
}
void PositionalOn(FieldRun& run, bool allBands) {
    PartialChecks().AllBands = allBands;
    PartialByPosition(run.Record);
}
void PartialByField(FieldRun& run) { PartialCheckOn(run, false); }
void PartialAllBands(FieldRun& run) { PartialCheckOn(run, true); }
void Positional(FieldRun& run) { PositionalOn(run, false); }
void PositionalAllBands(FieldRun& run) { PositionalOn(run, true); }
void SuperCheck(FieldRun& run) { SuperCheckPartial(run.Record); }
void SuperCheck2(FieldRun& run) {
    ToggleSuperCheck2(run.Record);
    if (SuperCheck2Open()) return;
    // The log lines the window covered come back.
    SetTextWindow(2, 3, 31, 23);
    ShowRecentQsos();
}
void StateCheck(FieldRun& run) { EntryShowStateCheck(run.Record); }
void MapCmd(FieldRun&) { ShowWorkedGrid(); }
void MapPagesCmd(FieldRun&) { ShowStateMapPages(); }
void HelpCmd(FieldRun&) { HelpPages(Screen().EditMode); }
void TextPageCmd(FieldRun&) { ShowTextPage(Settings().SubFileName); }
void ScratchCmd(FieldRun& run) {
    QsoRecord before = run.Record;
    ScratchSheet(run.Record);
    // A note taken into the entry line: its exchange is the operator's.
    if (!(before == run.Record)) ForgetPrediction();
    ShowCall(run.Record);
    ShowExchange(run.Record);
}
void MemoryLeftCmd(FieldRun&) { ShowMemoryLeft(); }
void NotesCmd(FieldRun&) { ShowNotesWindow(); }
void MemoCmd(FieldRun& run) { EditMemo(run.Record); }
void SaveCmd(FieldRun& run) {
    SaveLog(run.Record);
    SayLogSaved();
}
void BackupCmd(FieldRun&) { SayBackupCopied(BackupCopy()); }
void MenuCmd(FieldRun& run) { OperationMenu(run.Record); }
void ExitCmd(FieldRun&) { ExitProgram(); }
void TerminalCmd(FieldRun&) { TerminalSession(); }
void PacketMenuCmd(FieldRun& run) {
    std::string picked = PacketMenu(run.Record, RigFrequencyKhz());
    if (!picked.empty()) PickSpotLine(run.Record, picked);
}
void BandMapCmd(FieldRun& run) { ToggleBandMap(run.Record); }
void SpotUpCmd(FieldRun& run) { NextSpot(run.Record, +1); }
void SpotDownCmd(FieldRun& run) { NextSpot(run.Record, -1); }
void BrowseMapCmd(FieldRun& run) { BrowseBandMap(run.Record); }
void AnnouncementsCmd(FieldRun&) { ShowAnnouncements(); }
void DxInfoCmd(FieldRun& run) { SendDxInfo(run.Record, RigFrequencyKhz()); }
void TextMessageCmd(FieldRun&) { TextMessageBox(); }
void StationWindowCmd(FieldRun&) { ShowStationWindow(); }

void EditModeCmd(FieldRun& run) {
    if (Screen().EditMode || LogFiles().Qsos.Empty()) return;
    auto& r = Run();
    if (r.LinkQsoLogged) {
        SaveLog(run.Record);
        r.LinkQsoLogged = false;
    }
    Screen().EditMode = true;
    int callPos = r.CallPos, exchPos = r.ExchPos;
    r.CallPos = 1;
    r.ExchPos = 1;
    RunEditMode(run.Record);
    RemarkSpots();  // an edit may have made a spotted station worked, or unworked
    if (SuperCheck2Open()) {
        SetTextWindow(2, 3, 31, 23);
        ShowRecentQsos();
        RedrawSuperCheck2(run.Record);
    }
    ShowCursor();
    r.CallPos = callPos;
    r.ExchPos = exchPos;
    Screen().EditMode = false;
    r.QsoDone = false;
    EntryShowMultWindow(run.Record);
    EntryShowMultWindow(run.Record);
}

// --- the key table ------------------------------------------------------------------------

enum : uint8_t {
    Both = 0,
    CallOnly = 1,
    ExchangeOnly = 2,
    Refresh = 4,      // refreshes a pending answer first (callsign field)
    NotInEdit = 8,    // does nothing in edit mode
    EditsField = 16,  // changes the field's text: a prediction there becomes the operator's
};

using Command = void (*)(FieldRun&);

struct Binding {
    std::array<KeyCode, 5> Codes;  // unused slots are 0
    uint8_t Flags;
    Command Run;
};

const Binding KeyTable[] = {
    {{Key::Esc}, Both, Escape},
    {{0x0E08, 0x2308}, Both | EditsField, DeleteLeft},
    {{0x5300, 0x53E0, 0x2004}, Both | EditsField, DeleteAtCursor},
    {{0x2E03, 0x2E63}, Both | EditsField, DeleteToEnd},
    {{0x2064}, Both | EditsField, BlankAtCursor},
    {{0x1117, 0x1177}, Both | EditsField, ClearFieldCmd},
    {{0x250B, 0x256B}, Both, ClearQso},
    {{0x1E01, 0x1E61}, Both, CursorStart},
    {{0x1205, 0x1265}, Both, CursorEnd},
    {{0x4B00, 0x4BE0, 0x3002, 0x266C}, Both, CursorLeft},
    {{0x4D00, 0x4DE0, 0x2106, 0x1372}, Both, CursorRight},
    {{0x5200, 0x52E0}, Both, ToggleInsert},
    {{0x240A, 0x260C}, CallOnly, RecallPrevCall},
    {{0x0F09}, Both, Answer},
    {{0x273B, 0x272B, 0x4E2B, 0x5000, 0x50E0}, ExchangeOnly, ExchangeComplete},
    {{0x1071}, Both, ToggleCq},
    {{0x3062, 0x5F00}, Both, BandUp},
    {{0x5E00}, Both, BandDown},
    {{0x1970}, Both, PowerCmd},
    {{0x1F73}, Both, NextReport},
    {{0x1474}, Both, StampAgain},
    {{0x2F76}, Both | Refresh, TimeEntryCmd},
    {{0x1910}, Both, MinuteLaterCmd},
    {{0x180F}, Both, MinuteEarlierCmd},
    {{0x3B00}, Both, SendMessageN<1>},
    {{0x3C00}, Both, SendMessageN<2>},
    {{0x3D00}, Both, SendMessageN<3>},
    {{0x3E00}, Both, SendMessageN<4>},
    {{0x3F00}, Both, SendMessageN<5>},
    {{0x4000}, Both, SendMessageN<6>},
    {{0x4100}, Both, SendMessageN<7>},
    {{0x4200}, Both, SendMessageN<8>},
    {{0x5400}, Both | Refresh, EditMessageN<1>},
    {{0x5500}, Both | Refresh, EditMessageN<2>},
    {{0x5600}, Both | Refresh, EditMessageN<3>},
    {{0x5700}, Both | Refresh, EditMessageN<4>},
    {{0x5800}, Both | Refresh, EditMessageN<5>},
    {{0x5900}, Both | Refresh, EditMessageN<6>},
    {{0x5A00}, Both | Refresh, EditMessageN<7>},
    {{0x5B00}, Both | Refresh, EditMessageN<8>},
    {{0x2166}, Both, SwitchBank},
    {{0x2C7A}, Both, CqLoop},
    {{0x2C1A}, Both, CqLoopStopOnTyping},
    {{0x2D78}, Both, Trigger},
    {{0x3500, 0x7D5C}, Both, PttCmd},
    {{0x1414}, Both, SidetoneCmd},
    {{0x1519, 0x1579}, Both, SpeedUpCmd},
    {{0x1615, 0x1675}, Both, SpeedDownCmd},
    {{0x1769, 0x2500}, Both | Refresh, KeyboardModeCmd},
    {{0x2E00}, Both | Refresh, CwMenuCmd},
    {{0x1312}, Both, SwapPaddlesCmd},
    {{0x1011}, CallOnly, PaddleInputCmd},
    {{0x4400}, Both | Refresh, PartialByField},
    {{0x5D00}, Both | Refresh, PartialAllBands},
    {{0x1A40}, Both | Refresh, Positional},
    {{0x0B00}, Both | Refresh, PositionalAllBands},
    {{0x0D5E, 0x1600, 0x5100, 0x6700, 0x51E0}, Both | Refresh, SuperCheck},
    {{0x1200, 0xA100}, Both | NotInEdit, SuperCheck2},
    {{0x4300}, Both | Refresh, StateCheck},
    {{0x2C00}, Both | Refresh, MapCmd},
    {{0x3200}, Both | Refresh, MapPagesCmd},
    {{0x2300, 0x2368, 0x4FE0}, Both | Refresh, HelpCmd},
    {{0x0C5F, 0x735F}, Both | Refresh, TextPageCmd},
    {{0x1F00}, Both | Refresh, ScratchCmd},
    {{0x2600}, Both | Refresh, MemoryLeftCmd},
    {{0x1800}, Both | Refresh, NotesCmd},
    {{0x3100}, Both | Refresh, MemoCmd},
    {{0x3000}, Both | Refresh | NotInEdit, SaveCmd},
    {{0x1100}, Both | Refresh, BackupCmd},
    {{0x4800, 0x48E0}, Both | Refresh, EditModeCmd},
    {{0x332C}, Both | Refresh | NotInEdit, MenuCmd},
    {{0x2D00}, Both | Refresh, ExitCmd},
    {{0x1400}, Both, TerminalCmd},
    {{0x1900}, Both, PacketMenuCmd},
    {{0x1E00}, Both, AnnouncementsCmd},
    {{0x1F13}, Both, DxInfoCmd},
    {{0x2200}, Both, TextMessageCmd},
    {{0x1000}, Both | Refresh, StationWindowCmd},
    {{0x2000}, Both | NotInEdit, BandMapCmd},
    {{0x8DE0, 0x2B5D}, Both | NotInEdit, SpotUpCmd},
    {{0x91E0, 0x1B5B}, Both | NotInEdit, SpotDownCmd},
    {{0x2400}, Both | NotInEdit, BrowseMapCmd},
};

const Binding* FindBinding(KeyCode key, EntryField field) {
    for (const auto& b : KeyTable) {
        // The key must not be 0, which would match an unused slot; RunField returns on 0 before it
        // gets here.
        if (std::find(b.Codes.begin(), b.Codes.end(), key) == b.Codes.end()) continue;
        // A row for the other field is passed over and the search goes on, so one code can be
        // bound to a different command in each field.
        if ((b.Flags & CallOnly) && field != EntryField::Call) continue;
        if ((b.Flags & ExchangeOnly) && field != EntryField::Exchange) continue;
        return &b;
    }
    return nullptr;
}

void PlaceCursor(EntryField field) {
    const auto& w = Screen().Window;
    // The edges in Window count from 0, so these are the numbers of the same window that
    // SetTextWindow takes counting from 1. It is set again only after something else has changed
    // it.
    if (w.Left != 1 || w.Top != 2 || w.Right != 30 || w.Bottom != 22) SetTextWindow(2, 3, 31, 23);
    // Position 1 is column 6 for the callsign and column 20 for the exchange, counted inside the
    // window.
    int column = field == EntryField::Call ? 5 + Run().CallPos : 19 + Run().ExchPos;
    MoveCursor(column, Run().EntryRow);
}

// The entry line follows the radio to another band between keys, but never while an
// exchange is being typed: the change waits until that field is free.
bool FollowRadio(QsoRecord& record, EntryField field) {
    bool exchangeBusy =
        field == EntryField::Exchange &&
        (record.Exchange[0] != ' ' || record.Exchange[1] != ' ' || record.Exchange[2] != ' ');
    int band = RigFollowPass(record.Band, exchangeBusy, Screen().EditMode);
    ShowTextKeyerMark();  // a WinKeyer that stopped answering, a radio that cannot key
    if (band < 0) return false;
    SetEntryBand(record, band);
    return true;
}

// The wait of a field: link messages are handled between keys; in the callsign field a
// finished answer leaves the field (returns 0), and with paddle input on a character the
// paddle finished arrives as a key. With nothing to do it blocks until a key, a wake from
// another thread (a link message, the keyer passing the callsign, the radio on another band)
// or a timed task.
KeyCode WaitFieldKey(QsoRecord& record, EntryField field) {
    for (;;) {
        bool worked = RunIdleHandlers();
        CwShowKeyerStatus(Entry().PaddleInput);
        worked = BandMapPass(record) || worked;
        PresentFrame();
        if (KeyReady()) {
            KeyCode key = ReadKeyCode();
            ClearBottomNote();
            return key;
        }
        if (field == EntryField::Call && Entry().PaddleInput) {
            if (KeyCode paddle = CwPaddleKey()) {
                ClearBottomNote();
                return paddle;
            }
        }
        worked = EntryLinkPass() || worked;
        worked = FollowRadio(record, field) || worked;
        ShowLinkMark();
        if (field == EntryField::Call && CwAnswerPass(record)) return 0;
        PlaceCursor(field);
        if (!worked) IdleWait();
    }
}

// Enter on an exchange that names no multiplier logs nothing; the operator hears and reads
// why instead of finding the QSO silently back in the callsign field.
void RefuseExchange(const QsoRecord& record) {
    std::string_view exchange = record.ExchangeText();
    exchange = exchange.substr(0, exchange.find(' '));
    ShowBottomNote(exchange.empty()
                       ? SystemText(TextName::NoteNoExchange)
                       : FilledText(TextName::NoteNotAMultiplier, {std::string(exchange)}),
                   true);
}

void RunField(QsoRecord& record, EntryField field) {
    Run().QsoDone = false;
    if (field == EntryField::Call) CwFieldStarted();
    for (;;) {
        PlaceCursor(field);
        KeyCode key = WaitFieldKey(record, field);
        if (key == 0) return;  // the answer went out: the exchange field follows
        if (HandleFieldKey(record, field, key)) return;
        if (field == EntryField::Call) {
            CwCallEdited(record);
            ShowCall(record);
            PredictExchange(record);
            if (SuperCheck2Open()) RefreshSuperCheck2(record);
        }
    }
}

}  // namespace

bool HandleFieldKey(QsoRecord& record, EntryField field, KeyCode key) {
    uint8_t c = key & 0xFF;
    if (c == 0x20 || c == 0x0D) {
        if (c == 0x0D) Run().QsoDone = true;
        return true;
    }
    FieldRun run{record, field};
    bool exchange = field == EntryField::Exchange;
    // Cursor-block and function keys carry 0xE0 or 0x00 and are never data.
    if (c != 0xE0 && IsDataChar(field, c)) {
        // What the operator types replaces a prediction whole, and is never taken for one.
        if (exchange && ExchangePredicted(record)) {
            record.SetExchange("");
            Run().ExchPos = 1;
        }
        if (exchange) ForgetPrediction();
        TypeChar(run, static_cast<char>(c));
        return false;
    }
    const Binding* b = FindBinding(key, field);
    if (!b) return false;
    if ((b->Flags & NotInEdit) && Screen().EditMode) return false;
    if (exchange && (b->Flags & EditsField)) ForgetPrediction();
    if ((b->Flags & Refresh) && field == EntryField::Call) CwRefreshAnswer(record);
    b->Run(run);
    return run.Leave;
}

void CallField(QsoRecord& record) { RunField(record, EntryField::Call); }
void ExchangeField(QsoRecord& record) { RunField(record, EntryField::Exchange); }

void EnterQso(QsoRecord& record) {
    auto& r = Run();
    Entry().EditEscaped = false;
    uint64_t checkedWith = LogCommits().Generation;  // the log the dupe check last saw
    for (;;) {
        // A QSO needs a callsign: Enter on a blank one goes back to the callsign field.
        if (r.QsoDone && record.CallText().find_first_not_of(' ') == std::string_view::npos)
            r.QsoDone = false;
        if (r.QsoDone && LookupState(record) != 0) {
            // Another position's QSO logged while this one was typed may be the same
            // station on the same band: then this one is the dupe, and is refused.
            if (LogCommits().Generation == checkedWith || !EntryDupeCheck(record)) {
                // Logged as shown: a prediction is the operator's exchange from here on,
                // and the line scrolls into the log in the log's colours.
                ForgetPrediction();
                ShowExchange(record);
                return;
            }
            EntryRefuseDupe(record);
            r.QsoDone = false;
        } else if (r.QsoDone) {
            RefuseExchange(record);
        }
        ShowBand(record);
        // A logged QSO keeps its mode: in a log of both modes it belongs to its own contest.
        if (!Screen().EditMode) record.Mode = r.ContestMode;
        ShowReport(record);
        ShowPowerLetter(record);
        CallField(record);
        while (EntryDupeCheck(record)) {
            EntryRefuseDupe(record);
            CallField(record);
        }
        checkedWith = LogCommits().Generation;
        // A QSO's time is the moment its callsign field is first left with no exchange of
        // the operator's (a prediction is none yet).
        if (!Screen().EditMode && (record.Exchange[0] == ' ' || ExchangePredicted(record))) {
            TimeStamp(record);
            ShowTime(record);
        }
        HideCursor();
        EntryFillExchange(record);
        ShowStateHint(record);
        ShowCursor();
        if (Screen().EditMode && Entry().EditEscaped) return;
        if (!r.QsoDone) {
            ExchangeField(record);
            CwClearPaddleChar();  // what the paddle sent meanwhile was no callsign
        }
        if (Screen().EditMode && Entry().EditEscaped) return;
    }
}

void ChangeBand(QsoRecord& record, int direction) {
    int band = record.Band < BandCount ? record.Band : 0;
    // Adding BandCount - 1 is a step down that never goes below zero. With six bands, 0 + 5 gives
    // 5 going down, and 5 + 1 wraps to 0 going up.
    band = (band + (direction > 0 ? 1 : BandCount - 1)) % BandCount;
    SetEntryBand(record, band);
    // A logged QSO moved to another band in edit mode says nothing about the radio.
    if (!Screen().EditMode) RigBandChosen(band, Run().ContestMode);
}

// The band must be below BandCount, as it indexes BandPower. The power letter changes with it,
// because each band remembers the power last chosen for it.
void SetEntryBand(QsoRecord& record, int band) {
    MarkAttribute(false);
    record.Band = static_cast<uint8_t>(band);
    ShowBand(record);
    record.Power = Run().BandPower[static_cast<size_t>(band)];
    ShowPowerLetter(record);
    // The exchange cursor is kept over the call, so a band change leaves the operator where he was
    // typing.
    int exchPos = Run().ExchPos;
    EntryShowMultWindow(record);
    Run().ExchPos = exchPos;
    if (Screen().EditMode) MarkAttribute(true);
}

void ChoosePower(QsoRecord& record) {
    MenuItems items{};
    std::vector<std::string> powers = SystemTextLines(TextName::PowerItems);
    for (size_t i = 0; i < powers.size() && i + 1 < items.size(); ++i) items[i] = powers[i];
    // The chooser opens on the power in use, so Enter by reflex changes nothing.
    if (record.Power < PowerCount) Popups().LastMenuChoice[4] = record.Power + 1;
    int n = ChooseFromMenu(4, items, 39, 11);
    if (n >= 1 && n <= PowerCount) record.Power = static_cast<uint8_t>(n - 1);
    if (record.Band < BandCount) Run().BandPower[record.Band] = record.Power;
    ShowPowerLetter(record);
}

}  // namespace dak
