// The three pages of key help. They list the keys as this logger binds them, the terminal's
// extra keys included (F11 and F12, the backquote, Page Down, End).
#include <array>
#include <string>
#include <vector>

#include "formats/SystemTexts.h"
#include "platform/KeyTranslator.h"
#include "screen/AuxWindows.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {

constexpr int LinesPerPage = 21;
constexpr TextName Pages[3] = {TextName::HelpPage1, TextName::HelpPage2, TextName::HelpPage3};

using Page = std::array<std::string, LinesPerPage>;

std::array<Page, 3> PagesIn(Language lang) {
    std::array<Page, 3> pages;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<std::string> text = SystemTextLines(Pages[p], lang);
        for (size_t k = 0; k < LinesPerPage && k < text.size(); ++k) pages[p][k] = text[k];
    }
    return pages;
}

void DrawPage() {
    const auto& lines = HelpPageLines(Dialogs().HelpPage);
    for (int k = 1; k <= LinesPerPage; ++k)
        WriteAt(35, k + 2, 7, lines[static_cast<size_t>(k - 1)]);
}

void ShowPageNumber() { WriteAt(77, 2, 11, ByteText(static_cast<uint8_t>(Dialogs().HelpPage))); }

}  // namespace

const std::array<std::string, LinesPerPage>& HelpPageLines(int page) {
    static const std::array<Page, 3> japanese = PagesIn(Language::Japanese);
    static const std::array<Page, 3> english = PagesIn(Language::English);
    const auto& pages = Texts().Lang == Language::English ? english : japanese;
    return pages[static_cast<size_t>(page >= 1 && page <= 3 ? page - 1 : 0)];
}

void HelpPages(bool restore) {
    auto& d = Dialogs();
    if (d.HelpPage < 1 || d.HelpPage > 3) d.HelpPage = 1;
    HideCursor();
    MarkAttribute(false);
    OpenPopup(33, 2, 80, 24, "", 4, 4);
    ClearTextWindow();
    DrawPage();
    WriteAt(60, 24, 14, SystemText(TextName::HelpKeys));
    WriteAt(36, 2, 14, SystemText(TextName::HelpTitle));
    WriteAt(72, 2, 11, SystemText(TextName::HelpPageLabel));
    ShowPageNumber();
    SetForeground(7);
    // Every key is read through the idle wait, so the packet link keeps running while the
    // operator reads.
    for (KeyCode key = WaitKey(); key != Key::Esc; key = WaitKey()) {
        if (key == Key::PageDown || key == 0x5100) {
            d.HelpPage = d.HelpPage % 3 + 1;
        } else if (key == Key::PageUp || key == 0x4900) {
            d.HelpPage = d.HelpPage == 1 ? 3 : d.HelpPage - 1;
        } else {
            continue;
        }
        ClearTextWindow();
        DrawPage();
        ShowPageNumber();
    }
    ClosePopup();
    if (restore) MarkAttribute(true);
    ShowCursor();
}

}  // namespace dak
