#include "core/SuperCheck.h"

#include <string>

#include "core/ExchangePrediction.h"
#include "core/PartialCheck.h"
#include "core/SpcList.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

SuperCheckState& SuperChecks() {
    static SuperCheckState state;
    return state;
}

void ResetSuperChecks() { SuperChecks() = SuperCheckState{}; }

bool SuperCheck2Open() { return SuperChecks().SuperCheck2Open; }

namespace {

// The state or province beside a call of the list stands out from the calls.
constexpr uint8_t KnownAttribute = 11;
// A popup column is 15 cells; the code takes the last three, after a blank.
constexpr int GroupWidth = 15, CodeWidth = 3;

// The state or province the log or the call history knows for an entry, empty when none.
std::string KnownFor(const SpcEntry& entry) {
    std::string_view call = entry.View();
    call = call.substr(0, call.find(' '));
    return call.empty() ? std::string() : KnownExchange(call);
}

void PutEntry(int column, int row, const SpcEntry& entry) {
    MoveCursor(column, row);
    PutWindowText(entry.View());
    std::string code = KnownFor(entry);
    if (code.empty() || entry.Length + 1 + CodeWidth >= GroupWidth) return;
    const auto& w = Screen().Window;
    WriteAt(w.Left + column + GroupWidth - CodeWidth - 1, w.Top + row, KnownAttribute, code);
}

// Groups 1, 2 and 3 start at columns 2, 17 and 32, so a full 15-byte entry ends right before the
// next group.
int GroupColumn(int group) { return 15 * group - 13; }

}  // namespace

void SuperCheckPartial(const QsoRecord& record) {
    bool editMode = Screen().EditMode;
    if (editMode) MarkAttribute(false);
    HideCursor();
    std::string key = CallKey(record);
    OpenPopup(31, 11, 78, 25, "Super Check Partial", 2, 2);
    ClearTextWindow();
    int row = 0, group = 1;
    bool escaped = false;
    SpcSearch search(key);
    while (const SpcEntry* entry = search.Next()) {
        ++row;
        if (row <= 12) {
            PutEntry(GroupColumn(group), row, *entry);
        } else if (group < 3) {
            row = 1;
            ++group;
            PutEntry(GroupColumn(group), row, *entry);
        } else {
            // Reached only with a 37th entry in hand, so a list of exactly 36 ends with the plain
            // prompt below.
            HideCursor();
            MoveCursor(2, 13);
            SetForeground(2);
            WriteText("Hit any key, ESC to quit");
            SetForeground(7);
            if (AskEscape()) {
                escaped = true;
                break;
            }
            ClearTextWindow();
            row = 1;
            group = 1;
            // The search has already moved past this entry; it would be lost if not drawn here.
            PutEntry(GroupColumn(group), row, *entry);
        }
    }
    // After ESC the popup closes without asking for a second key.
    if (!escaped) {
        HideCursor();
        MoveCursor(2, 13);
        WriteText("Hit any key");
        AskEscape();
    }
    ClearTextWindow();
    ClosePopup();
    ShowCursor();
    if (editMode) MarkAttribute(true);
}

void ToggleSuperCheck2(const QsoRecord&) {
    auto& state = SuperChecks();
    // The field goes on with the cursor as it was: the operator types on while it is open.
    bool cursorShown = Video().CursorShown;
    HideCursor();
    WindowState saved;
    SaveWindowState(saved);
    SetTextWindow(3, 3, 26, 20);
    ClearTextWindow();
    if (!state.SuperCheck2Open) {
        DrawFrame("SuperCheck2", Screen().InactiveFrame, 2, 2);
        WriteAt(12, 20, 14, "Alt-E");
        WriteAt(18, 20, 14, "to");
        WriteAt(21, 20, 14, "close");
    }
    state.SuperCheck2Open = !state.SuperCheck2Open;
    RestoreWindowState(saved);
    if (cursorShown) ShowCursor();
}

void RefreshSuperCheck2(const QsoRecord& record) {
    if (Screen().EditMode) MarkAttribute(false);
    const std::string blank(22, ' ');
    for (int row = 4; row <= 19; ++row) WriteAt(4, row, 15, blank);
    std::string key = CallKey(record);
    if (key[0] == ' ') return;
    SpcSearch search(key);
    for (int count = 1; count <= 16; ++count) {
        const SpcEntry* entry = search.Next();
        if (!entry) break;
        WriteAt(5, count + 3, 15, entry->View());
        std::string code = KnownFor(*entry);
        if (!code.empty()) WriteAt(22, count + 3, KnownAttribute, code);
    }
}

void RedrawSuperCheck2(const QsoRecord& record) {
    if (!SuperCheck2Open()) return;
    // The first call closes the window and the second opens it with a new frame, leaving the flag
    // set as before.
    ToggleSuperCheck2(record);
    ToggleSuperCheck2(record);
    RefreshSuperCheck2(record);
}

}  // namespace dak
