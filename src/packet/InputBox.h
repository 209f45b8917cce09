// A one-line text box in a frame of its own, for the DX spot's frequency and comment. Its
// frames open and close on a popup stack of their own, apart from the dialogs' stack.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Keyboard.h"
#include "screen/Popups.h"

namespace dak {

struct InputBoxStackState {
    std::unique_ptr<PopupNode> Top;
};
InputBoxStackState& InputBoxStack();

class InputBox {
  public:
    static constexpr size_t TextLimit = 255;

    // Opens the frame around the field at (column, row) and draws it.
    InputBox(int column, int row, int width, std::string_view text, bool insert,
             std::string_view title);
    // Clears the field and closes its frame: the screen under it comes back.
    ~InputBox();
    InputBox(const InputBox&) = delete;
    InputBox& operator=(const InputBox&) = delete;

    // Edits until Enter or Esc.
    void Edit();
    // One key as Edit handles it (tests drive the box key by key).
    void Key(KeyCode key);
    // The initial text when left with Esc, else the edited text.
    const std::string& Result() const { return Escaped ? Initial : Text; }
    void Draw() const;

    uint8_t Cursor = 1;  // 1..Width
    uint8_t First = 1;   // the text position of the first visible character
    uint8_t Width;
    uint8_t Attribute = 0xE1;
    uint8_t Column, Row;
    std::string Initial;
    std::string Text;
    bool Escaped = false;
    bool Insert;

    // The box's commands, by the keys of the table in InputBox.cpp.
    void Backspace();
    void Home();
    void End();
    void Left();
    void Right();
    void DeleteHere();
    void DeleteToEnd();
    void ClearText();
    void ToggleInsert();

  private:
    size_t Position() const { return static_cast<size_t>(First) + Cursor - 1; }  // 1-based
    void Type(uint8_t c);
    void MoveRight();
    void MoveLeft();
};

}  // namespace dak
