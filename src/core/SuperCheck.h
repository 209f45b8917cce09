// Super check partial: the known active callsigns that contain the callsign being typed,
// in a popup on request, or live in the SuperCheck2 window beside the entry fields.
#pragma once

#include "formats/QsoRecord.h"

namespace dak {

struct SuperCheckState {
    bool SuperCheck2Open = false;  // the SuperCheck2 window is on the screen
};

SuperCheckState& SuperChecks();
void ResetSuperChecks();
bool SuperCheck2Open();

// The popup: every fitting entry of the list, three columns of 12 to a page.
void SuperCheckPartial(const QsoRecord& record);

// Opens or closes the SuperCheck2 window over the left part of the log window; after a
// close the caller redraws the log lines beneath.
void ToggleSuperCheck2(const QsoRecord& record);
// The window's inside: the first 16 fitting entries for the record's callsign, or blank.
void RefreshSuperCheck2(const QsoRecord& record);
// When the window is open: frame and inside drawn again over whatever was drawn over them
// (the log window scrolled or redrawn), filled for the record.
void RedrawSuperCheck2(const QsoRecord& record);

}  // namespace dak
