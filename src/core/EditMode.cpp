// Edit mode's key loop and commands. The view is read from LogFile; every change goes
// through the log's commit path, which writes the file and QsoList together, each file
// change whole or not at all.
#include "core/EditMode.h"

#include <array>
#include <cstdint>

#include "core/Dupe.h"
#include "core/EntryFields.h"
#include "core/EntryHooks.h"
#include "core/LogLine.h"
#include "core/RunState.h"
#include "core/Score.h"
#include "core/log/LogCommit.h"
#include "core/log/LogFiles.h"
#include "formats/SystemTexts.h"
#include "platform/Keyboard.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {
constexpr int ViewRows = 20;
constexpr uint8_t Highlight = 0x40;  // red background

int64_t Count() { return static_cast<int64_t>(LogFiles().Qsos.Count()); }
int64_t Current() { return static_cast<int64_t>(EditState().Current); }
void SetCurrent(int64_t index) { EditState().Current = static_cast<size_t>(index); }
int& Row() { return Run().EntryRow; }
int64_t Top() { return Current() - Row() + 1; }  // the record on row 1

void EditWindow() { SetTextWindow(2, 3, 31, 22); }
void EntryWindow() { SetTextWindow(2, 3, 31, 23); }

QsoRecord Record(int64_t index) { return ReadLogRecord(static_cast<size_t>(index)); }
void ShowRecord(int row, int64_t index) { ShowLogLine(row, Record(index)); }
void ShowView(int64_t top) {
    for (int row = 1; row <= ViewRows; ++row) ShowRecord(row, top + row - 1);
}

// The popup of the delete question and the band menu: below the current line, or above
// it when the line is near the bottom.
void CommandPopup(const std::string& question) {
    HideCursor();
    // Keeps the popup off the current line, which is on screen row Row() + 2. Row 15 is screen row
    // 17 and the popup takes 18 to 24; row 16 is screen row 18 and the popup takes 11 to 17.
    int r = Row() >= 16 ? Row() - 8 : Row();
    OpenPopup(3, r + 3, 43, r + 9, "", 4, 4);
    ClearTextWindow();
    MoveCursor(2, 2);
    WriteText(question);
    MoveCursor(10, 4);
    WriteText("Hit ESC to cancel");
}

void PreviousQso() {
    if (Current() == 0) return;
    // On row 1 the view moves: the lines go down by one and a single record is read for the free
    // row. Elsewhere Row and Current change together, which leaves Top as it was.
    if (Row() == 1) {
        HideCursor();
        MoveCursor(1, 1);
        InsertWindowLine();
        SetCurrent(Current() - 1);
        ShowRecord(1, Current());
    } else {
        --Row();
        SetCurrent(Current() - 1);
    }
}

void NextQso() {
    // Stops on the last record. With one record the test is 0 > -1, which works because the count
    // is signed.
    if (Current() > Count() - 2) return;
    if (Row() == ViewRows) {
        SetCurrent(Current() + 1);
        HideCursor();
        MoveCursor(1, 1);
        DeleteWindowLine();
        ShowCursor();
        ShowRecord(ViewRows, Current());
    } else {
        ++Row();
        SetCurrent(Current() + 1);
    }
}

void PreviousPage() {
    // A whole page back needs 20 records above the top. With fewer the first page is shown and the
    // cursor keeps its row, so row 5 becomes record 4.
    if (Top() >= ViewRows) {
        ShowView(Top() - ViewRows);
        SetCurrent(Current() - ViewRows);
    } else if (Count() > ViewRows) {
        ShowView(0);
        SetCurrent(Row() - 1);
    }
}

void NextPage() {
    if (Top() + 2 * ViewRows < Count()) {
        ShowView(Top() + ViewRows);
        SetCurrent(Current() + ViewRows);
    } else if (Count() > ViewRows) {
        // The last page, with the cursor on its row again: of 50 records it shows 30 to 49, and
        // row 5 becomes 50 - 21 + 5 = 34.
        ShowView(Count() - ViewRows);
        SetCurrent(Count() - 21 + Row());
    }
}

void FirstPage() {
    if (Count() <= ViewRows) return;
    ShowView(0);
    SetCurrent(0);
    Row() = 1;
}

void EditQso() {
    auto& r = Run();
    QsoRecord record = Record(Current());
    QsoRecord old = record;
    EntryShowMultWindow(old);
    MarkAttribute(true);
    WriteLogLine(record, true);
    r.QsoDone = false;
    Entry().EditEscaped = false;
    r.CallPos = 1;
    r.ExchPos = 1;
    Dupes().EditedPosition = static_cast<size_t>(Current()) + 1;  // its own record is no dupe
    EnterQso(record);
    Dupes().EditedPosition = 0;
    MarkAttribute(false);
    if (Entry().EditEscaped) {
        record = old;
    } else if (!RecordsEqual(record, old)) {
        CountQso(record);
        CommitCorrection(static_cast<size_t>(Current()), record);
    }
    WriteLogLine(record, false);
    LogFiles().LastQso.Band = static_cast<uint8_t>(EditState().EntryBand);
    EditWindow();
}

void InsertQso() {
    auto& r = Run();
    QsoRecord record = LogFiles().Qsos[static_cast<size_t>(Current())].Record;
    record.Clear();
    r.QsoDone = false;
    Entry().EditEscaped = false;
    MoveCursor(1, Row());
    InsertWindowLine();
    WriteLogLine(record, true);
    r.CallPos = 1;
    r.ExchPos = 1;
    EnterQso(record);
    if (Entry().EditEscaped) {
        for (int row = Row(); row <= ViewRows; ++row) ShowRecord(row, Current() + row - Row());
        EditWindow();
        return;
    }
    WriteLogLine(record, false);
    CommitInsert(static_cast<size_t>(Current()), record);
    EditWindow();
}

void DeleteQso() {
    CommandPopup(SystemText(TextName::DeleteQuestion));
    bool escaped = AskEscape();
    ShowCursor();
    ClosePopup();
    if (escaped) return;
    const bool onlyQso = Count() == 1;
    CommitDelete(static_cast<size_t>(Current()));
    if (onlyQso) {
        // The line goes from the view edit mode stood in; the entry line follows.
        EditWindow();
        MoveCursor(1, Row());
        InsertWindowLine();
        EntryWindow();
        Row() = 21;
        ShowCursor();
        EditState().Done = true;
        return;
    }
    SetTextWindow(2, 3, 31, Row() + 2);
    MoveCursor(1, 1);
    InsertWindowLine();
    if (Current() == 0 && Row() < ViewRows) ++Row();
    if (Current() > 0) SetCurrent(Current() - 1);
    if (Top() >= 0) ShowRecord(1, Top());
    EditWindow();
}

void ChangeBandFromHere() {
    MenuItems items{"    1.9    ", "    3.5    ", SystemText(TextName::BandMenu7Mhz),
                    "    14     ", "    21     ", "    28     "};
    CommandPopup(SystemText(TextName::BandChangeQuestion));
    int choice = ChooseFromMenu(2, items, 37, 4);
    ClosePopup();
    if (choice < 1 || choice > BandCount) return;
    auto band = static_cast<uint8_t>(choice - 1);
    CommitBandMove(static_cast<size_t>(Current()), band);
    EditWindow();
    ShowCursor();
    for (int row = Row(); row <= ViewRows; ++row) WriteAt(25, LogRow(row), 15, BandText(band));
}

// Puts back what normal entry works with. The file position goes to the end because reading and
// editing records has moved it.
void Leave() {
    HideCursor();
    EntryWindow();
    ShowRecentQsos();
    Row() = 21;
    LogFiles().LogFile.SeekEnd();
    ShowCursor();
    EditState().Done = true;
}

struct EditBinding {
    std::array<KeyCode, 3> Keys;
    void (*Run)();
};

const EditBinding Bindings[] = {
    {{0x4800, 0x48E0, 0x1910}, PreviousQso}, {{0x5000, 0x50E0, 0x310E}, NextQso},
    {{0x4900, 0x49E0, 0}, PreviousPage},     {{0x5100, 0x51E0, 0}, NextPage},
    {{0x4700, 0x47E0, 0}, FirstPage},        {{0x1C0D, 0, 0}, EditQso},
    {{0x5200, 0x52E0, 0}, InsertQso},        {{0x5300, 0x53E0, 0x1519}, DeleteQso},
    {{0x3062, 0, 0}, ChangeBandFromHere},    {{0x011B, 0, 0}, Leave},
};

const EditBinding* FindBinding(KeyCode key) {
    for (const auto& b : Bindings) {
        for (KeyCode k : b.Keys) {
            // The test for 0 keeps an unused slot from matching.
            if (k != 0 && k == key) return &b;
        }
    }
    return nullptr;
}
}  // namespace

EditModeState& EditState() {
    static EditModeState state;
    return state;
}

void ResetEditMode() { EditState() = EditModeState{}; }

void WriteLogLine(const QsoRecord& record, bool highlighted) {
    ShowLogLine(Row(), record, highlighted ? Highlight : 0);
}

bool RecordsEqual(const QsoRecord& a, const QsoRecord& b) {
    return a.Call == b.Call && a.Exchange == b.Exchange && a.TimeHhmm == b.TimeHhmm &&
           a.Power == b.Power && a.RcvdS == b.RcvdS && a.Band == b.Band && a.Day == b.Day &&
           a.Month == b.Month && a.Cq == b.Cq && a.Points == b.Points && a.MemoNo == b.MemoNo;
}

void RunEditMode(QsoRecord& record) {
    auto& s = EditState();
    s = EditModeState{};
    // The commands rely on there being a current record, so an empty log never reaches the loop.
    if (Count() == 0) return;
    s.EntryBand = record.Band;
    EditWindow();
    // Starts on the last QSO at row 20 and draws nothing: rows 1 to 20 must already show the
    // latest QSOs.
    SetCurrent(Count() - 1);
    Row() = ViewRows;
    MoveCursor(6, ViewRows);
    while (!s.Done) {
        if (const EditBinding* b = FindBinding(WaitKey())) b->Run();
        // The command that ended edit mode has already set window and row for the entry line, so
        // the cursor is left alone.
        if (s.Done) break;
        MoveCursor(6, Row());
        ShowCursor();
    }
}

}  // namespace dak
