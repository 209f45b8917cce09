// The notes to the operator: one at a time on the bottom row (row 24, in the 30 cells of the
// log window's lower border), and every one kept whole with its time for the notes window.
// Every layer posts here; the call belongs to the foreground, as every screen write does.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace dak {

enum class NoteKind : uint8_t {
    Info,   // what a key did: it goes at the next key
    Alert,  // a failure or a state the operator must see: it stays until the next note
};

constexpr int NoteRow = 24;
constexpr int NoteColumn = 2;
constexpr size_t NoteCells = 30;  // the log window's width
constexpr size_t NotesKept = 200;

struct Note {
    std::string Time;  // "hh:mm:ss" UTC
    std::string Text;  // whole, as posted (the screen's bytes)
    NoteKind Kind = NoteKind::Info;
};

struct NotesState {
    std::deque<Note> Recent;     // oldest first, at most NotesKept
    bool Current = false;        // the newest note is the one the row is to show
    bool Drawn = false;          // the row shows it now
    bool RowReady = false;       // the main screen stands: the row is the log window's border
    int RowTaken = 0;            // another display has the row (the dupe's earlier QSO)
    size_t BeforeReady = 0;      // notes posted before the row was ready (the start's notices)
    uint64_t Posted = 0;         // notes posted in the run
    std::vector<uint8_t> Under;  // the row's NoteCells cells without a note
    std::vector<uint8_t> Taken;  // the row as another display found it before the main screen
};

NotesState& Notes();
void ResetNotes();

// Posts a note: it goes into the notes window's list and, once the row is free (no popup
// open, nothing else on the row), onto the row, which is cleared first. A text longer than
// the row is cut at a word there, and shown whole in the notes window.
void PostNote(std::string_view text, NoteKind kind = NoteKind::Info);
// The entry fields call this on every key: an Info note goes, an Alert stays.
void ClearPassingNote();
bool NoteShown();

// The main screen has just drawn the row's border: from now on notes are drawn on it, first
// whatever was posted before (the start's notices: the last one, or how many there were).
void NoteRowReady();
// The log window's frame was drawn again (it is, after every QSO): the note goes back on it.
void NoteRowRedrawn();
// Another display takes the row for a while (the dupe's earlier QSO): the row is cleared
// and notes wait; given back, the row shows the standing note, or nothing.
void TakeNoteRow();
void GiveNoteRowBack();
// Called when the last popup has closed: a note posted meanwhile is drawn now.
void ShowWaitingNote();

// The notes window: the last notes whole with their times, newest at the bottom; Up, Down,
// Page Up and Page Down scroll it, any other key closes it. Reading it ends a standing note.
void ShowNotesWindow();

}  // namespace dak
