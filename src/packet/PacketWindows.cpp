// The captured DX spots and announcements, oldest first, and the packet menu.
#include "formats/SystemTexts.h"
#include "packet/PacketLink.h"
#include "packet/PacketTerminal.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {
constexpr size_t ShownWidth = 75;
constexpr uint8_t ChosenAttribute = 0x70;
constexpr uint8_t KeysAttribute = 14;

// The list's lines, oldest first, each from its mark on.
std::vector<std::string> ListLines(LineList& list, std::string_view mark) {
    for (int i = 1; i <= ListSlots; ++i) {
        std::string& slot = list.Slots[static_cast<size_t>(i)];
        size_t at = slot.find(mark);
        if (at != std::string::npos && at > 0) slot.erase(0, at);
    }
    std::vector<std::string> lines;
    int slot = list.Current;
    for (int n = 1; n < ListSlots; ++n) {
        slot = slot == ListSlots ? 1 : slot + 1;
        const std::string& line = list.Slots[static_cast<size_t>(slot)];
        if (!line.empty()) lines.push_back(line.substr(0, ShownWidth));
    }
    return lines;
}

void ShowList(LineList& list, std::string_view mark, std::string_view title) {
    OpenPopup(1, 3, 80, 23, title, 4, 4);
    ClearTextWindow();
    for (const auto& line : ListLines(list, mark)) WriteLine(line);
    AskEscape();
    ClosePopup();
}
}  // namespace

std::string ShowDxSpots() {
    std::vector<std::string> lines = ListLines(PacketLink().Lines.Spots, "DX de");
    OpenPopup(1, 3, 80, 23, SystemText(TextName::DxSpotsTitle), 4, 4);
    ClearTextWindow();
    const std::string& keys = SystemText(TextName::SpotsWindowKeys);
    WriteAt(static_cast<int>((80 - keys.size()) / 2 + 1), 23, KeysAttribute, keys);
    // The newest spot is picked out first; Up and Down move, Enter takes the line, any other
    // key closes the window as it always did.
    size_t chosen = lines.empty() ? 0 : lines.size() - 1;
    std::string picked;
    for (;;) {
        uint8_t plain = TextAttribute();
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string text = lines[i] + std::string(ShownWidth - lines[i].size(), ' ');
            WriteInWindow(1, static_cast<int>(i) + 1, text, i == chosen ? ChosenAttribute : plain);
        }
        KeyCode key = WaitKey();
        if (!lines.empty() && (key == 0x48E0 || key == 0x4800)) {
            if (chosen > 0) --chosen;
        } else if (!lines.empty() && (key == 0x50E0 || key == 0x5000)) {
            if (chosen + 1 < lines.size()) ++chosen;
        } else {
            if (!lines.empty() && (key == 0x1C0D || key == 0xE00D)) picked = lines[chosen];
            break;
        }
    }
    ClosePopup();
    return picked;
}

void ShowAnnouncements() {
    ShowList(PacketLink().Lines.Announcements, "To ALL", SystemText(TextName::AnnouncementsTitle));
}

std::string PacketMenu(QsoRecord& record, std::string_view frequency) {
    MenuItems items{};
    std::vector<std::string> names = SystemTextLines(TextName::PacketMenuItems);
    for (size_t i = 0; i < names.size() && i < items.size(); ++i) items[i] = names[i];
    int choice = ChooseFromMenu(2, items, 5, 3);
    switch (choice) {
        case 1:
            TerminalSession();
            break;
        case 2:
            return ShowDxSpots();
        case 3:
            ShowAnnouncements();
            break;
        case 4:
            SendDxInfo(record, frequency);
            break;
        default:
            break;
    }
    return {};
}

}  // namespace dak
