// Drawing the VideoBuffer: dirty rows are decoded by code page and only the glyphs that
// differ from what the terminal shows are sent; PC attributes become curses colour pairs.
#include <sys/ioctl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/CellText.h"
#include "platform/linux/Cp932Glyph.h"
#include "platform/linux/TerminalBackend.h"
#include "platform/linux/TerminalColours.h"

namespace dak {
namespace {

// Without a UTF-8 locale the terminal gets ASCII stand-ins for every other glyph.
wchar_t AsciiStandIn(char32_t code) {
    if (code < 0x80) return static_cast<wchar_t>(code);
    if (code == U'\u2500' || code == U'\u2550') return L'-';
    if (code == U'\u2502' || code == U'\u2551') return L'|';
    // The four straight lines are tested above because they also lie in this range: U+2500 gives
    // '-', while a corner such as U+250C falls through to here and gives '+'.
    if (code >= U'\u2500' && code <= U'\u257F') return L'+';
    return L'?';
}

bool RowDirty(const VideoBuffer& video, int row) {
    int first = VideoBuffer::CellIndex(1, row);
    for (int i = first; i < first + VideoBuffer::Columns; ++i) {
        if (video.Dirty[i]) return true;
    }
    return false;
}

}  // namespace

TerminalBackend& Backend() {
    static TerminalBackend backend;
    return backend;
}

// The backend object outlives a session, so everything left from an earlier one is reset here.
// Curses must already be running. With last_ null, CheckSize can only blank the screen or show the
// size message; shownValid_ stays false, so the first Present draws every cell.
void TerminalBackend::Begin(int fd, int wakeFd, int codePage, bool utf8, bool localeUtf8) {
    fd_ = fd;
    wakeFd_ = wakeFd;
    codePage_ = codePage == 437 ? 437 : 932;
    utf8_ = utf8;
    localeUtf8_ = localeUtf8;
    singleByte_ = false;
    small_ = false;
    shownValid_ = false;
    cursorState_ = -1;
    last_ = nullptr;
    keys_.Reset();
    lastShift_ = false;
    lastPumpMs_ = 0;
    SetUpColours();
    // Needs the tables SetUpColours has just filled, and must precede werase, which fills the
    // window with this background.
    wbkgdset(stdscr, ' ' | attrs_[0x0F] | static_cast<attr_t>(COLOR_PAIR(pairs_[0x0F])));
    werase(stdscr);
    CheckSize();
    wrefresh(stdscr);
}

// With fd_ at -1 a later Present discards its work and Pump returns at once. Dropping last_ keeps
// a later CheckSize from drawing a buffer that may be gone by then.
void TerminalBackend::End() {
    fd_ = -1;
    wakeFd_ = -1;
    last_ = nullptr;
    keys_.Reset();
}

void TerminalBackend::SetUpColours() {
    bool colours = has_colors() && start_color() == OK;
    ColourMode mode = ChooseColourMode(colours, colours ? COLORS : 0, colours ? COLOR_PAIRS : 0);
    for (int a = 0; a < 256; ++a) {
        CellColours c = ColoursFor(static_cast<uint8_t>(a), mode);
        // Attributes that differ only in blink set the same pair again with the same colours.
        // Example: 0x1E with sixteen colours gives pair 1 + 1*16 + 14 = 31, foreground 11 on
        // background 4; with eight it gives pair 1*8 + 6 = 14, foreground 3 in bold.
        if (c.Pair != 0) init_pair(c.Pair, c.Foreground, c.Background);
        attr_t attr = A_NORMAL;
        if (c.Blink) attr |= A_BLINK;
        if (c.Bold) attr |= A_BOLD;
        if (c.Reverse) attr |= A_REVERSE;
        if (c.Invisible) attr |= A_INVIS;
        attrs_[a] = attr;
        pairs_[a] = c.Pair;
    }
}

void TerminalBackend::SetSingleByteCells(bool on) {
    if (on == singleByte_) return;
    singleByte_ = on;
    shownValid_ = false;  // every cell again, in the new form
}

void TerminalBackend::PutGlyph(int row0, int col0, char32_t code, uint8_t attr) {
    // Single-byte cells in a locale other than UTF-8: what the user's terminal surely shows.
    bool unicode = utf8_ && !(singleByte_ && !localeUtf8_);
    wchar_t text[2] = {unicode ? static_cast<wchar_t>(code) : AsciiStandIn(code), 0};
    cchar_t cell;
    setcchar(&cell, text, attrs_[attr], pairs_[attr], nullptr);
    mvwadd_wch(stdscr, row0, col0, &cell);
}

void TerminalBackend::DrawRow(const VideoBuffer& video, int row, bool force) {
    constexpr int columns = VideoBuffer::Columns;
    int first = VideoBuffer::CellIndex(1, row);
    std::array<uint8_t, columns> chars;
    // Bytes alternates character and attribute: cell 5 has its character at byte 10 and its
    // attribute at byte 11. The whole row is decoded even for one dirty cell, since a glyph can
    // span two cells.
    for (int c = 0; c < columns; ++c) chars[c] = video.Bytes[(first + c) * 2];
    std::array<CellGlyph, columns> glyphs;
    DecodeRow(chars, codePage_, Cp932PairGlyph, glyphs, singleByte_);
    for (int c = 0; c < columns; ++c) {
        Shown now{glyphs[c].Code, glyphs[c].Width, video.Bytes[(first + c) * 2 + 1]};
        Shown& was = shown_[first + c];
        if (now.Width == 0) {  // covered by the wide glyph to its left
            // Recorded but not sent, as output here would overwrite the wide glyph. When a narrow
            // glyph later takes this cell, the width differs from 0 and the cell is drawn.
            was = now;
            continue;
        }
        if (!force && was == now) continue;
        PutGlyph(row - 1, c, now.Code, now.Attr);
        was = now;
    }
}

void TerminalBackend::DrawAll(const VideoBuffer& video) {
    for (int row = 1; row <= VideoBuffer::Rows; ++row) DrawRow(video, row, true);
    shownValid_ = true;
    // Comes after the rows because adding a glyph moves the curses cursor.
    PlaceCursor(video);
}

void TerminalBackend::PlaceCursor(const VideoBuffer& video) {
    int want = video.CursorShown ? 1 : 0;
    // Begin sets cursorState_ to -1, which matches neither value, so the first call sets the
    // visibility.
    if (want != cursorState_) {
        curs_set(want);
        cursorState_ = want;
    }
    int row = std::clamp(video.CursorRow, 1, VideoBuffer::Rows);
    int column = std::clamp(video.CursorColumn, 1, VideoBuffer::Columns);
    wmove(stdscr, row - 1, column - 1);
}

void TerminalBackend::Present(VideoBuffer& video) {
    if (fd_ < 0) {  // the terminal was given back: drawing is over, nothing may pile up
        video.PendingBells = 0;
        video.ClearDirty();
        return;
    }
    last_ = &video;
    // last_ is set first so that a resize found here redraws from this buffer.
    if (TakeResize()) CheckSize();
    if (!small_) {
        bool force = !shownValid_;
        for (int row = 1; row <= VideoBuffer::Rows; ++row) {
            if (force || RowDirty(video, row)) DrawRow(video, row, force);
        }
        shownValid_ = true;
        PlaceCursor(video);
    }
    // A burst of bells is one bell on a terminal; a few are kept so repeats stay audible.
    for (int i = 0; i < std::min(video.PendingBells, 3); ++i) beep();
    video.PendingBells = 0;
    // Cleared even while the terminal is too small and nothing was drawn: shownValid_ is false
    // then, so the return to a usable size redraws every cell without the flags.
    video.ClearDirty();
    wrefresh(stdscr);
}

void TerminalBackend::SetSizeNotice(std::string_view text, std::string_view ascii) {
    sizeNotice_ = text;
    sizeNoticeAscii_ = ascii;
    if (fd_ >= 0 && small_) {
        CheckSize();
        wrefresh(stdscr);
    }
}

void TerminalBackend::ShowSizeMessage(int rows, int cols) {
    // Japanese needs a terminal that takes UTF-8; any other gets the ASCII form.
    bool ascii = std::all_of(sizeNotice_.begin(), sizeNotice_.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string text = utf8_ || ascii ? sizeNotice_ : sizeNoticeAscii_;
    for (auto [mark, value] : {std::pair{"%1", cols}, std::pair{"%2", rows}})
        if (size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, 2, std::to_string(value));
    werase(stdscr);
    clearok(curscr, TRUE);  // the whole terminal, whatever the shrink left on it
    curs_set(0);
    cursorState_ = 0;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    std::vector<CellGlyph> glyphs(bytes.size());
    DecodeRow(bytes, 932, Cp932PairGlyph, glyphs);
    // Line after line from the top left, a wide glyph never split at the right edge.
    int width = std::max(cols, 1), line = 0, column = 0;
    for (const CellGlyph& g : glyphs) {
        if (g.Width == 0) continue;
        if (column + g.Width > width) {
            ++line;
            column = 0;
        }
        if (line >= rows) break;
        PutGlyph(line, column, g.Code, 0x0F);
        column += g.Width;
    }
}

// Changes only the curses window; the caller must follow with wrefresh.
void TerminalBackend::CheckSize() {
    int rows = LINES, cols = COLS;
    struct winsize ws {};
    if (fd_ >= 0 && ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        cols = ws.ws_col;
    }
    // Kept in a variable because resize_term updates LINES and COLS, after which the comparison
    // would find no change.
    bool changed = rows != LINES || cols != COLS;
    if (changed) resize_term(rows, cols);
    if (rows < VideoBuffer::Rows || cols < VideoBuffer::Columns) {
        small_ = true;
        shownValid_ = false;
        ShowSizeMessage(rows, cols);
        return;
    }
    if (small_ || changed || !shownValid_) {
        small_ = false;
        shownValid_ = false;
        werase(stdscr);
        clearok(curscr, TRUE);
        if (last_) DrawAll(*last_);
    }
}

}  // namespace dak
