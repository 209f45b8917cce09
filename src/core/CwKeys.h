// The entry-field keys that reach the CW keyer, the messages and the voice memory.
#pragma once

#include <string>

#include "formats/QsoRecord.h"

namespace dak {

enum class EntryField { Call, Exchange };

void CwSendMessage(int number, QsoRecord& record);         // F1..F8
void CwEditOrRecord(int number, QsoRecord& record);        // Shift+F1..F8
void CwSwitchBank();                                       // f
void CwStartCqLoop(QsoRecord& record, bool stopOnTyping);  // z, Ctrl+Z
void CwVoiceTrigger();                                     // x
// On phone without the voice memory, with a serial CWPORT: the start-up notice that x and z
// (the external voice keyer) do nothing; empty where they work or do not apply.
std::string CwVoiceKeyerNotice();
void CwTogglePtt();                      // Alt+/, yen
void CwToggleSidetone();                 // Ctrl+T
void CwSpeedUp();                        // y, Ctrl+Y
void CwSpeedDown();                      // u, Ctrl+U
void CwKeyboardMode(QsoRecord& record);  // i, Alt+K
void CwMenu();                           // Alt+C
void CwSwapPaddles();                    // Ctrl+R
// The character the paddle finished, as KeyCode 0xAA00 + character, taken from the paddle
// character buffer; 0 when none is waiting.
uint16_t CwPaddleKey();
void CwClearPaddleChar();  // the paddle character buffer marked empty
// Tab: the answer message; true when the callsign was a dupe.
void CwAnswer(QsoRecord& record, EntryField field);
// ";", "+", keypad +, Down in the exchange field: message 3.
void CwExchangeComplete(QsoRecord& record);
// Esc: true when it stopped sending or playing (the field then does nothing more).
bool CwStopAll(EntryField field);
// Typing into the callsign field stops a CQ loop started with stop-on-typing.
void CwTypingStarted(char typed);
// After each callsign key: the callsign being sent follows the edit.
void CwCallEdited(QsoRecord& record);
// Keys marked to refresh a pending answer first.
void CwRefreshAnswer(QsoRecord& record);
// During the wait of the callsign field: true when the answer's callsign part has been
// sent and the field should be left for the exchange.
bool CwAnswerPass(QsoRecord& record);
void CwFieldStarted();  // a run of the callsign field begins: no answer pending
void CwDrawMessageBar();
void CwShowSpeed();  // the contest frame's sidetone and speed
// The keyer's state cells of the status row (CQ loop, PTT, paddle input, reversed paddles),
// drawn where they changed; CwForgetKeyerStatus after the frame was drawn again.
void CwShowKeyerStatus(bool paddleInput);
void CwForgetKeyerStatus();

// Start-up and shut-down of the keyer and the configuration.
void CwLoadDefaults();  // the built-in Morse table and dak.cod
void CwInstallKeyer();
// Reads dak.cfg, which opens the keyer's devices.
void CwReadConfig();
// What the operator should be told of the keyer's devices (lines separated by "\n"), in
// the language set now; empty when all is well.
std::string CwKeyerNotices();
// The lines of dak.cfg that were not taken as written, one notice a line, in the language
// set now.
std::string CwConfigNotices();
void CwRemoveKeyer();

}  // namespace dak
