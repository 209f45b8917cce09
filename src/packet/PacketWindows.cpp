// The captured DX spots and announcements, oldest first, and the packet menu.
#include "formats/SystemTexts.h"
#include "packet/PacketLink.h"
#include "packet/PacketTerminal.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {
constexpr size_t ShownWidth = 75;

void ShowList(LineList& list, std::string_view mark, std::string_view title) {
    OpenPopup(1, 3, 80, 23, title, 4, 4);
    ClearTextWindow();
    for (int i = 1; i <= ListSlots; ++i) {
        std::string& slot = list.Slots[static_cast<size_t>(i)];
        size_t at = slot.find(mark);
        if (at != std::string::npos && at > 0) slot.erase(0, at);
    }
    int slot = list.Current;
    for (int n = 1; n < ListSlots; ++n) {
        slot = slot == ListSlots ? 1 : slot + 1;
        const std::string& line = list.Slots[static_cast<size_t>(slot)];
        if (!line.empty()) WriteLine(std::string_view(line).substr(0, ShownWidth));
    }
    AskEscape();
    ClosePopup();
}
}  // namespace

void ShowDxSpots() {
    ShowList(PacketLink().Lines.Spots, "DX de", SystemText(TextName::DxSpotsTitle));
}

void ShowAnnouncements() {
    ShowList(PacketLink().Lines.Announcements, "To ALL", SystemText(TextName::AnnouncementsTitle));
}

void PacketMenu(QsoRecord& record, std::string_view frequency) {
    MenuItems items{};
    std::vector<std::string> names = SystemTextLines(TextName::PacketMenuItems);
    for (size_t i = 0; i < names.size() && i < items.size(); ++i) items[i] = names[i];
    using Action = void (*)(QsoRecord&, std::string_view);
    static const Action actions[] = {
        [](QsoRecord&, std::string_view) { TerminalSession(); },
        [](QsoRecord&, std::string_view) { ShowDxSpots(); },
        [](QsoRecord&, std::string_view) { ShowAnnouncements(); },
        [](QsoRecord& r, std::string_view f) { SendDxInfo(r, f); },
    };
    int choice = ChooseFromMenu(2, items, 5, 3);
    if (choice >= 1 && choice <= 4) actions[choice - 1](record, frequency);
}

}  // namespace dak
