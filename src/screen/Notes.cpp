// The bottom row keeps the cells of the border under it, so every note starts on a clean
// row; a note posted while a popup covers the screen or another display holds the row waits
// and is drawn when they are gone, so no fragment of one note is left beside another.
#include "screen/Notes.h"

#include <algorithm>

#include "formats/SystemTexts.h"
#include "platform/KeyTranslator.h"
#include "platform/Services.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
constexpr uint8_t InfoAttribute = 14;
constexpr uint8_t AlertAttribute = 12;
constexpr size_t TimeCells = 9;  // "hh:mm:ss "

uint8_t* RowCells() {
    return &Video().Bytes[static_cast<size_t>((NoteRow - 1) * VideoBuffer::Columns +
                                              (NoteColumn - 1)) *
                          2];
}

std::string TimeNow() {
    Clock* clock = Platform().Time;
    if (!clock) return "--:--:--";
    CivilTime t = clock->UtcNow();
    return ZeroPadded(t.Hour, 2) + ":" + ZeroPadded(t.Minute, 2) + ":" + ZeroPadded(t.Second, 2);
}

bool RowFree() {
    const auto& n = Notes();
    return n.RowReady && n.RowTaken == 0 && PopupDepth() == 0;
}

void ClearRow() {
    auto& n = Notes();
    if (n.Under.size() == NoteCells * 2) std::copy(n.Under.begin(), n.Under.end(), RowCells());
    Video().MarkDirty(VideoBuffer::CellIndex(NoteColumn, NoteRow), static_cast<int>(NoteCells));
    n.Drawn = false;
}

void DrawCurrent() {
    auto& n = Notes();
    ClearRow();
    if (!n.Current || n.Recent.empty()) return;
    const Note& note = n.Recent.back();
    WriteAt(NoteColumn, NoteRow, note.Kind == NoteKind::Alert ? AlertAttribute : InfoAttribute,
            CutAtWord(note.Text, NoteCells));
    n.Drawn = true;
}

void Remember(std::string_view text, NoteKind kind) {
    auto& n = Notes();
    n.Recent.push_back({TimeNow(), std::string(text), kind});
    while (n.Recent.size() > NotesKept) n.Recent.pop_front();
    n.Current = true;
    ++n.Posted;
}
}  // namespace

NotesState& Notes() {
    static NotesState state;
    return state;
}

void ResetNotes() { Notes() = NotesState{}; }

void PostNote(std::string_view text, NoteKind kind) {
    auto& n = Notes();
    Remember(text, kind);
    if (!n.RowReady) ++n.BeforeReady;
    if (RowFree()) {
        DrawCurrent();
        RefreshScreen();
    } else {
        n.Drawn = false;
    }
}

void ClearPassingNote() {
    auto& n = Notes();
    if (!n.Current || n.Recent.empty() || n.Recent.back().Kind != NoteKind::Info) return;
    n.Current = false;
    if (n.Drawn && RowFree()) {
        ClearRow();
        RefreshScreen();
    }
}

bool NoteShown() { return Notes().Drawn; }

void NoteRowReady() {
    auto& n = Notes();
    n.Under.assign(RowCells(), RowCells() + NoteCells * 2);
    n.RowReady = true;
    // The start's notices stood one a line on the start-up screen; the row says how many,
    // or shows the one there was.
    if (n.BeforeReady > 1) {
        size_t count = n.BeforeReady;
        n.BeforeReady = 0;
        Remember(FilledText(TextName::NotesAtStart, {std::to_string(count)}), NoteKind::Alert);
    }
    n.BeforeReady = 0;
    if (RowFree()) DrawCurrent();
}

void NoteRowRedrawn() {
    auto& n = Notes();
    if (!n.RowReady || n.RowTaken > 0) return;
    // Under a popup the cells may be the popup's: the border kept from before stays.
    if (PopupDepth() == 0) n.Under.assign(RowCells(), RowCells() + NoteCells * 2);
    n.Drawn = false;
    if (n.Current && RowFree()) DrawCurrent();
}

void TakeNoteRow() {
    auto& n = Notes();
    if (n.RowTaken++ > 0) return;
    if (n.RowReady) {
        ClearRow();
    } else {
        // Before the main screen the row is nobody's border: it is put back as it was.
        n.Taken.assign(RowCells(), RowCells() + NoteCells * 2);
    }
}

void GiveNoteRowBack() {
    auto& n = Notes();
    if (n.RowTaken == 0 || --n.RowTaken > 0) return;
    if (!n.RowReady) {
        if (n.Taken.size() == NoteCells * 2) std::copy(n.Taken.begin(), n.Taken.end(), RowCells());
        Video().MarkDirty(VideoBuffer::CellIndex(NoteColumn, NoteRow), static_cast<int>(NoteCells));
        RefreshScreen();
        return;
    }
    if (PopupDepth() > 0) return;
    // What was shown before the row was taken is one message; after it, only a note that
    // still stands (an Alert, or one posted meanwhile) comes back.
    if (n.Current && !n.Recent.empty() && n.Recent.back().Kind == NoteKind::Info) n.Current = false;
    DrawCurrent();
    RefreshScreen();
}

void ShowWaitingNote() {
    auto& n = Notes();
    if (n.Current && !n.Drawn && RowFree()) {
        DrawCurrent();
        RefreshScreen();
    }
}

namespace {
// Every note as the window's lines: the time, then the text broken at words.
std::vector<std::string> WindowLines(size_t width) {
    std::vector<std::string> lines;
    for (const Note& note : Notes().Recent) {
        std::vector<std::string> parts = WrapAtWord(note.Text, width - TimeCells);
        if (parts.empty()) parts.emplace_back();
        for (size_t i = 0; i < parts.size(); ++i)
            lines.push_back((i == 0 ? note.Time + " " : std::string(TimeCells, ' ')) + parts[i]);
    }
    if (lines.empty()) lines.push_back(SystemText(TextName::NotesNone));
    return lines;
}
}  // namespace

void ShowNotesWindow() {
    constexpr int Left = 2, Top = 3, Right = 79, Bottom = 23;
    constexpr size_t Width = Right - Left - 1;
    constexpr size_t Height = Bottom - Top - 1;
    HideCursor();
    MarkAttribute(false);
    OpenPopup(Left, Top, Right, Bottom, SystemText(TextName::NotesTitle), 4, 4);
    const std::string& keys = SystemText(TextName::NotesKeys);
    WriteAt(Right - 1 - static_cast<int>(keys.size()), Bottom, 14, keys);
    std::vector<std::string> lines = WindowLines(Width);
    uint64_t posted = Notes().Posted;
    size_t last = lines.size() > Height ? lines.size() - Height : 0;  // the top line, at most
    size_t top = last;
    for (;;) {
        ClearTextWindow();
        for (size_t i = 0; i < Height && top + i < lines.size(); ++i)
            WriteAt(Left + 1, Top + 1 + static_cast<int>(i), 7, lines[top + i]);
        KeyCode key = WaitKey();
        if (key == Key::Up || key == Key::KeypadUp) {
            top = top > 0 ? top - 1 : 0;
        } else if (key == Key::Down || key == Key::KeypadDown) {
            top = std::min(top + 1, last);
        } else if (key == Key::PageUp || key == 0x4900) {
            top = top > Height ? top - Height : 0;
        } else if (key == Key::PageDown || key == 0x5100) {
            top = std::min(top + Height, last);
        } else {
            break;
        }
    }
    // Read whole, a standing note has said what it had to say; one posted while the window
    // was open has not been read yet.
    auto& n = Notes();
    if (n.Posted == posted) n.Current = false;
    ClosePopup();
    if (!n.Current && n.Drawn && RowFree()) {
        ClearRow();
        RefreshScreen();
    }
    if (Screen().EditMode) MarkAttribute(true);
    ShowCursor();
}

}  // namespace dak
