// The dumb terminal to the TNC, the captured spot and announcement windows, the packet
// menu and the DX spot posting.
#pragma once

#include <string>

#include "formats/QsoRecord.h"

namespace dak {

void TerminalSession();
// The captured spots; Enter on one returns its line (empty when the window was closed).
std::string ShowDxSpots();
void ShowAnnouncements();
// frequency: the radio's frequency in kHz for the spot's frequency box, empty without one.
// Returns the spot line Enter took in the spots window, if any.
std::string PacketMenu(QsoRecord& record, std::string_view frequency = {});
void SendDxInfo(const QsoRecord& record, std::string_view startFrequency = {});
// The speed shown on the terminal's frame: " 300" .. "9600", "110 ", "150 ", "19k2", "38k4".
std::string BaudLabel(int baudCode);

}  // namespace dak
