// A note to the operator on the bottom row (row 24): what a key did or why a QSO was not
// logged. It stands until the next key, which puts the row back as it was.
#pragma once

#include <string_view>

namespace dak {

// Shows text from column 2 of row 24 (cut to the row); with beep, sounds the dupe beep
// (when the dupe beep is on).
void ShowBottomNote(std::string_view text, bool beep = false);
// Puts row 24 back when a note stands on it; the entry fields call it on every key.
void ClearBottomNote();
bool BottomNoteShown();

// What Alt+B and Alt+W did: the QSOs saved and where, the copy made (copied: what
// BackupCopy returned), or that no BAK directory is set.
void SayLogSaved();
void SayBackupCopied(bool copied);
void ResetBottomNote();

}  // namespace dak
