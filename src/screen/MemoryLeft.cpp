// The "Memory Left" window: the memory the system can still give, in bytes and in QSOs.
#include <algorithm>
#include <string>

#include "formats/SystemTexts.h"
#include "platform/Memory.h"
#include "screen/AuxWindows.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {
constexpr uint64_t BytesPerQso = 64;
}

void ShowMemoryLeft() { ShowMemoryLeft(AvailableMemory()); }

void ShowMemoryLeft(uint64_t freeBytes) {
    std::string bytes = std::to_string(freeBytes) + SystemText(TextName::MemoryLeftBytes);
    std::string qsos = std::to_string(freeBytes / BytesPerQso);
    const std::string& tail = SystemText(TextName::MemoryLeftQsos);
    // Today's memory figures run to eleven digits and more: the window grows to the right
    // so that the sentence stays on its line.
    int length = static_cast<int>(bytes.size() + qsos.size() + tail.size());
    int right = std::clamp(length + 23, 66, 80);
    HideCursor();
    OpenPopup(20, 5, right, 9, SystemText(TextName::MemoryLeftTitle), 10, 10);
    ClearTextWindow();
    MoveCursor(2, 2);
    WriteText(bytes);
    SetForeground(14);
    WriteText(qsos);
    SetForeground(7);
    WriteLine(tail);
    AskEscape();
    ClosePopup();
    ShowCursor();
}

}  // namespace dak
