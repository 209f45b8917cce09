// The callsign and exchange fields of the entry line: the editors of a QSO and the command
// interpreter of the whole logger.
#pragma once

#include "core/CwKeys.h"
#include "formats/QsoRecord.h"
#include "platform/Keyboard.h"

namespace dak {

struct EntryState {
    bool PaddleInput = false;
    bool EditEscaped = false;  // edit mode: the edit was ended with Esc
};

EntryState& Entry();
void ResetEntry();

// Alternates the two fields until the QSO is complete and its exchange resolves (or, in
// edit mode, until Esc ends the edit).
void EnterQso(QsoRecord& record);
void CallField(QsoRecord& record);
void ExchangeField(QsoRecord& record);

// One key of a field (used by the fields and by tests): returns true when the field ends.
bool HandleFieldKey(QsoRecord& record, EntryField field, KeyCode key);

// The band keys: one band up or down, with the radio sent there.
void ChangeBand(QsoRecord& record, int direction);
// The entry line to band 0..5 as the band keys change it (power, Zones window, hint), the
// radio left where it is.
void SetEntryBand(QsoRecord& record, int band);
void ChoosePower(QsoRecord& record);

}  // namespace dak
