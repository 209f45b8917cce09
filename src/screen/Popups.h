// Framed popups that stack and vanish without trace, the field editors, the menu chooser.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/Screen.h"

namespace dak {

struct PopupNode {
    std::unique_ptr<PopupNode> Previous;
    WindowState SavedState;
    std::string Title;
    uint8_t TitleAttribute = 0;
    uint8_t FrameAttribute = 0;
    std::vector<uint8_t> SavedArea;
};

struct PopupState {
    std::unique_ptr<PopupNode> Top;
    std::array<int, 11> LastMenuChoice{};  // menus 1..10
};

PopupState& Popups();
void ResetPopups();  // no popup open; every menu remembers item 1

void OpenPopup(int left, int top, int right, int bottom, std::string_view title,
               uint8_t titleAttribute, uint8_t frameAttribute);
void ClosePopup();
void RedrawTopFrame(bool focused);
int PopupDepth();

// Edits one field of maxLength cells at (column, row) of the text window.
void EditField(int column, int row, int maxLength, bool letters, bool digits, bool symbols,
               std::string_view initial, std::string& result, bool& escaped);
// The same for a free text (a memo, a note): every printable ASCII character and the
// half-width katakana.
void EditTextField(int column, int row, int maxLength, std::string_view initial,
                   std::string& result, bool& escaped);
// Edits a text of up to maxLength characters in a strip of width cells.
void EditScrollLine(std::string& result, int column, int row, int width, int maxLength,
                    std::string_view initial);
// Waits for one key; escaped is true when it was Esc.
void AskEscape(bool& escaped);
bool AskEscape();

using MenuItems = std::array<std::string, 12>;
// The chosen item 1..n, or 0 when left with Esc.
int ChooseFromMenu(int menu, const MenuItems& items, int left, int top);

void ScrollLogLine(int row);

}  // namespace dak
