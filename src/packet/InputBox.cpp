// The input box: its key table, its view of a text longer than the field, its own stack.
#include "packet/InputBox.h"

#include <cstring>
#include <utility>

#include "platform/KeyTranslator.h"
#include "screen/Screen.h"

namespace dak {

namespace {
// The dialogs' popup functions act on whichever stack is on top of Popups(); the box swaps
// its own stack in for the length of one open or close.
template <typename F>
void OnBoxStack(F f) {
    std::swap(Popups().Top, InputBoxStack().Top);
    f();
    std::swap(Popups().Top, InputBoxStack().Top);
}

bool Typable(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c >= 0xB1 && c <= 0xDF) return true;  // half-width katakana
    return c != 0 && std::strchr(" !\"#$%&'()*-./:;=?\\^_", c) != nullptr;
}
}  // namespace

InputBoxStackState& InputBoxStack() {
    static InputBoxStackState state;
    return state;
}

InputBox::InputBox(int column, int row, int width, std::string_view text, bool insert,
                   std::string_view title)
    : Width(static_cast<uint8_t>(width)),
      Column(static_cast<uint8_t>(column)),
      Row(static_cast<uint8_t>(row)),
      Initial(text.substr(0, TextLimit)),
      Text(Initial),
      Insert(insert) {
    OnBoxStack([&] { OpenPopup(column - 1, row - 1, column + width, row + 1, title, 4, 4); });
    Draw();
}

InputBox::~InputBox() {
    ClearTextWindow();
    OnBoxStack([] { ClosePopup(); });
}

void InputBox::Draw() const {
    for (int k = 1; k <= Width; ++k) {
        size_t p = static_cast<size_t>(First) + k - 2;  // 0-based text index
        uint8_t c = p < Text.size() ? static_cast<uint8_t>(Text[p]) : ' ';
        PutCellShown(Column + k - 1, Row, Attribute, c);
    }
}

void InputBox::MoveRight() {
    if (Cursor < Width) {
        ++Cursor;
    } else if (First < 255) {
        ++First;
    }
}

void InputBox::MoveLeft() {
    if (Cursor > 1) {
        --Cursor;
    } else if (First > 1) {
        --First;
    }
}

void InputBox::Type(uint8_t c) {
    size_t p = Position();
    char ch = static_cast<char>(c);
    if (Insert) {
        if (Text.size() >= TextLimit) return;
        Text.insert(std::min(p - 1, Text.size()), 1, ch);
    } else if (p <= Text.size()) {
        Text[p - 1] = ch;
    } else if (p <= TextLimit) {
        Text += ch;
    } else {
        return;
    }
    MoveRight();
}

void InputBox::Backspace() {
    size_t p = Position();
    if (p <= 1) return;
    if (p - 1 <= Text.size()) Text.erase(p - 2, 1);
    MoveLeft();
}
void InputBox::Home() { First = Cursor = 1; }
void InputBox::End() {
    if (Width > Text.size()) {
        First = 1;
        Cursor = static_cast<uint8_t>(Text.size() + 1);
    } else {
        Cursor = Width;
        First = static_cast<uint8_t>(Text.size() + 2 - Width);
    }
}
void InputBox::Left() {
    if (Position() > 1) MoveLeft();
}
void InputBox::Right() {
    if (Position() <= Text.size()) MoveRight();
}
void InputBox::DeleteHere() {
    if (Position() <= Text.size()) Text.erase(Position() - 1, 1);
}
void InputBox::DeleteToEnd() {
    if (Position() <= Text.size()) Text.erase(Position() - 1);
}
void InputBox::ClearText() {
    Text.clear();
    Home();
}
void InputBox::ToggleInsert() { Insert = !Insert; }

namespace {
// Each command by its control character and, for the cursor-block keys, its full KeyCode.
struct BoxBinding {
    uint8_t Control;
    KeyCode Full;
    void (InputBox::*Action)();
};
const BoxBinding BoxKeys[] = {
    {0x08, 0, &InputBox::Backspace},
    {0x01, 0, &InputBox::Home},
    {0x05, 0, &InputBox::End},
    {0x02, Key::Left, &InputBox::Left},
    {0x06, Key::Right, &InputBox::Right},
    {0x04, Key::Delete, &InputBox::DeleteHere},
    {0x0B, 0, &InputBox::DeleteToEnd},
    {0x19, 0, &InputBox::ClearText},
    {0x16, Key::Insert, &InputBox::ToggleInsert},
};
}  // namespace

void InputBox::Key(KeyCode key) {
    uint8_t c = key & 0xFF;
    for (const auto& b : BoxKeys) {
        if (key == b.Full || c == b.Control) {
            (this->*b.Action)();
            return;
        }
    }
    // Other cursor-block and keypad keys carry 0xE0 or 0x00 and do nothing here.
    if (c != 0xE0 && c != 0x00 && Typable(c)) Type(c);
}

void InputBox::Edit() {
    MoveCursor(Cursor, 1);
    for (;;) {
        KeyCode key = WaitKey();
        if (key == Key::Enter) return;
        if (key == Key::Esc) {
            Escaped = true;
            return;
        }
        Key(key);
        Draw();
        MoveCursor(Cursor, 1);
    }
}

}  // namespace dak
