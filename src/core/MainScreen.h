// The main screen's fixed parts, the start-up popups and the log-name prompt.
#pragma once

#include <string>

namespace dak {

void WriteTitleBar();
// The keyer's notices on the start-up screen, one a line from column 1.
void ShowStartNotices(const std::string& notices);
void CapsLockReminder();
// The log-name prompt; ends the program (status 0) on Esc. Returns the name as typed.
std::string AskLogName();
void DrawMainScreen();
void ShowTitlePopup();
std::string ContestFrameTitle();

}  // namespace dak
