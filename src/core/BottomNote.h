// What a key did, and why a QSO was not logged, told on the bottom row through the notes
// (screen/Notes.h); the notes of the log's own keys (save and backup copy) are made here.
#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace dak {

// A note that goes at the next key; with beep, the dupe beep sounds too (when it is on).
void ShowBottomNote(std::string_view text, bool beep = false);
// The entry fields call it on every key.
void ClearBottomNote();
bool BottomNoteShown();

// What Alt+B and Alt+W did: the QSOs saved and where, the copy made, or that no BAK folder
// is set. A copy that failed is told by SayBackupFailed as it fails.
void SayLogSaved();
void SayBackupCopied(bool copied);
// A backup copy that could not be made: the row says why in a word, the notes window also
// names the file and the system's reason. The contest goes on: the log itself is safe.
void SayBackupFailed(const IoFailure& failure);
// At start: a BAK folder that is missing or cannot be written is named before the first
// copy would fail.
void CheckBackupFolder();
void ResetBottomNote();

}  // namespace dak
