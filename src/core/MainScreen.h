// The main screen's fixed parts, the start-up popups and the log-name prompt.
#pragma once

#include <string>

namespace dak {

void WriteTitleBar();
void CapsLockReminder();
// The log-name prompt; ends the program (status 0) on Esc. Returns the name as typed.
std::string AskLogName();
void DrawMainScreen();
void ShowTitlePopup();
std::string ContestFrameTitle();

}  // namespace dak
