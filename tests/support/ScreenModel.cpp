// The screen model's parser: bytes in, cells and cursor out. Glyph widths come from the C
// library (wcwidth) as curses takes them, so the caller runs in a UTF-8 character type.
#include "support/ScreenModel.h"

#include <algorithm>
#include <cwchar>

namespace dak::test {

namespace {
constexpr size_t MaxParams = 16;
constexpr int MaxParamValue = 9999;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

ScreenModel::ScreenModel(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 2)),
      cells_(static_cast<size_t>(rows_ * columns_), U' '),
      bottom_(rows_ - 1) {}

std::string ScreenModel::Cells(int row, int first, int last) const {
    std::string out;
    if (row < 1 || row > rows_) return out;
    first = std::max(first, 1);
    last = std::min(last, columns_);
    for (int c = first - 1; c < last; ++c) {
        char32_t code = At(row - 1, c);
        if (code != Covered) AppendUtf8(out, code);
    }
    return out;
}

std::string ScreenModel::Row(int row) const { return Cells(row, 1, columns_); }

std::string ScreenModel::Text() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r) {
        if (r > 1) out += '\n';
        out += Row(r);
    }
    return out;
}

bool ScreenModel::Shows(std::string_view utf8) const {
    for (int r = 1; r <= rows_; ++r) {
        if (Row(r).find(utf8) != std::string::npos) return true;
    }
    return false;
}

void ScreenModel::BlankRow(int row, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, columns_ - 1);
    for (int c = from; c <= to; ++c) At(row, c) = U' ';
    // Half a wide glyph left at either edge is blank too, as a terminal shows it.
    if (from > 0 && from <= to && At(row, from - 1) != Covered && from < columns_ &&
        wcwidth(static_cast<wchar_t>(At(row, from - 1))) == 2)
        At(row, from - 1) = U' ';
    if (to + 1 < columns_ && At(row, to + 1) == Covered) At(row, to + 1) = U' ';
}

void ScreenModel::ScrollUp(int top, int bottom, int count) {
    count = std::clamp(count, 0, bottom - top + 1);
    for (int r = top; r <= bottom - count; ++r) std::copy_n(&At(r + count, 0), columns_, &At(r, 0));
    for (int r = bottom - count + 1; r <= bottom; ++r) BlankRow(r, 0, columns_ - 1);
}

void ScreenModel::ScrollDown(int top, int bottom, int count) {
    count = std::clamp(count, 0, bottom - top + 1);
    for (int r = bottom; r >= top + count; --r) std::copy_n(&At(r - count, 0), columns_, &At(r, 0));
    for (int r = top; r < top + count; ++r) BlankRow(r, 0, columns_ - 1);
}

void ScreenModel::LineFeed() {
    wrapPending_ = false;
    if (row_ == bottom_) {
        ScrollUp(top_, bottom_, 1);
    } else if (row_ < rows_ - 1) {
        ++row_;
    }
}

void ScreenModel::Print(char32_t code) {
    int width = wcwidth(static_cast<wchar_t>(code));
    if (width < 0) width = 1;  // a terminal still takes a cell for what it cannot show
    if (width == 0) return;    // combining marks: no cell of their own
    if (wrapPending_) {
        column_ = 0;
        LineFeed();
    }
    if (width == 2 && column_ == columns_ - 1) {  // a wide glyph never splits over rows
        At(row_, column_) = U' ';
        column_ = 0;
        LineFeed();
    }
    BlankRow(row_, column_, column_ + width - 1);
    At(row_, column_) = code;
    if (width == 2) At(row_, column_ + 1) = Covered;
    last_ = code;
    if (OnGlyph) OnGlyph(code);
    if (column_ + width >= columns_) {
        column_ = columns_ - 1;
        wrapPending_ = true;
    } else {
        column_ += width;
    }
}

void ScreenModel::Control(unsigned char c) {
    switch (c) {
        case 0x08:
            if (column_ > 0) --column_;
            wrapPending_ = false;
            break;
        case 0x09:
            column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
            break;
        case 0x0A:
        case 0x0B:
        case 0x0C:
            LineFeed();
            break;
        case 0x0D:
            column_ = 0;
            wrapPending_ = false;
            break;
        case 0x1B:
            state_ = State::Esc;
            break;
        default:  // the bell, the shifts and the rest take no cell
            break;
    }
}

void ScreenModel::Escape(unsigned char c) {
    state_ = State::Text;
    switch (c) {
        case '[':
            state_ = State::Csi;
            params_.clear();
            paramStarted_ = false;
            privateMarker_ = false;
            break;
        case ']':
        case 'P':  // device control strings end as the system commands do
        case '_':
        case '^':
            state_ = State::Osc;
            break;
        case '(':
        case ')':
        case '*':
        case '+':
        case '#':
        case '%':
            state_ = State::EscSkip;  // a character set or line size: one byte follows
            break;
        case '7':
            savedRow_ = row_;
            savedColumn_ = column_;
            break;
        case '8':
            row_ = savedRow_;
            column_ = savedColumn_;
            wrapPending_ = false;
            break;
        case 'D':
            LineFeed();
            break;
        case 'E':
            column_ = 0;
            LineFeed();
            break;
        case 'M':
            wrapPending_ = false;
            if (row_ == top_) {
                ScrollDown(top_, bottom_, 1);
            } else if (row_ > 0) {
                --row_;
            }
            break;
        case 'c': {
            auto hook = std::move(OnGlyph);
            *this = ScreenModel(rows_, columns_);
            OnGlyph = std::move(hook);
            break;
        }
        default:  // keypad modes and the like change no cell
            break;
    }
}

int ScreenModel::Param(size_t i, int fallback) const {
    if (i >= params_.size() || params_[i] == 0) return fallback;
    return params_[i];
}

void ScreenModel::Csi(unsigned char final) {
    state_ = State::Text;
    if (privateMarker_) {
        // Private modes: the cursor's visibility and the alternate screen are what show.
        bool set = final == 'h';
        if (final != 'h' && final != 'l') return;
        for (int p : params_) {
            if (p == 25) cursorShown_ = set;
            if (p == 47 || p == 1047 || p == 1049) {
                std::fill(cells_.begin(), cells_.end(), U' ');
                if (p == 1049 && set) row_ = column_ = 0;
            }
        }
        return;
    }
    int n = Param(0, 1);
    int lastRow = rows_ - 1, lastColumn = columns_ - 1;
    if (final != 'b') wrapPending_ = false;
    switch (final) {
        case 'A':
            row_ = std::max(row_ - n, 0);
            break;
        case 'B':
        case 'e':
            row_ = std::min(row_ + n, lastRow);
            break;
        case 'C':
        case 'a':
            column_ = std::min(column_ + n, lastColumn);
            break;
        case 'D':
            column_ = std::max(column_ - n, 0);
            break;
        case 'E':
            row_ = std::min(row_ + n, lastRow);
            column_ = 0;
            break;
        case 'F':
            row_ = std::max(row_ - n, 0);
            column_ = 0;
            break;
        case 'G':
        case '`':
            column_ = std::clamp(n - 1, 0, lastColumn);
            break;
        case 'd':
            row_ = std::clamp(n - 1, 0, lastRow);
            break;
        case 'H':
        case 'f':
            row_ = std::clamp(Param(0, 1) - 1, 0, lastRow);
            column_ = std::clamp(Param(1, 1) - 1, 0, lastColumn);
            break;
        case 'J': {
            int mode = params_.empty() ? 0 : params_[0];
            if (mode == 0) {
                BlankRow(row_, column_, lastColumn);
                for (int r = row_ + 1; r <= lastRow; ++r) BlankRow(r, 0, lastColumn);
            } else if (mode == 1) {
                for (int r = 0; r < row_; ++r) BlankRow(r, 0, lastColumn);
                BlankRow(row_, 0, column_);
            } else {
                for (int r = 0; r <= lastRow; ++r) BlankRow(r, 0, lastColumn);
            }
            break;
        }
        case 'K': {
            int mode = params_.empty() ? 0 : params_[0];
            if (mode == 0) BlankRow(row_, column_, lastColumn);
            if (mode == 1) BlankRow(row_, 0, column_);
            if (mode == 2) BlankRow(row_, 0, lastColumn);
            break;
        }
        case 'X':
            BlankRow(row_, column_, std::min(column_ + n - 1, lastColumn));
            break;
        case '@': {
            n = std::min(n, columns_ - column_);
            for (int c = lastColumn; c >= column_ + n; --c) At(row_, c) = At(row_, c - n);
            BlankRow(row_, column_, column_ + n - 1);
            break;
        }
        case 'P': {
            n = std::min(n, columns_ - column_);
            for (int c = column_; c + n <= lastColumn; ++c) At(row_, c) = At(row_, c + n);
            BlankRow(row_, columns_ - n, lastColumn);
            break;
        }
        case 'L':
            if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, n);
            column_ = 0;
            break;
        case 'M':
            if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, n);
            column_ = 0;
            break;
        case 'S':
            ScrollUp(top_, bottom_, n);
            break;
        case 'T':
            ScrollDown(top_, bottom_, n);
            break;
        case 'b':
            for (int i = 0; i < std::min(n, rows_ * columns_); ++i) Print(last_);
            break;
        case 'r': {
            int top = Param(0, 1) - 1, bottom = Param(1, rows_) - 1;
            if (top < bottom && bottom <= lastRow) {
                top_ = top;
                bottom_ = bottom;
            }
            row_ = column_ = 0;
            break;
        }
        case 's':
            savedRow_ = row_;
            savedColumn_ = column_;
            break;
        case 'u':
            row_ = savedRow_;
            column_ = savedColumn_;
            break;
        default:  // colours (m) and the rest change no cell
            break;
    }
}

void ScreenModel::Feed(std::string_view bytes) {
    for (unsigned char c : bytes) {
        switch (state_) {
            case State::Esc:
                Escape(c);
                continue;
            case State::EscSkip:
                state_ = State::Text;
                continue;
            case State::Osc:
                if (c == 0x07) state_ = State::Text;
                if (c == 0x1B) state_ = State::OscEsc;
                continue;
            case State::OscEsc:
                state_ = c == '\\' ? State::Text : State::Osc;
                continue;
            case State::Csi:
                if (c >= '0' && c <= '9') {
                    if (!paramStarted_) {
                        if (params_.size() < MaxParams) params_.push_back(0);
                        paramStarted_ = true;
                    }
                    int& p = params_.back();
                    p = std::min(p * 10 + (c - '0'), MaxParamValue);
                } else if (c == ';') {
                    if (!paramStarted_ && params_.size() < MaxParams) params_.push_back(0);
                    paramStarted_ = false;
                } else if (c == '?' || c == '>' || c == '<' || c == '=') {
                    privateMarker_ = true;
                } else if (c >= 0x40 && c <= 0x7E) {
                    Csi(c);
                } else if (c == 0x1B) {
                    state_ = State::Esc;
                } else if (c < 0x20) {
                    Control(c);  // a control inside a sequence acts at once
                }
                continue;
            case State::Text:
                break;
        }
        if (utf8Left_ > 0) {
            if ((c & 0xC0) == 0x80) {
                utf8Code_ = (utf8Code_ << 6) | (c & 0x3F);
                if (--utf8Left_ == 0) Print(utf8Code_);
                continue;
            }
            utf8Left_ = 0;
            Print(0xFFFD);  // a sequence cut short, then this byte as itself
        }
        if (c < 0x20 || c == 0x7F) {
            Control(c);
        } else if (c < 0x80) {
            Print(c);
        } else if ((c & 0xE0) == 0xC0) {
            utf8Code_ = c & 0x1F;
            utf8Left_ = 1;
        } else if ((c & 0xF0) == 0xE0) {
            utf8Code_ = c & 0x0F;
            utf8Left_ = 2;
        } else if ((c & 0xF8) == 0xF0) {
            utf8Code_ = c & 0x07;
            utf8Left_ = 3;
        } else {
            Print(0xFFFD);
        }
    }
}

}  // namespace dak::test
