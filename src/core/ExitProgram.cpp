#include "core/ExitProgram.h"

#include "core/CwKeys.h"
#include "core/EntryHooks.h"
#include "core/log/LogFiles.h"
#include "core/log/SideFiles.h"
#include "formats/SystemTexts.h"
#include "packet/PacketLink.h"
#include "platform/Exit.h"
#include "platform/Services.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

void ExitProgram() {
    bool editMode = Screen().EditMode;
    if (editMode) MarkAttribute(false);
    HideCursor();
    OpenPopup(20, 7, 60, 14, "", 4, 4);
    ClearTextWindow();
    WriteLine("");
    MoveCursor(3, 2);
    WriteText(SystemText(TextName::ExitQuestion));
    MoveCursor(12, 5);
    WriteText("Hit ESC to cancel");
    if (AskEscape()) {
        ClosePopup();
        ShowCursor();
        if (editMode) MarkAttribute(true);
        return;
    }
    ClearTextWindow();
    ClosePopup();
    EntryRecalculate();
    OpenPopup(33, 7, 47, 9, "", 4, 4);
    WriteAt(35, 8, TextAttribute(), "Saving...");
    ReplaceLog(true);
    ClosePopup();
    LogFiles().LogFile.Close();

    CwRemoveKeyer();
    RemoveIdleHook();
    SetTextWindow(1, 1, 80, 25);
    ClearTextWindow();
    if (Platform().Sound) Platform().Sound->SetTone(false, 0);
    ClearScreen();
    ShowCursor();
    PresentScreen();
    // What could not be written to a side file is said where the operator still reads it.
    const std::string& notice = SideFiles().Notice;
    EndProgram(ExitConfirmed, notice.empty() ? "" : ReportName() + ": " + notice);
}

}  // namespace dak
