// The keyer's states on the status row of the contest frame: row 3, columns 48 to 58,
// after the speed. "CQ" while a CQ loop runs, "PTT" while PTT is on, "PD" while paddle
// input is on (the callsign field takes the paddle's characters), "R" while the paddles
// are reversed; each cell is blank when its state ends.
#pragma once

#include <string>

namespace dak {

constexpr int KeyerStatusColumn = 48;
constexpr int KeyerStatusRow = 3;
constexpr int KeyerStatusWidth = 11;

struct KeyerStatusState {
    std::string Shown;         // the cells as last drawn; empty: draw them whatever they hold
    bool PaddleInput = false;  // the entry field's paddle input, as last given
};

KeyerStatusState& KeyerStatusCells();
void ResetKeyerStatus();

// The 11 cells as they should read now; paddle input is the entry field's own state.
std::string KeyerStatusText(bool paddleInput);
// Draws the cells when they differ from what was drawn last.
void ShowKeyerStatus(bool paddleInput);
// The same with paddle input as the entry field last gave it (keyboard mode's window).
void RefreshKeyerStatus();
// The frame was drawn again: the next ShowKeyerStatus draws the cells whatever they hold.
void ForgetKeyerStatusShown();

}  // namespace dak
