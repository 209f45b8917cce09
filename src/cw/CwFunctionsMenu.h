// The CW functions menu: speed, CQ loop pause, sidetone, cut-number letters, messages,
// weight and tuning, each line showing its current value.
#pragma once

#include <string>

namespace dak {

// Runs the menu until Esc.
void CwFunctionsMenu();
// The menu's line 1..7 as it stands now: its label, then the current value.
std::string CwMenuLine(int line);

void SetCwSpeedDialog();
void SetLoopIntervalDialog();
void ToneDialog();
void NumberCutDialog();
void SetCwWeightDialog();
void TuneDialog();

}  // namespace dak
