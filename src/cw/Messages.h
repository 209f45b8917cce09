// The stored CW messages: macro expansion, sending from the keys of the entry fields, the
// live callsign correction, the CQ loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "formats/QsoRecord.h"

namespace dak {

struct MessageState {
    bool CqStopOnTyping = false;  // typing a callsign character stops the CQ loop
    // Tab has sent the answer in this run of the callsign field (kept by the entry field).
    bool AnswerPending = false;
    uint8_t BarMode = 1;  // the QSO mode the message bar was last drawn for
};

MessageState& CwMessages();
void ResetCwMessages();

using DupeTest = std::function<bool(const QsoRecord&)>;

// The sent power as three characters (or "KW"), with the cut-number letters.
std::string PowerText(const QsoRecord& record);
// The 10 callsign characters, each blank as "%" (which the keyer skips).
std::string CallText(const QsoRecord& record);
// The text to send; callCell, when given, gets the cell of the last "$C" callsign (0 none).
std::string ExpandMacros(std::string_view text, const QsoRecord& record,
                         uint16_t* callCell = nullptr);

// Message number (1..9) of bank (1..2) expanded and sent.
void SendMessage(int bank, int number, const QsoRecord& record);
// F1..F8: message number of MessageBank, or on phone with the sound card voice slot number
// of VoiceBank; either way CqStopOnTyping goes off.
void FunctionKeyMessage(int number, const QsoRecord& record);
// Tab: message 2 of bank 1, message 8 for a dupe; with voice set, on phone with the sound
// card the voice slot 2 or 8 plays instead. AnswerPending goes on.
void SendAnswer(const QsoRecord& record, bool dupe, bool voice);
// The callsign being sent follows the record's callsign (after every callsign-field key).
void UpdateCallCells(const QsoRecord& record);
// While the answer is in flight: message 2 (8 for a dupe now) regenerated for the record
// and reloaded without restarting. Returns the dupe verdict; does nothing (false) when the
// keyer is not sending.
bool RefreshExchangeMessage(const QsoRecord& record, const DupeTest& isDupe);
void StartCqLoop(const QsoRecord& record, bool stopOnTyping);
// A callsign character typed with the CQ loop set to stop on typing: the loop stops and
// CqStopOnTyping goes off. True when it stopped something.
bool StopOnTyping(char typed);
// Esc: stops voice playback, or the keyer while it sends (in the callsign field also
// AnswerPending and CallCell). True when it stopped something.
bool EscapeStopsSending(bool callField);
// f: VoiceBank on phone with the sound card, else MessageBank; then the bar again.
void SwitchBank(const QsoRecord& record);

// Screen: row 25, the message editor and menu, and the speed and sidetone shortcuts.
void DrawMessageBar(const QsoRecord& record);
void EditMessage(int number);
void SetMessageMenu();
void SpeedUpShown(int column, int row);
void SpeedDownShown(int column, int row);
void ToggleSidetoneShown(int column, int row);
// "ST" (or blanks) at column 38 and the speed at column 42 of row 3.
void ShowToneAndSpeed();

}  // namespace dak
