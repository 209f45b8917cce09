// The paddle keyer and the decoding of its characters.
#include "cw/Paddle.h"

#include <cstdlib>
#include <string>

#include "cw/KeyerDevices.h"
#include "cw/Messages.h"
#include "cw/MorseTable.h"
#include "formats/Settings.h"
#include "platform/Idle.h"
#include "platform/PaddleLines.h"

namespace dak {

namespace {

uint8_t& At(KeyerState& k, int position) { return k.SendBuffer[0][position - 1]; }

void ElementIn(KeyerState& k, uint8_t code) {
    if (!k.SendActive) k.ActiveBuffer = 0;
    k.Origin = {SendKind::Paddle};
    if (k.SendActive && k.ActiveBuffer == 0 && At(k, k.ReadPos) == CodePttHoldEnd) {
        // A character started within the PTT hold is a character of its own on the PTT
        // still held: it starts at position 1 again, so its copy holds only its elements.
        At(k, 1) = CodeNothing;
        k.ReadPos = 1;
        k.WritePos = 2;
    }
    if (k.PttEnabled && k.WritePos == 1) {
        SetPttIn(k, true);
        // A drop still due from what the keyer sent before would cut this character.
        k.PttDropLeft = 0;
        At(k, 1) = CodePttDelay;
        k.WritePos = 2;
    }
    if (k.WritePos + 2 > BufferSize) k.WritePos = 1;
    // Paddle elements are no text: a keyer that takes text never reads a character here.
    for (int p = k.WritePos; p <= k.WritePos + 2; p += 2) k.CellChar[0][(p - 1) / CellSize] = 0;
    At(k, k.WritePos) = code;
    At(k, k.WritePos + 1) = CodeSpace;
    At(k, k.WritePos + 2) = CodeCharEnd;
    k.WritePos = static_cast<uint16_t>(k.WritePos + 2);
    k.CharGapLeft = static_cast<uint16_t>((3 * k.DitTicks) / 2);
    k.SendActive = true;
    CwMessages().CqStopOnTyping = false;
    k.ElementReady = false;
}

// Squeezing alternates from the last element, always between dit and dah themselves.
bool Alternate(KeyerState& k, int position) {
    if (position < 1) return false;
    uint8_t last = At(k, position);
    if (last == CodeDit) {
        ElementIn(k, CodeDah);
        return true;
    }
    if (last == CodeDah) {
        ElementIn(k, CodeDit);
        return true;
    }
    return false;
}

// Touching one contact while a message goes out takes the keyer over at once: the key
// line (and a voice keyer's trigger) goes up now, before any PTT delay the paddle's first
// element waits, so no element of the message is stretched; PTT stays.
void BreakIn(KeyerState& k) {
    k.KeyRegister = static_cast<uint8_t>(k.SerialPort ? k.KeyRegister & 0x02 : 0);
    k.ToneOn = false;
    ++k.LineSequence;
    k.CqLooping = false;
    k.ActiveBuffer = 0;
    k.ReadPos = 1;
    k.WritePos = 1;
    k.WaitTicks = 1;
    k.ElementReady = true;
    k.CallCell = 0;
    CwMessages().AnswerPending = false;
    ElementIn(k, CodeSpace);
}

bool PollIn(KeyerState& k, uint8_t contacts) {
    const auto& s = Settings();
    bool both = contacts == (ContactA | ContactB);
    bool onlyA = contacts == ContactA, onlyB = contacts == ContactB;
    // Whatever the keyer sends that is not a paddle character is a message to break into
    // (the CQ texts of buffers 1 and 2, and a text in buffer 0 however near its start the
    // keyer is), whatever the positions say.
    bool message = k.SendActive && !(k.ActiveBuffer == 0 && k.WritePos > 1);
    int d = message ? BufferSize : k.WritePos - k.ReadPos;
    if (d == 0) {
        if (both) return Alternate(k, k.WritePos - 2);
        if (onlyA && k.ElementReady) {
            ElementIn(k, s.PaddleCodeA);
            return true;
        }
        if (onlyB && k.ElementReady) {
            ElementIn(k, s.PaddleCodeB);
            return true;
        }
        return false;
    }
    if (d == 1) {
        // The element just started: the opposite contact, held now, is queued after it.
        if (both) return Alternate(k, k.ReadPos - 1);
        uint8_t keyed = k.ReadPos > 1 ? At(k, k.ReadPos - 1) : CodeEnd;
        if (onlyA && keyed == s.PaddleCodeB) {
            ElementIn(k, s.PaddleCodeA);
            return true;
        }
        if (onlyB && keyed == s.PaddleCodeA) {
            ElementIn(k, s.PaddleCodeB);
            return true;
        }
        return false;
    }
    if ((onlyA || onlyB) && std::abs(d) > 5) {
        BreakIn(k);
        return true;
    }
    return false;
}

// What a paddle character types into the callsign field: a letter, a digit or "/"; of the
// rest of the international code, nothing but "?".
bool Typed(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'; }

KeyCode DecodeIn(const KeyerState& k) {
    std::string marks;
    for (uint8_t code : k.PaddleCharBuffer) {
        if (code == 0xFF) break;
        if (code == CodeDit) marks += '.';
        if (code == CodeDah) marks += '-';
    }
    uint8_t c = InternationalCharacter(marks);
    if (!Typed(c)) {
        bool errorSign =
            marks.size() >= 6 && marks.size() <= 8 && marks.find('-') == std::string::npos;
        c = errorSign ? 0x08 : '?';
    }
    return static_cast<KeyCode>(0xAA00 + c);
}

}  // namespace

void PaddleElement(uint8_t code) {
    {
        KeyerAccess k;
        ElementIn(*k, code);
    }
    WakeKeyerClock();
}

bool PaddlePoll() {
    if (!PaddleConfigured()) return false;
    uint8_t contacts = PaddleContacts();
    if (contacts == 0) return false;  // an open paddle asks for nothing
    bool added;
    {
        KeyerAccess k;
        added = PollIn(*k, contacts);
    }
    if (added) WakeKeyerClock();
    return added;
}

void SwapPaddles() {
    auto& s = Settings();
    std::swap(s.PaddleCodeA, s.PaddleCodeB);
}

KeyCode DecodePaddleChar() {
    KeyerAccess k;
    return DecodeIn(*k);
}

bool PaddleCharWaiting() {
    KeyerAccess k;
    return k->PaddleCharBuffer[0] != 0xFF;
}

void ClearPaddleChar() {
    KeyerAccess k;
    k->PaddleCharBuffer[0] = 0xFF;
}

KeyCode TakePaddleChar() {
    KeyerAccess k;
    if (k->PaddleCharBuffer[0] == 0xFF) return 0;
    KeyCode key = DecodeIn(*k);
    k->PaddleCharBuffer[0] = 0xFF;
    return key;
}

PaddleState& PaddleModule() {
    static PaddleState state;
    return state;
}

void ResetPaddle() {
    StopPaddle();
    PaddleModule() = PaddleState{};
}

void StartPaddle() {
    StopPaddle();
    if (!OpenConfiguredPaddle()) return;
    WatchPaddle();
    {
        KeyerAccess k;
        k->PaddleWakes = true;
    }
    PaddleModule().IdleId = AddIdleHandler(PaddlePoll);
}

void StopPaddle() {
    auto& p = PaddleModule();
    if (p.IdleId != 0) RemoveIdleHandler(p.IdleId);
    p.IdleId = 0;
    ClosePaddle();
    KeyerAccess k;
    k->PaddleWakes = false;
}

bool PaddleNeedsClock(const KeyerState& k) {
    return k.SendActive && k.ActiveBuffer == 0 && k.WritePos > 1;
}

}  // namespace dak
