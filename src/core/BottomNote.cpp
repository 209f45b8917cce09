// The row under a note is kept whole, cells and attributes, and drawn again on the next key.
#include "core/BottomNote.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/Dupe.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "formats/Settings.h"
#include "platform/Services.h"
#include "screen/Screen.h"

namespace dak {

namespace {
constexpr int NoteRow = 24;
constexpr size_t NoteWidth = 78;  // columns 2..79
constexpr uint8_t NoteAttribute = 14;

struct BottomNoteState {
    bool Shown = false;
    std::array<uint8_t, 2 * VideoBuffer::Columns> Under{};
};

BottomNoteState& State() {
    static BottomNoteState state;
    return state;
}

uint8_t* RowCells() { return &Video().Bytes[(NoteRow - 1) * 2 * VideoBuffer::Columns]; }
}  // namespace

void ShowBottomNote(std::string_view text, bool beep) {
    auto& s = State();
    ClearBottomNote();  // a note replaces the one before it, however long that one was
    std::copy_n(RowCells(), s.Under.size(), s.Under.begin());
    s.Shown = true;
    WriteAt(2, NoteRow, NoteAttribute, text.substr(0, NoteWidth));
    Audio* sound = Platform().Sound;
    if (beep && Run().DupeBeep && sound) {
        PresentScreen();
        sound->Beep(DupeBeepHz, DupeBeepMs);
    }
}

void ClearBottomNote() {
    auto& s = State();
    if (!s.Shown) return;
    s.Shown = false;
    std::copy_n(s.Under.begin(), s.Under.size(), RowCells());
    RefreshScreen();
}

bool BottomNoteShown() { return State().Shown; }

void SayLogSaved() {
    size_t n = LogFiles().Qsos.Count();
    ShowBottomNote("saved " + std::to_string(n) + (n == 1 ? " QSO to " : " QSOs to ") +
                   LogFiles().LogFileName);
}

void SayBackupCopied(bool copied) {
    const std::string& dir = Settings().BackupDir;
    if (dir.empty()) {
        ShowBottomNote("no backup copy: no BAK directory is set (dak.cfg or the environment)");
        return;
    }
    ShowBottomNote((copied ? "copied to " : "not copied to ") + dir + BaseName() + ".bin");
}
void ResetBottomNote() { State() = BottomNoteState{}; }

}  // namespace dak
