// Sending the stored messages from the entry fields' keys, the live callsign correction
// and the CQ loop.
#include "cw/Messages.h"

#include "cw/Keyer.h"
#include "cw/MorseTable.h"
#include "cw/VoiceLink.h"
#include "formats/Settings.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {

// Bank and number both count from 1. Values out of range give an empty text, held in a static so
// that the returned reference stays valid.
const std::string& Message(int bank, int number) {
    static const std::string none;
    if (bank < 1 || bank > 2 || number < 1 || number > 9) return none;
    return Settings().Messages[bank - 1][number];
}

bool VoiceInstead(const QsoRecord& record) { return Settings().SoundCard && record.Mode != 1; }

bool IsCallCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '?';
}

}  // namespace

MessageState& CwMessages() {
    static MessageState state;
    return state;
}

void ResetCwMessages() { CwMessages() = MessageState{}; }

void SendMessage(int bank, int number, const QsoRecord& record) {
    uint16_t cell = 0;
    std::string text = ExpandMacros(Message(bank, number), record, &cell);
    SendText(text, cell, {SendKind::Message, static_cast<uint8_t>(number)});
}

void FunctionKeyMessage(int number, const QsoRecord& record) {
    const auto& s = Settings();
    if (VoiceInstead(record)) {
        if (VoiceLink().PlaySlot) VoiceLink().PlaySlot(number);
        WakeKeyerClock();  // PTT follows the playback
    } else {
        SendMessage(s.MessageBank == 2 ? 2 : 1, number, record);
    }
    // A message sent by function key is not cut off when the operator types a call.
    CwMessages().CqStopOnTyping = false;
}

void SendAnswer(const QsoRecord& record, bool dupe, bool voice) {
    CwMessages().AnswerPending = true;
    // Answers come from bank 1 whichever bank is selected: message 8 for a dupe, otherwise message
    // 2.
    int number = dupe ? 8 : 2;
    if (voice && VoiceInstead(record)) {
        if (VoiceLink().PlaySlot) VoiceLink().PlaySlot(number);
        WakeKeyerClock();  // PTT follows the playback
        return;
    }
    SendMessage(1, number, record);
}

void UpdateCallCells(const QsoRecord& record) {
    std::string call = CallText(record);
    const auto& table = MorseTable();
    KeyerAccess k;
    if (k->CallCell == 0) return;
    for (int i = 0; i < 10; ++i) {
        int cell = k->CallCell + i;
        if (cell > k->LoadedCells[0]) break;
        // The character being keyed finishes as it began: a new cell program under a
        // running one would send a mangled sign or land on an end code.
        int first = (cell - 1) * CellSize + 1;
        if (k->SendActive && k->ActiveBuffer == 0 && k->ReadPos > first &&
            k->ReadPos < first + CellSize)
            continue;
        const auto& entry = table[static_cast<uint8_t>(call[i])];
        std::copy(entry.begin(), entry.end(), k->SendBuffer[0].begin() + (first - 1));
        k->CellChar[0][cell - 1] = static_cast<uint8_t>(call[i]);
    }
}

// Builds the whole text again, because a corrected call can change the message number as well as
// the callsign. False means either that buffer 0 is not being sent or that the call is no dupe.
bool RefreshExchangeMessage(const QsoRecord& record, const DupeTest& isDupe) {
    {
        KeyerAccess k;
        if (!k->SendActive || k->ActiveBuffer != 0) return false;
    }
    bool dupe = isDupe && isDupe(record);
    uint16_t cell = 0;
    std::string text = ExpandMacros(Message(1, dupe ? 8 : 2), record, &cell);
    ReloadSendBuffer(text, cell);
    return dupe;
}

void StartCqLoop(const QsoRecord& record, bool stopOnTyping) {
    const auto& s = Settings();
    {
        KeyerAccess k;
        k->RepeatCount = 0;
    }
    if (VoiceInstead(record)) {
        {
            KeyerAccess k;
            k->CwLoopTicks = LoopTicks(s.CwLoopSeconds);
        }
        if (VoiceLink().PlayCq) VoiceLink().PlayCq();
        SendText("<", 0, {SendKind::Voice});
    } else if (record.Mode == 1) {
        {
            KeyerAccess k;
            k->CwLoopTicks = LoopTicks(s.CwLoopSeconds);
        }
        uint16_t cell = 0;
        std::string text = ExpandMacros(Message(1, 1), record, &cell);
        // The cut to the buffer keeps the closing codes, PTT off and the repeat.
        SendText(text + "@", cell, {SendKind::CqLoop});
    } else {
        {
            KeyerAccess k;
            k->VoiceLoopTicks = LoopTicks(s.VoiceLoopSeconds);
        }
        SendText("]|", 0, {SendKind::Voice});
    }
    {
        KeyerAccess k;
        k->CqLooping = k->SendActive;
    }
    CwMessages().CqStopOnTyping = stopOnTyping;
}

bool StopOnTyping(char typed) {
    auto& m = CwMessages();
    // Only capital letters, digits, "/" and "?" stop the loop; other characters leave it running.
    if (!m.CqStopOnTyping || !IsCallCharacter(typed) || !SendActive()) return false;
    if (Settings().SoundCard && VoiceLink().StopPlayback) VoiceLink().StopPlayback();
    StopSending();
    // With the cell at 0, UpdateCallCells leaves the abandoned text alone.
    SetCallCell(0);
    // The first character ends the loop, and those that follow return false here.
    m.CqStopOnTyping = false;
    return true;
}

bool EscapeStopsSending(bool callField) {
    bool playing = VoiceLink().Playing && VoiceLink().Playing();
    if (Settings().SoundCard && playing) {
        if (VoiceLink().StopPlayback) VoiceLink().StopPlayback();
        StopSending();
        return true;
    }
    if (!SendActive()) return false;
    StopSending();
    if (callField) {
        // Leaving the call field also gives up the answer in progress. Escape from another field
        // keeps it.
        CwMessages().AnswerPending = false;
        SetCallCell(0);
    }
    return true;
}

void SwitchBank(const QsoRecord& record) {
    auto& s = Settings();
    // Voice and CW keep separate banks. The one switched is the one the bar shows for this
    // record's mode, and the bar is then redrawn.
    if (VoiceInstead(record))
        s.VoiceBank = s.VoiceBank == 1 ? 2 : 1;
    else
        s.MessageBank = s.MessageBank == 1 ? 2 : 1;
    DrawMessageBar(record);
}

}  // namespace dak
