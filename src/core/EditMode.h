// Edit mode: the logged QSOs walked in the log window and corrected in place (edit, insert,
// delete, band change), each change committed to LogFile and QsoList together.
#pragma once

#include <cstddef>

#include "formats/QsoRecord.h"

namespace dak {

struct EditModeState {
    size_t Current = 0;  // index of the QSO under the cursor, in the log and the list
    int EntryBand = 0;   // the band of the entry line's QSO when edit mode began
    bool Done = false;   // Esc, or the last QSO of the log deleted
};

EditModeState& EditState();
void ResetEditMode();

// Runs edit mode from the QSO on the entry line (record) until Esc. The caller turns the
// screen's EditMode flag on before and off after.
void RunEditMode(QsoRecord& record);

// The record as a log line on row EntryRow of the log window; highlighted adds the red
// background to every attribute of the line.
void WriteLogLine(const QsoRecord& record, bool highlighted);

// True when every field an operator can change is the same (Mode and NewMult are not).
bool RecordsEqual(const QsoRecord& a, const QsoRecord& b);

}  // namespace dak
