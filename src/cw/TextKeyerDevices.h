// Which keyer that takes text dak.cfg names (CWPORT WINKEYER device, CWPORT RIG), its start
// and end, and the mark on the main screen that tells the operator when it cannot key.
#pragma once

#include <string>

namespace dak {

struct TextKeyerDevicesState {
    int IdleId = 0;                // the foreground's handler between keys, 0 when none
    std::string ShownMark = "  ";  // the mark as last drawn
};

TextKeyerDevicesState& TextKeyerDevices();
void ResetTextKeyerDevices();  // the keyer closed, nothing drawn

// Started when dak.cfg names one (true); the key lines and the PADDLE port then stay
// unused, since the keyer keys and its paddles are its own.
bool OpenConfiguredTextKeyer();
void CloseTextKeyer();

// Two cells, in red: blank while the keyer keys, "WK" while the WinKeyer does not answer,
// "CW" once the radio turned out to have no keyer of its own (or there is no radio).
std::string TextKeyerMark();
// Draws the mark where it stands (row 3, columns 78..79) when it changed, or always (the
// contest frame was drawn); nothing without a text keyer.
void ShowTextKeyerMark(bool always = false);

}  // namespace dak
