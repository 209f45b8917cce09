// Popups stacked over the screen, the one-line field editor, the scrolling line editor and
// the menu chooser.
#include "screen/Popups.h"

#include <algorithm>
#include <cstring>

#include "formats/SystemTexts.h"
#include "platform/KeyTranslator.h"
#include "screen/Notes.h"

namespace dak {

// Draws framed popups over the screen and runs the key loops that edit fields and lines and pick
// from menus. Open popups form a stack in one shared PopupState: each node owns the one below it
// and holds the window state and screen cells it replaced, so popups have to be closed in the
// reverse order of opening. The editors open no popup: they draw in the current text window and
// block in WaitKey until Enter or Esc ends them. ChooseFromMenu opens its own popup, closes it
// again and remembers the choice for its menu slot.
PopupState& Popups() {
    static PopupState state;
    return state;
}

// Drops the saved screen cells without writing them back, so this clears the stack but not what
// the popups drew.
void ResetPopups() {
    // Unlink iteratively: a deep stack must not recurse in the destructors.
    auto& top = Popups().Top;
    while (top) top = std::move(top->Previous);
    Popups().LastMenuChoice.fill(1);
}

int PopupDepth() {
    int n = 0;
    for (PopupNode* p = Popups().Top.get(); p; p = p->Previous.get()) ++n;
    return n;
}

// DrawFrame is given no coordinates, so the top popup's window must be the current one when this
// is called. Unfocused, the title takes the frame's attribute and loses its own colour.
void RedrawTopFrame(bool focused) {
    PopupNode* top = Popups().Top.get();
    if (!top) return;
    UndoFrameShrink();
    if (focused) {
        DrawFrame(top->Title, Screen().ActiveFrame, top->TitleAttribute, top->FrameAttribute);
    } else {
        DrawFrame(top->Title, Screen().InactiveFrame, top->FrameAttribute, top->FrameAttribute);
    }
}

void OpenPopup(int left, int top, int right, int bottom, std::string_view title,
               uint8_t titleAttribute, uint8_t frameAttribute) {
    if (title.size() > 63) title = title.substr(0, 63);
    // The popup below loses its focused frame first, while its window is still the current one.
    RedrawTopFrame(false);
    auto node = std::make_unique<PopupNode>();
    // The state is taken before SetTextWindow replaces it. The covered cells are saved after that
    // call, because SaveWindowArea works on the current window, and before DrawFrame writes over
    // them.
    SaveWindowState(node->SavedState);
    node->Title = std::string(title);
    node->TitleAttribute = titleAttribute;
    node->FrameAttribute = frameAttribute;
    SetTextWindow(left, top, right, bottom);
    SaveWindowArea(node->SavedArea);
    DrawFrame(node->Title, Screen().InactiveFrame, titleAttribute, frameAttribute);
    node->Previous = std::move(Popups().Top);
    Popups().Top = std::move(node);
}

void ClosePopup() {
    auto& stack = Popups().Top;
    if (!stack) return;
    UndoFrameShrink();
    RestoreWindowArea(stack->SavedArea);
    RestoreWindowState(stack->SavedState);
    stack = std::move(stack->Previous);
    RedrawTopFrame(true);
    // A note posted while the popups stood goes on the row now that it is free.
    if (!stack) ShowWaitingNote();
}

namespace {
bool IsFieldLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_' || c == '-' ||
           c == ' ';
}
// strchr also finds the terminating zero, so without the first test a zero byte would count as a
// symbol.
bool IsFieldSymbol(uint8_t c) { return c != 0 && std::strchr("/.$?~>@", c) != nullptr; }

// Blanks fill the field up to maxLength, so a shortened text leaves no old characters behind.
// WriteAt takes screen positions: column 1, row 1 in a window at (47, 18) is cell (48, 19), just
// inside the frame.
void RedrawField(int column, int row, int maxLength, const std::string& text) {
    std::string shown = text.substr(0, std::min<size_t>(text.size(), 128));
    if (static_cast<int>(shown.size()) < maxLength) shown.append(maxLength - shown.size(), ' ');
    auto& w = Screen().Window;
    WriteAt(w.Left + column, w.Top + row, 0x0F, shown);
}

// Every printable ASCII character and the half-width katakana (A1..DF) the kana keys type.
bool IsFreeTextChar(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF); }

template <typename Accepts>
void EditFieldOf(int column, int row, int maxLength, Accepts accepts, std::string_view initial,
                 std::string& result, bool& escaped) {
    result = std::string(initial);
    int p = 1;
    escaped = false;
    auto& w = Screen().Window;
    WriteAt(w.Left + column, w.Top + row, 0x0F, result);
    MoveCursor(column, row);
    for (;;) {
        KeyCode key = WaitKey();
        if (key == Key::Enter) return;
        uint8_t c = key & 0xFF;
        // Keys without a character (function and cursor keys) carry 0x00 or 0xE0; the
        // backquote key is one of them, so that the entry fields can bind it.
        bool insertable = c != 0 && c != 0xE0 && accepts(c);
        if (key == Key::AllBandPositional && accepts('`')) {
            c = '`';
            insertable = true;
        }
        if (insertable) {
            size_t at = std::min<size_t>(static_cast<size_t>(p - 1), result.size());
            result.insert(result.begin() + static_cast<long>(at), static_cast<char>(c));
            if (static_cast<int>(result.size()) > maxLength)
                result.erase(static_cast<size_t>(maxLength), 1);
            RedrawField(column, row, maxLength, result);
            if (p < maxLength) ++p;
        } else if (c == 0x1B) {
            escaped = true;
            return;
        } else if (c == 0x08) {
            if (p > 1 && static_cast<size_t>(p - 2) < result.size()) {
                result.erase(static_cast<size_t>(p - 2), 1);
                RedrawField(column, row, maxLength, result);
            }
            if (p > 1) --p;
        } else if (key == Key::Left || key == Key::KeypadLeft) {
            if (p > 1) --p;
        } else if (key == Key::Right || key == Key::KeypadRight) {
            if (p < maxLength && p < static_cast<int>(result.size())) ++p;
        } else if (key == Key::Delete || key == 0x5300) {
            int len = static_cast<int>(result.size());
            if (p < len) {
                result.erase(static_cast<size_t>(p - 1), 1);
                RedrawField(column, row, maxLength, result);
            } else if (p == len) {
                result[static_cast<size_t>(len - 1)] = ' ';
                RedrawField(column, row, maxLength, result);
            }
        }
        MoveCursor(column + p - 1, row);
    }
}
}  // namespace

void EditField(int column, int row, int maxLength, bool letters, bool digits, bool symbols,
               std::string_view initial, std::string& result, bool& escaped) {
    auto accepts = [&](uint8_t c) {
        return (letters && IsFieldLetter(c)) || (digits && c >= '0' && c <= '9') ||
               (symbols && IsFieldSymbol(c));
    };
    EditFieldOf(column, row, maxLength, accepts, initial, result, escaped);
}

void EditTextField(int column, int row, int maxLength, std::string_view initial,
                   std::string& result, bool& escaped) {
    EditFieldOf(column, row, maxLength, IsFreeTextChar, initial, result, escaped);
}

namespace {
bool IsLineChar(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr(" @\":_-\\^()=!*&%#][/.$?~><", c) != nullptr;
}
}  // namespace

void EditScrollLine(std::string& result, int column, int row, int width, int maxLength,
                    std::string_view initial) {
    std::string text(initial);
    if (static_cast<int>(text.size()) > maxLength) text.resize(static_cast<size_t>(maxLength));
    int p = 1, v = 1;
    auto redraw = [&] {
        auto& w = Screen().Window;
        std::string strip(static_cast<size_t>(width), ' ');
        size_t from = static_cast<size_t>(p - v);
        if (from < text.size()) {
            std::string part = text.substr(from, static_cast<size_t>(width));
            std::copy(part.begin(), part.end(), strip.begin());
        }
        WriteAt(w.Left + column, w.Top + row, 0x0F, strip);
    };
    MoveCursor(column, row);
    redraw();
    for (;;) {
        KeyCode key = WaitKey();
        uint8_t c = key & 0xFF;
        int len = static_cast<int>(text.size());
        if (c == 0x0D) {
            result = text;
            return;
        }
        if (c != 0 && c != 0xE0 && IsLineChar(c)) {
            size_t at = std::min<size_t>(static_cast<size_t>(p - 1), text.size());
            text.insert(text.begin() + static_cast<long>(at), static_cast<char>(c));
            if (static_cast<int>(text.size()) > maxLength)
                text.resize(static_cast<size_t>(maxLength));
            if (p < maxLength && p <= static_cast<int>(text.size())) {
                ++p;
                if (v < width) ++v;
            }
        } else if (c == 0x1B) {
            result = std::string(initial);
            return;
        } else if (c == 0x08) {
            if (p > 1) {
                text.erase(static_cast<size_t>(p - 2), 1);
                --p;
                if (v > 1) --v;
            }
        } else if (key == Key::Ctrl('A')) {
            p = 1;
            v = 1;
        } else if (key == Key::Ctrl('E')) {
            if (len > 0) {
                p = len + 1;
                v = len < width ? len + 1 : width;
            }
        } else if (key == Key::Ctrl('B') || key == Key::Left || key == Key::KeypadLeft) {
            if (p > 1) {
                --p;
                if (v > 1) --v;
            }
        } else if (key == Key::Ctrl('F') || key == Key::Right || key == Key::KeypadRight) {
            if (p < maxLength && p <= len) {
                ++p;
                if (v < width) ++v;
            }
        } else if (key == Key::Ctrl('D') || key == Key::Delete || key == 0x5300) {
            if (p <= len) text.erase(static_cast<size_t>(p - 1), 1);
        }
        MoveCursor(column + v - 1, row);
        redraw();
    }
}

void AskEscape(bool& escaped) { escaped = (WaitKey() & 0xFF) == 0x1B; }

bool AskEscape() {
    bool escaped = false;
    AskEscape(escaped);
    return escaped;
}

int ChooseFromMenu(int menu, const MenuItems& items, int left, int top) {
    MarkAttribute(false);
    int slot = std::clamp(menu, 1, 10);
    int s = Popups().LastMenuChoice[static_cast<size_t>(slot)];
    int n = 0;
    size_t width = 0;
    while (n < 12 && !items[static_cast<size_t>(n)].empty()) {
        width = std::max(width, items[static_cast<size_t>(n)].size());
        ++n;
    }
    HideCursor();
    OpenPopup(left, top, left + static_cast<int>(width) + 2, top + n + 1,
              SystemText(TextName::MenuTitle), 4, 4);
    ClearTextWindow();
    for (int i = 1; i <= n; ++i) WriteAt(left + 1, top + i, 15, items[static_cast<size_t>(i - 1)]);
    // A remembered choice beyond this menu's items shows no highlight (menus share slots).
    auto show = [&](int item, uint8_t attribute) {
        if (item >= 1 && item <= n)
            WriteAt(left + 1, top + item, attribute, items[static_cast<size_t>(item - 1)]);
    };
    auto highlight = [&](int item) {
        MarkAttribute(true);
        show(item, 0xF0);
        MarkAttribute(false);
    };
    highlight(s);
    while (s != 0) {
        KeyCode key = WaitKey();
        if (key == Key::Enter) break;
        if (key == Key::Esc) {
            s = 0;
        } else if (key == Key::Up || key == Key::KeypadUp) {
            show(s, 15);
            s = s == 1 ? n : s - 1;
            highlight(s);
        } else if (key == Key::Down || key == Key::KeypadDown) {
            show(s, 15);
            s = s >= n ? 1 : s + 1;
            highlight(s);
        }
    }
    if (s != 0) Popups().LastMenuChoice[static_cast<size_t>(slot)] = s;
    ClosePopup();
    if (Screen().EditMode) MarkAttribute(true);
    ShowCursor();
    return s;
}

void ScrollLogLine(int row) {
    HideCursor();
    // DeleteWindowLine takes no row, so the cursor goes to the window's first line before the
    // call. It is hidden meanwhile, so the jump does not show.
    MoveCursor(1, 1);
    DeleteWindowLine();
    MoveCursor(11, row);
    ShowCursor();
}

}  // namespace dak
