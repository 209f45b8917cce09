// The entry-field keys of the keyer, the stored messages and the voice memory.
#include "core/CwKeys.h"

#include "core/BottomNote.h"
#include "core/Dupe.h"
#include "core/LogLine.h"
#include "core/RunState.h"
#include "core/VoiceKeys.h"
#include "cw/Config.h"
#include "cw/CwFunctionsMenu.h"
#include "cw/KeyboardMode.h"
#include "cw/Keyer.h"
#include "cw/KeyerDevices.h"
#include "cw/KeyerNotes.h"
#include "cw/KeyerStatus.h"
#include "cw/Messages.h"
#include "cw/MorseTable.h"
#include "cw/Paddle.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "screen/Screen.h"

namespace dak {

namespace {
bool IsDupeNow(const QsoRecord& record) { return DupeCheck(record); }
}  // namespace

void CwSendMessage(int number, QsoRecord& record) {
    // On CW without a keying port (no CWPORT line, or one naming no port) the message goes
    // nowhere: the operator is told so, not left wondering why nothing went out.
    const auto& s = Settings();
    if (Run().ContestMode == 1 && s.PortKind == PcPort::None &&
        s.TextKeyerKind == TextKeyerType::None)
        ShowBottomNote(SystemText(TextName::NoteNoKeyingPort));
    FunctionKeyMessage(number, record);
}

// Phone without the sound card edits the CW messages, which its function keys then send.
void CwEditOrRecord(int number, QsoRecord& record) {
    if (Run().ContestMode != 1 && Settings().SoundCard)
        RecordVoiceSlot(number, record);
    else
        EditMessage(number);
}

void CwSwitchBank() { SwitchBank(Run().CurrentQso); }
void CwStartCqLoop(QsoRecord& record, bool stopOnTyping) { StartCqLoop(record, stopOnTyping); }
void CwVoiceTrigger() { VoiceTriggerPulse(); }
void CwTogglePtt() { TogglePtt(); }
void CwToggleSidetone() { ToggleSidetoneShown(38, 3); }
void CwSpeedUp() { SpeedUpShown(42, 3); }
void CwSpeedDown() { SpeedDownShown(42, 3); }

void CwKeyboardMode(QsoRecord& record) {
    KbState().SentAttribute = Run().KeyboardHighlight ? 0x4F : 0x09;
    KeyboardMode(record);
}
void CwMenu() { CwFunctionsMenu(); }
void CwSwapPaddles() { SwapPaddles(); }
uint16_t CwPaddleKey() { return TakePaddleChar(); }
void CwClearPaddleChar() { ClearPaddleChar(); }

void CwAnswer(QsoRecord& record, EntryField field) {
    if (field == EntryField::Call) {
        SendAnswer(record, DupeCheck(record), true);
    } else {
        SendMessage(1, 2, record);
    }
}

void CwExchangeComplete(QsoRecord& record) { SendMessage(1, 3, record); }

bool CwStopAll(EntryField field) { return EscapeStopsSending(field == EntryField::Call); }

void CwTypingStarted(char typed) { StopOnTyping(typed); }

void CwCallEdited(QsoRecord& record) {
    if (CallCell() != 0) UpdateCallCells(record);
}

void CwRefreshAnswer(QsoRecord& record) {
    if (CwMessages().AnswerPending) RefreshExchangeMessage(record, IsDupeNow);
}

bool CwAnswerPass(QsoRecord& record) {
    // An answer its keyer dropped (gone meanwhile) has not gone out: the field stays.
    if (TakeKeyerSendDropped()) CwMessages().AnswerPending = false;
    if (!CwMessages().AnswerPending || CallCell() != 0) return false;
    // The callsign part of the answer has gone out: the rest follows for the callsign as it
    // stands now, and a callsign corrected into a dupe gets the dupe message instead.
    if (!RefreshExchangeMessage(record, IsDupeNow)) return true;
    RefuseDupe(record);
    CwMessages().AnswerPending = false;
    return false;
}

void CwFieldStarted() { CwMessages().AnswerPending = false; }
void CwDrawMessageBar() { DrawMessageBar(Run().CurrentQso); }
void CwShowSpeed() { ShowToneAndSpeed(); }
// The status cells, and a note of the keyer's on the bottom row.
void CwShowKeyerStatus(bool paddleInput) {
    ShowKeyerStatus(paddleInput);
    ShowKeyerNotes();
}
void CwForgetKeyerStatus() { ForgetKeyerStatusShown(); }

void CwLoadDefaults() { LoadMorseDefaults(); }
void CwInstallKeyer() {
    // What the keyer could not send is told where the entry line's notes go.
    KeyerNotes().Shower = [](std::string_view text) { ShowBottomNote(text); };
    InstallKeyer();
}

void CwReadConfig() { ReadConfig(); }

std::string CwKeyerNotices() { return KeyerNotice(); }

std::string CwConfigNotices() {
    std::string text;
    for (const ConfigNotice& n : ConfigNotices())
        text += (text.empty() ? "" : "\n") + ConfigNoticeText(n);
    return text;
}

void CwRemoveKeyer() {
    RemoveKeyer();
    KeyerNotes().Shower = nullptr;
}

std::string CwVoiceKeyerNotice() {
    const auto& s = Settings();
    bool serialKeying = IsSerialPort(s.PortKind);
    if (Run().ContestMode == 1 || s.SoundCard || !serialKeying) return {};
    // The trigger is bit 7 of a printer port's control register: a serial port has no line
    // for it, so on phone without the voice memory x and z reach nothing.
    return SystemText(TextName::VoiceTriggerOnPrinterPort);
}

}  // namespace dak
