#include "core/MainScreen.h"

#include <algorithm>

#include "core/CwKeys.h"
#include "core/EntryHooks.h"
#include "core/LogLine.h"
#include "core/RigLink.h"
#include "core/RunState.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "packet/PacketLink.h"
#include "platform/Exit.h"
#include "screen/MainWindows.h"
#include "screen/Notes.h"
#include "screen/Popups.h"
#include "screen/QsoClock.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

void WriteTitleBar() {
    WriteAt(23, 1, 14, "DAK  Release TAMR '99h/v" + SystemText(TextName::TitleBarNotice));
}

void ShowStartNotices(const std::string& notices) {
    // Below the log-name prompt and its messages, each from column 1 and broken at words:
    // no pause, they stay on the start-up screen while the log is named and opened, and
    // the notes window keeps them for later.
    int row = 12;
    size_t at = 0;
    while (at < notices.size()) {
        size_t end = notices.find('\n', at);
        if (end == std::string::npos) end = notices.size();
        std::string_view notice = std::string_view(notices).substr(at, end - at);
        if (!notice.empty()) PostNote(notice, NoteKind::Alert);
        for (const std::string& line : WrapAtWord(notice, 80))
            if (row <= 23) WriteAt(1, row++, DefaultAttribute, line);
        at = end + 1;
    }
}

void CapsLockReminder() {
    if (CapsLockOn()) return;
    HideCursor();
    OpenPopup(18, 7, 58, 11, "", 10, 10);
    ClearTextWindow();
    MoveCursor(6, 2);
    WriteText(SystemText(TextName::CapsLockReminder));
    // Most terminals cannot tell Caps Lock, so the reminder shows there every time: a key
    // ends it early, and does nothing else.
    WaitKeyFor(3000);
    ClosePopup();
    ShowCursor();
}

std::string AskLogName() {
    WriteLine("");
    WriteLine("");
    WriteLine(SystemText(TextName::LogNamePrompt));
    WriteLine(SystemText(TextName::LogNameDefault));
    ShowCursor();
    SetTextWindow(2, 5, 15, 7);
    DrawFrame("File name", Screen().InactiveFrame, 4, 4);
    std::string name;
    bool escaped = false;
    EditField(1, 1, 8, true, true, true, "", name, escaped);
    if (escaped) {
        CwRemoveKeyer();
        EndProgram(0);
    }
    SetTextWindow(1, 1, 80, 25);
    HideCursor();
    // Blanks typed after the name are not part of a file name.
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    return name;
}

std::string ContestFrameTitle() {
    return IntText(CurrentYear()) + " ARRL Int'l DX " + (Run().ContestMode == 1 ? "CW" : "PH");
}

void DrawMainScreen() {
    uint8_t colour = Screen().FrameColour;
    ClearScreen();
    CwDrawMessageBar();
    WriteTitleBar();
    EntryDrawDataLabels();
    SetTextWindow(33, 2, 80, 4);
    DrawFrame(ContestFrameTitle(), Screen().ActiveFrame, colour, colour);
    WriteAt(34, 3, 15, "INS ST  " + IntText(Settings().Wpm, 2) + " WPM");
    ShowInsertMode();
    CwShowSpeed();
    RigLink().Shown.clear();  // the frequency is drawn again at the next pass
    CwForgetKeyerStatus();    // and the keyer's states
    ForgetLinkMark();         // and so is the cluster link's cell
    SetTextWindow(33, 14, 53, 24);
    DrawFrame("States/Prov", Screen().ActiveFrame, colour, colour);
    SelectLogWindow();
    ShowCursor();
    NoteRowReady();  // the log window's border under the notes stands now
}

void ShowTitlePopup() {
    HideCursor();
    OpenPopup(20, 7, 60, 12, "", 10, 10);
    ClearTextWindow();
    MoveCursor(18, 1);
    WriteText("DAK");
    MoveCursor(10, 2);
    WriteText("Release TAMR '99/v");
    MoveCursor(12, 3);
    WriteText("August 20, 1999");
    MoveCursor(3, 4);
    WriteText(SystemText(TextName::TitleEdition));
    AskEscape();
    ClosePopup();
    ShowCursor();
}

}  // namespace dak
