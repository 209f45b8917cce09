// Direct cell output, the text window, frames and saved areas over the VideoBuffer, and the
// keyboard waits that keep the display drawn and the idle handlers running.
#include "screen/Screen.h"

#include <algorithm>

#include "formats/SystemTexts.h"
#include "platform/Idle.h"
#include "platform/Services.h"

namespace dak {

namespace {
// DrawFrame picks these characters by position, so both tables must keep the order given at
// FrameChars.
constexpr FrameChars Frame437{0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC};
constexpr FrameChars FrameJapanese{0x01, 0x06, 0x02, 0x05, 0x05, 0x03, 0x06, 0x04};

// The cursor as PresentScreen last saw it. Column and Row 0 lie outside the 1-based range
// SyncCursor produces, so the first PresentScreen after a reset counts the cursor as moved.
struct Presented {
    int Column = 0, Row = 0;
    bool Shown = false;
};
Presented& LastPresented() {
    static Presented p;
    return p;
}

WindowState& Win() { return Screen().Window; }
int WinLeft() { return Win().Left + 1; }  // absolute, 1-based
int WinTop() { return Win().Top + 1; }

// Where the hardware cursor stands: the text window's cursor, in absolute cells.
void SyncCursor() {
    // Changes to the window's cursor reach the display only through this call. With Left 10 and
    // CursorColumn 5 the result is 11 + 5 - 1 = column 15.
    auto& v = Video();
    v.CursorColumn = std::clamp(WinLeft() + Win().CursorColumn - 1, 1, VideoBuffer::Columns);
    v.CursorRow = std::clamp(WinTop() + Win().CursorRow - 1, 1, VideoBuffer::Rows);
}

// Takes absolute 1-based cells and silently drops those off the screen. It marks nothing dirty, so
// the caller has to mark the cell or refresh before the change counts as one to present.
void SetCell(int column, int row, uint8_t attribute, uint8_t character) {
    if (column < 1 || column > VideoBuffer::Columns || row < 1 || row > VideoBuffer::Rows) return;
    int i = VideoBuffer::CellIndex(column, row) * 2;
    Video().Bytes[i] = character;
    Video().Bytes[i + 1] = attribute;
}

// A window's rows are not contiguous in the buffer, so each row is marked as a range of its own.
void MarkWindowDirty() {
    for (int r = Win().Top; r <= Win().Bottom; ++r)
        Video().MarkDirty(r * VideoBuffer::Columns + Win().Left, Win().Right - Win().Left + 1);
}

// Rows are copied from the top down, so each is read before it is overwritten. Cells left and
// right of the window stay as they are, and a one-row window is merely blanked.
void ScrollWindowUp() {
    auto& w = Win();
    int width = w.Right - w.Left + 1;
    auto& b = Video().Bytes;
    for (int r = w.Top; r < w.Bottom; ++r) {
        std::copy_n(&b[((r + 1) * 80 + w.Left) * 2], width * 2, &b[(r * 80 + w.Left) * 2]);
    }
    for (int c = w.Left; c <= w.Right; ++c) SetCell(c + 1, w.Bottom + 1, w.Attribute, ' ');
    MarkWindowDirty();
}

// Moves down one row and keeps the column; on the last row the text scrolls and the cursor stays.
// Callers that want a new line reset the column themselves.
void LineFeed() {
    auto& w = Win();
    if (w.CursorRow >= w.Bottom - w.Top + 1) {
        ScrollWindowUp();
    } else {
        ++w.CursorRow;
    }
}

// The lead-byte ranges of Shift JIS; the bytes 0xA0 to 0xDF between them stand alone.
bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
}  // namespace

ScreenState& Screen() {
    static ScreenState state;
    return state;
}

VideoBuffer& Video() { return Screen().Video; }

void ResetScreen() {
    auto& s = Screen();
    uint8_t frameColour = 4;
    // Assigning into the static object keeps references from Screen() and Video() valid. It has to
    // come first, since the calls below fill in the new state.
    s = ScreenState{};
    s.FrameColour = frameColour;
    InitVideo();
    InitFrameChars();
    LastPresented() = Presented{};
}

namespace {
// The terminal's message when it is too small for the screen, in the language set now.
void NameSizeNotice() {
    if (Platform().Screen)
        Platform().Screen->SetSizeNotice(SystemText(TextName::TerminalTooSmall),
                                         SystemText(TextName::TerminalTooSmall, Language::English));
}
}  // namespace

void InitVideo() {
    NameSizeNotice();
    auto& s = Screen();
    for (int i = 0; i < VideoBuffer::Cells; ++i) {
        s.Video.Bytes[i * 2] = ' ';
        s.Video.Bytes[i * 2 + 1] = DefaultAttribute;
    }
    s.Video.MarkAllDirty();
    s.SaveBuffer.assign(s.Video.Bytes.size(), 0);
    s.Window = WindowState{};
    SyncCursor();
}

bool CodePageIs437() { return Platform().CodePage == 437; }

void UseLanguageOnScreen() {
    if (Platform().Screen) Platform().Screen->SetSingleByteCells(Texts().Lang == Language::English);
    NameSizeNotice();
}

void InitFrameChars() {
    const FrameChars& chars = CodePageIs437() ? Frame437 : FrameJapanese;
    Screen().ActiveFrame = chars;
    Screen().InactiveFrame = chars;
}

// Cells are counted straight through the buffer, so text passing column 80 continues on the next
// row: "ABCD" at column 79 of row 1 puts C and D in columns 1 and 2 of row 2. Nothing is marked
// dirty; the caller refreshes.
void WriteAtQuiet(int column, int row, uint8_t attribute, std::string_view text) {
    int cell = VideoBuffer::CellIndex(column, row);
    for (unsigned char c : text) {
        if (cell < 0 || cell >= VideoBuffer::Cells) break;  // nothing past the last cell
        Video().Bytes[cell * 2] = c;
        Video().Bytes[cell * 2 + 1] = attribute;
        ++cell;
    }
}

void WriteAt(int column, int row, uint8_t attribute, std::string_view text) {
    if (text.empty()) return;
    WriteAtQuiet(column, row, attribute, text);
    Video().MarkDirty(VideoBuffer::CellIndex(column, row), static_cast<int>(text.size()));
}

void PutCell(int column, int row, uint8_t attribute, uint8_t character) {
    SetCell(column, row, attribute, character);
}

void PutCellShown(int column, int row, uint8_t attribute, uint8_t character) {
    SetCell(column, row, attribute, character);
    Video().MarkDirty(VideoBuffer::CellIndex(column, row), 1);
}

void RefreshScreen() { Video().MarkAllDirty(); }

// Uses DefaultAttribute whatever the window's attribute is. The window keeps its bounds and
// attribute; only its cursor goes home.
void ClearScreen() {
    for (int i = 0; i < VideoBuffer::Cells; ++i) {
        Video().Bytes[i * 2] = ' ';
        Video().Bytes[i * 2 + 1] = DefaultAttribute;
    }
    // Text written after a clear starts at the top, as it does after clearing the window.
    Win().CursorColumn = 1;
    Win().CursorRow = 1;
    SyncCursor();
    RefreshScreen();
}

// A second save overwrites the first, so saves cannot be nested. Window and cursor are not
// included; SaveWindowState covers those.
void SaveScreen() { Screen().SaveBuffer.assign(Video().Bytes.begin(), Video().Bytes.end()); }

void RestoreScreen() {
    auto& saved = Screen().SaveBuffer;
    if (saved.size() == Video().Bytes.size())
        std::copy(saved.begin(), saved.end(), Video().Bytes.begin());
    RefreshScreen();
}

// A row is 80 cells of two bytes, 160 in all. There is one row buffer, so the next SaveRow
// replaces its contents, whichever row it is given.
void SaveRow(int row) {
    if (row < 1 || row > VideoBuffer::Rows) return;
    std::copy_n(&Video().Bytes[(row - 1) * 160], 160, Screen().RowBuffer.begin());
}

void RestoreRow(int row) {
    if (row < 1 || row > VideoBuffer::Rows) return;
    std::copy_n(Screen().RowBuffer.begin(), 160, &Video().Bytes[(row - 1) * 160]);
    RefreshScreen();
}

void SetTextWindow(int left, int top, int right, int bottom) {
    // A rectangle that does not fit is ignored as a whole and the old window stays, cursor
    // included.
    if (left < 1 || left > right || right > 80 || top < 1 || top > bottom || bottom > 25) return;
    auto& w = Win();
    // Arguments are 1-based but the fields are 0-based: 2, 2, 79, 24 is stored as 1, 1, 78, 23.
    // The attribute carries over to the new window.
    w.Left = static_cast<uint8_t>(left - 1);
    w.Top = static_cast<uint8_t>(top - 1);
    w.Right = static_cast<uint8_t>(right - 1);
    w.Bottom = static_cast<uint8_t>(bottom - 1);
    w.CursorColumn = 1;
    w.CursorRow = 1;
    SyncCursor();
}

int WindowWidth() { return Win().Right - Win().Left + 1; }
int WindowHeight() { return Win().Bottom - Win().Top + 1; }

void ClearTextWindow() {
    auto& w = Win();
    for (int r = w.Top; r <= w.Bottom; ++r)
        for (int c = w.Left; c <= w.Right; ++c) SetCell(c + 1, r + 1, w.Attribute, ' ');
    MarkWindowDirty();
    w.CursorColumn = 1;
    w.CursorRow = 1;
    SyncCursor();
}

void ClearToLineEnd() {
    auto& w = Win();
    // A 0-based Top plus a 1-based CursorRow gives the absolute 1-based row. With Left 10, Right
    // 29 and CursorColumn 5, columns 15 to 30 are blanked; the cursor does not move.
    int row = w.Top + w.CursorRow;
    for (int c = WinLeft() + w.CursorColumn - 1; c <= w.Right + 1; ++c)
        SetCell(c, row, w.Attribute, ' ');
    Video().MarkDirty(VideoBuffer::CellIndex(WinLeft(), row), WindowWidth());
}

// Moves the rows below the cursor up by one and blanks the bottom row. On the last row there is
// nothing to move, so that row is only blanked. The cursor stays where it is.
void DeleteWindowLine() {
    auto& w = Win();
    int width = WindowWidth();
    auto& b = Video().Bytes;
    int first = w.Top + w.CursorRow - 1;  // 0-based screen row
    for (int r = first; r < w.Bottom; ++r)
        std::copy_n(&b[((r + 1) * 80 + w.Left) * 2], width * 2, &b[(r * 80 + w.Left) * 2]);
    for (int c = w.Left; c <= w.Right; ++c) SetCell(c + 1, w.Bottom + 1, w.Attribute, ' ');
    MarkWindowDirty();
}

void InsertWindowLine() {
    auto& w = Win();
    int width = WindowWidth();
    auto& b = Video().Bytes;
    int first = w.Top + w.CursorRow - 1;
    // Works from the bottom up, the reverse of a deletion; going down would copy the cursor's row
    // over all the rows below it. The old bottom row is lost.
    for (int r = w.Bottom; r > first; --r)
        std::copy_n(&b[((r - 1) * 80 + w.Left) * 2], width * 2, &b[(r * 80 + w.Left) * 2]);
    for (int c = w.Left; c <= w.Right; ++c) SetCell(c + 1, first + 1, w.Attribute, ' ');
    MarkWindowDirty();
}

// A position outside the window is dropped, not clamped, so the cursor keeps its old place.
void MoveCursor(int column, int row) {
    // The cursor stays inside the window, as the text-window services keep it.
    if (column < 1 || row < 1 || column > WindowWidth() || row > WindowHeight()) return;
    Win().CursorColumn = static_cast<uint8_t>(column);
    Win().CursorRow = static_cast<uint8_t>(row);
    SyncCursor();
}

int CursorColumn() { return Win().CursorColumn; }
int CursorRow() { return Win().CursorRow; }

// Writes at the window's cursor in the window's attribute, wrapping and scrolling inside the
// window. Bell, backspace, line feed and carriage return act as controls and draw nothing. The
// hardware cursor is synced once, after the whole text.
void WriteText(std::string_view text) {
    auto& w = Win();
    int width = WindowWidth();
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        switch (c) {
            case 0x07:
                // The count alone is enough to make PresentScreen present, even when no cell has
                // changed.
                ++Video().PendingBells;
                continue;
            case 0x08:
                // Moves back without erasing, and stops at the window's left edge.
                if (w.CursorColumn > 1) --w.CursorColumn;
                continue;
            case 0x0A:
                LineFeed();
                continue;
            case 0x0D:
                w.CursorColumn = 1;
                continue;
            default:
                break;
        }
        // A double-byte character is never split over two rows.
        bool pair = IsLeadByte(c) && i + 1 < text.size() && Platform().CodePage != 437;
        // In a window 10 wide with the cursor at column 10, the pair goes to columns 1 and 2 of
        // the next row and column 10 keeps its old content. A window one column wide cannot hold a
        // pair in any row, so wrapping first would gain nothing.
        if (pair && w.CursorColumn == width && width > 1) {
            w.CursorColumn = 1;
            LineFeed();
        }
        int count = pair ? 2 : 1;
        for (int k = 0; k < count; ++k) {
            int col = WinLeft() + w.CursorColumn - 1;
            int row = WinTop() + w.CursorRow - 1;
            SetCell(col, row, w.Attribute, static_cast<uint8_t>(text[i + k]));
            Video().MarkDirty(VideoBuffer::CellIndex(col, row), 1);
            // The wrap happens as soon as the last column is filled, not at the next character.
            // Writing into the window's bottom right cell therefore scrolls it at once.
            if (w.CursorColumn >= width) {
                w.CursorColumn = 1;
                LineFeed();
            } else {
                ++w.CursorColumn;
            }
        }
        // The trail byte is already drawn; skipping it keeps it from being taken for a lead byte,
        // whose values it can share.
        if (pair) ++i;
    }
    SyncCursor();
}

void WriteLine(std::string_view text) {
    WriteText(text);
    WriteText("\r\n");
}

void SetForeground(int colour) {
    // Colours from 16 up set the blink bit: 20 becomes 0x84, colour 4 blinking. A colour from 0 to
    // 15 clears the bit, because the mask below keeps the background alone.
    int c = colour < 16 ? colour : ((colour & 0x0F) | 0x80);
    Win().Attribute = static_cast<uint8_t>((Win().Attribute & 0x70) | c);
}

void SetBackground(int colour) {
    // Only three bits hold the background, so 12 gives 4; blink and foreground are kept.
    Win().Attribute = static_cast<uint8_t>((Win().Attribute & 0x8F) | ((colour & 7) << 4));
}

void WriteCentered(std::string_view text) {
    // Text of 11 bytes in a window of 80 starts at 69 / 2 + 1 = 35. Text wider than the window
    // starts at column 1 and wraps.
    int column = (WindowWidth() - static_cast<int>(text.size())) / 2 + 1;
    MoveCursor(std::max(column, 1), CursorRow());
    WriteText(text);
}

uint8_t TextAttribute() { return Win().Attribute; }
void SetTextAttribute(uint8_t attribute) { Win().Attribute = attribute; }

// Adding the 0-based window edge to a 1-based position gives the absolute cell. Text is not
// clipped at the window's right edge, so the caller keeps it short enough; it also has to refresh.
void WriteInWindow(int column, int row, std::string_view text, uint8_t attribute) {
    WriteAtQuiet(Win().Left + column, Win().Top + row, attribute, text);
}

void FillInWindow(int column, int row, int count, uint8_t character, uint8_t attribute) {
    // A count of zero or less draws nothing, which DrawFrame relies on for windows narrower than
    // three columns.
    for (int i = 0; i < count; ++i)
        PutCell(Win().Left + column + i, Win().Top + row, attribute, character);
}

size_t WindowAreaSize() { return static_cast<size_t>(WindowWidth() * WindowHeight() * 2); }

// Resizes the caller's buffer and fills it row by row, character before attribute.
// RestoreWindowArea reads in the same order, so the window must have the same size again by then.
void SaveWindowArea(std::vector<uint8_t>& buffer) {
    auto& w = Win();
    buffer.resize(WindowAreaSize());
    size_t k = 0;
    for (int r = w.Top; r <= w.Bottom; ++r)
        for (int c = w.Left; c <= w.Right; ++c) {
            buffer[k++] = Video().Bytes[(r * 80 + c) * 2];
            buffer[k++] = Video().Bytes[(r * 80 + c) * 2 + 1];
        }
}

void RestoreWindowArea(const std::vector<uint8_t>& buffer) {
    auto& w = Win();
    size_t k = 0;
    for (int r = w.Top; r <= w.Bottom; ++r)
        for (int c = w.Left; c <= w.Right; ++c) {
            // This leaves only the inner loop, but k no longer grows, so the later rows stop at
            // their first cell too. A short buffer restores just the cells it holds.
            if (k + 2 > buffer.size()) break;
            Video().Bytes[(r * 80 + c) * 2] = buffer[k++];
            Video().Bytes[(r * 80 + c) * 2 + 1] = buffer[k++];
        }
    RefreshScreen();
}

void SaveWindowState(WindowState& state) { state = Win(); }

// The cursor must be set after the window, because SetTextWindow sends it home.
void RestoreWindowState(const WindowState& state) {
    SetTextWindow(state.Left + 1, state.Top + 1, state.Right + 1, state.Bottom + 1);
    MoveCursor(state.CursorColumn, state.CursorRow);
    Win().Attribute = state.Attribute;
}

// Draws on the outermost cells of the current window, then shrinks the window to the inside, so
// later text cannot overwrite the frame. UndoFrameShrink reverses the shrinking.
void DrawFrame(std::string_view title, const FrameChars& chars, uint8_t titleAttribute,
               uint8_t frameAttribute) {
    int w = WindowWidth();
    int h = WindowHeight();
    if (title.size() > 63) title = title.substr(0, 63);
    FillInWindow(1, 1, 1, chars[0], frameAttribute);
    FillInWindow(2, 1, w - 2, chars[1], frameAttribute);
    FillInWindow(w, 1, 1, chars[2], frameAttribute);
    if (static_cast<int>(title.size()) > w - 2)
        title = title.substr(0, static_cast<size_t>(std::max(w - 2, 0)));
    // In a window 20 wide a title of 4 bytes starts at 16 / 2 + 1 = 9, over the top edge already
    // drawn.
    if (!title.empty())
        WriteInWindow((w - static_cast<int>(title.size())) / 2 + 1, 1, title, titleAttribute);
    for (int row = 2; row <= h - 1; ++row) {
        FillInWindow(1, row, 1, chars[3], frameAttribute);
        FillInWindow(w, row, 1, chars[4], frameAttribute);
    }
    FillInWindow(1, h, 1, chars[5], frameAttribute);
    FillInWindow(2, h, w - 2, chars[6], frameAttribute);
    FillInWindow(w, h, 1, chars[7], frameAttribute);
    auto& win = Win();
    // The fields are 0-based, so Left + 2 is one column further in and Right one column less: 1 to
    // 80 becomes 2 to 79. A window under three columns or rows has no inside and keeps its size.
    SetTextWindow(win.Left + 2, win.Top + 2, win.Right, win.Bottom);
    RefreshScreen();
}

void UndoFrameShrink() {
    auto& w = Win();
    // Widens by one cell on each side: 2 to 79 is held as 1 and 78, giving 1 to 80. The cursor
    // goes home.
    SetTextWindow(w.Left, w.Top, w.Right + 2, w.Bottom + 2);
}

void HideCursor() { Video().CursorShown = false; }
void ShowCursor() { Video().CursorShown = true; }

// The edit-mode highlight only ever changes the text window's attribute: on picks the
// highlight's blink-or-black base from the current intensity bit; off leaves it alone.
void MarkAttribute(bool on) {
    if (!on) return;
    // The whole byte is replaced, colours included: 0x0F becomes 0x80 and 0x07 becomes 0x00.
    Win().Attribute = (Win().Attribute & 0x08) ? 0x80 : 0x00;
}

namespace {
uint64_t NowMs() { return Platform().Time ? Platform().Time->MonotonicMs() : 0; }

bool AnythingToPresent() {
    auto& v = Video();
    auto& last = LastPresented();
    bool cursorMoved =
        last.Column != v.CursorColumn || last.Row != v.CursorRow || last.Shown != v.CursorShown;
    return v.AnyDirty || cursorMoved || v.PendingBells != 0;
}
}  // namespace

void PresentScreen() {
    if (!AnythingToPresent()) return;
    auto& v = Video();
    if (Platform().Screen) Platform().Screen->Present(v);
    LastPresented() = {v.CursorColumn, v.CursorRow, v.CursorShown};
    FrameShown(NowMs());
}

void PresentFrame() {
    if (AnythingToPresent() && FrameDue(NowMs())) PresentScreen();
}

bool KeyReady() { return Platform().Keys && Platform().Keys->KeyReady(); }

namespace {
// Blocks until a key may be ready, another thread woke the foreground, a timed task is due
// or maxMs passed (negative: no limit of its own).
void WaitForWork(int maxMs) {
    if (!Platform().Keys) return;
    int limit = ForegroundWaitLimitMs(Platform().Time ? Platform().Time->MonotonicMs() : 0);
    if (maxMs >= 0 && (limit < 0 || maxMs < limit)) limit = maxMs;
    Platform().Keys->WaitForInput(limit);
}

// Every key the program reads comes through here, so the frame after it goes out at once.
KeyCode TakeKey() {
    NoteKeyTaken();
    return Platform().Keys->ReadKey();
}
}  // namespace

KeyCode ReadKeyCode() {
    while (!KeyReady()) {
        PresentFrame();
        WaitForWork(-1);
    }
    return TakeKey();
}

bool IdleKeyReady() {
    RunIdleHandlers();
    PresentFrame();
    return KeyReady();
}

void IdleWait(int ms) {
    PresentFrame();
    WaitForWork(ms);
}

bool ShiftPressed() { return Platform().Keys && Platform().Keys->ShiftPressed(); }
bool CapsLockOn() { return Platform().Keys && Platform().Keys->CapsLockOn(); }

KeyCode WaitKey() {
    for (;;) {
        if (KeyReady()) return TakeKey();
        bool worked = RunIdleHandlers();
        PresentFrame();
        if (!worked) WaitForWork(-1);
    }
}

bool WaitKeyFor(int ms) {
    Clock* clock = Platform().Time;
    if (!clock || !Platform().Keys) return false;
    uint64_t end = clock->MonotonicMs() + static_cast<uint64_t>(std::max(ms, 0));
    for (;;) {
        if (KeyReady()) {
            TakeKey();
            return true;
        }
        bool worked = RunIdleHandlers();
        PresentFrame();
        uint64_t now = clock->MonotonicMs();
        if (now >= end) return false;
        if (!worked) WaitForWork(static_cast<int>(end - now));
    }
}

void Delay(int ms) {
    PresentScreen();
    Clock* clock = Platform().Time;
    if (!clock) return;
    uint64_t end = clock->MonotonicMs() + static_cast<uint64_t>(std::max(ms, 0));
    for (;;) {
        uint64_t now = clock->MonotonicMs();
        if (now >= end) break;
        RunIdleHandlers();
        PresentFrame();
        clock->SleepMs(static_cast<int>(std::min<uint64_t>(end - now, 5)));
    }
}

}  // namespace dak
