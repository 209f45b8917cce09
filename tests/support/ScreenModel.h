// A terminal of our own for what dak draws on a pseudo-terminal: it takes the bytes the
// program writes (UTF-8 text, the cursor, erase, scroll and repeat controls curses sends to
// an xterm) and keeps the cells and the cursor they leave, so a test or a benchmark can
// read the screen an operator would see and tell when a frame has arrived whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dak::test {

class ScreenModel {
  public:
    explicit ScreenModel(int rows = 25, int columns = 80);

    // Any bytes; a sequence cut between two calls is carried over.
    void Feed(std::string_view bytes);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // Row `row` (1-based) as UTF-8, a wide glyph once for its two cells.
    std::string Row(int row) const;
    // Columns first..last (1-based cells) of a row, as Row shows them.
    std::string Cells(int row, int first, int last) const;
    // The whole screen, rows joined by '\n'.
    std::string Text() const;
    bool Shows(std::string_view utf8) const;
    int CursorRow() const { return row_ + 1; }  // 1-based
    int CursorColumn() const { return column_ + 1; }
    bool CursorShown() const { return cursorShown_; }
    // Called for every glyph as it is drawn (a benchmark's way to see a key's echo arrive).
    std::function<void(char32_t)> OnGlyph;

  private:
    // A cell holds its code point; the right half of a wide glyph holds Covered.
    static constexpr char32_t Covered = 0xFFFFFFFF;
    char32_t& At(int row, int column) {
        return cells_[static_cast<size_t>(row * columns_ + column)];
    }
    char32_t At(int row, int column) const {
        return cells_[static_cast<size_t>(row * columns_ + column)];
    }
    void Print(char32_t code);
    void LineFeed();
    void ScrollUp(int top, int bottom, int count);
    void ScrollDown(int top, int bottom, int count);
    void BlankRow(int row, int from, int to);
    void Control(unsigned char c);
    void Escape(unsigned char c);
    void Csi(unsigned char final);
    int Param(size_t i, int fallback) const;

    int rows_, columns_;
    std::vector<char32_t> cells_;
    int row_ = 0, column_ = 0;  // 0-based
    bool wrapPending_ = false;
    bool cursorShown_ = true;
    int top_ = 0, bottom_ = 0;  // the scroll region, 0-based and inclusive
    int savedRow_ = 0, savedColumn_ = 0;
    char32_t last_ = U' ';  // what a repeat control repeats

    enum class State { Text, Esc, EscSkip, Csi, Osc, OscEsc } state_ = State::Text;
    std::vector<int> params_;
    bool paramStarted_ = false;
    bool privateMarker_ = false;
    char32_t utf8Code_ = 0;
    int utf8Left_ = 0;
};

}  // namespace dak::test
