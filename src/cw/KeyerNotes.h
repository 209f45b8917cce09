// The keyer's notes to the operator: what it could not send and why. The keyer posts a note
// (from any thread, with KeyerMutex held); the foreground takes it and shows it where the
// operator reads notes, through the shower the program installs (the bottom row).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "cw/Keyer.h"

namespace dak {

using KeyerNoteShower = std::function<void(std::string_view text)>;

struct KeyerNotesState {
    KeyerNoteShower Shower;  // where a note goes; none: the notes are taken and dropped
};

KeyerNotesState& KeyerNotes();
void ResetKeyerNotes();

// With KeyerMutex held: the note replaces one not yet taken, and the tick wakes the
// foreground for it (a thread other than the tick wakes it itself).
void PostKeyerNote(KeyerState& k, const KeyerNote& note);
// The waiting note in the operator's language, and taken; empty when none waits.
std::string TakeKeyerNote();
std::string KeyerNoteText(const KeyerNote& note);
// The foreground, between keys: a waiting note is shown.
void ShowKeyerNotes();
// The keyer dropped what it was sending since the last call (its keyer went away).
bool TakeKeyerSendDropped();

// A text of the table with "%1", "%2", ... replaced by the values in their order.
std::string FillText(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace dak
