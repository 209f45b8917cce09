// The keyer engine: the element-code interpreter of the tick and the foreground's
// operations on the send buffers, registers and timings.
#include "cw/Keyer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "cw/KeyerDevices.h"
#include "cw/MorseTable.h"
#include "cw/Paddle.h"
#include "cw/TextKeyer.h"
#include "cw/VoiceLink.h"
#include "formats/Settings.h"
#include "platform/Idle.h"
#include "platform/Services.h"

namespace dak {

namespace {

std::atomic<uint64_t>& TickCounter() {
    static std::atomic<uint64_t> counter{0};
    return counter;
}

uint8_t& At(KeyerState& k, int buffer, int position) { return k.SendBuffer[buffer][position - 1]; }

int CellOf(int position) { return (position - 1) / CellSize + 1; }
int FirstOfCell(int cell) { return (cell - 1) * CellSize + 1; }

void Changed(KeyerState& k) { ++k.LineSequence; }

void KeyDown(KeyerState& k) {
    k.KeyRegister = static_cast<uint8_t>((k.KeyRegister | 0x01) & ~0x08);
    if (k.Tone) k.ToneOn = true;
    Changed(k);
}

void KeyUp(KeyerState& k) {
    k.KeyRegister = static_cast<uint8_t>(k.KeyRegister & ~0x09);
    k.ToneOn = false;
    Changed(k);
}

// The keyer's states the status row shows: a CQ loop running, PTT on.
uint8_t ShownStates(const KeyerState& k) {
    return static_cast<uint8_t>((k.CqLooping && k.SendActive ? 1 : 0) | (PttOnIn(k) ? 2 : 0));
}

// The keyer stopped by itself (the end of its text, a character it cannot send, the end of
// the loop): PTT that the text raised drops now, as ")" would have dropped it, one
// character space after the last element.
void EndOfSend(KeyerState& k) {
    if (k.PttBySend && PttOnIn(k)) SetPttIn(k, false);
    k.PttBySend = false;
    k.PttDropLeft = 0;
}

void NextCell(KeyerState& k) {
    int cell = CellOf(k.ReadPos);
    k.ReadPos = static_cast<uint16_t>(cell >= BufferCells ? 1 : FirstOfCell(cell + 1));
}

bool VoicePlaying() {
    auto& playing = VoiceLink().Playing;
    return playing && playing();
}

// The cell in progress: the keyer has executed some of its codes and will go on with the
// rest. A cell whose first code has not run yet is not in progress.
bool InProgress(const KeyerState& k, int buffer, int cell) {
    return k.SendActive && k.ActiveBuffer == buffer && CellOf(k.ReadPos) == cell &&
           (k.ReadPos - 1) % CellSize != 0;
}

// A paddle character is being keyed: its elements lie in buffer 0 from position 1.
bool PaddleCharacter(const KeyerState& k) { return k.ActiveBuffer == 0 && k.WritePos > 1; }

// The paddle's poll decides at the start of an element (the opposite contact is queued),
// at its space (a squeeze alternates) and on the character end (a held contact repeats);
// where the contacts have not changed, nothing else would end the foreground's wait there.
void WakePaddlePoll(KeyerState& k) {
    if (k.PaddleWakes && PaddleCharacter(k)) k.ForegroundWakeWanted = true;
}

bool OnHold(KeyerState& k) {
    return At(k, std::min<int>(k.ActiveBuffer, 2), k.ReadPos) == CodeHold;
}

void Execute(KeyerState& k) {
    int buffer = std::min<int>(k.ActiveBuffer, 2);
    uint8_t code = At(k, buffer, k.ReadPos);
    bool advance = true;
    if (code == CodeSpace || code == CodeDit || code == CodeDah ||
        (code == CodeCharEnd && !k.ElementReady))
        WakePaddlePoll(k);
    switch (code) {
        case CodeSpace:
            KeyUp(k);
            k.WaitTicks = k.SpaceTicks;
            k.ElementReady = false;
            break;
        case CodeDit:
            KeyDown(k);
            k.WaitTicks = k.DitTicks;
            break;
        case CodeCharSpace:
            KeyUp(k);
            k.WaitTicks = k.CharSpaceTicks;
            break;
        case CodeDah:
            KeyDown(k);
            k.WaitTicks = k.DahTicks;
            break;
        case CodeTriggerOn:
            if (k.Tone) k.ToneOn = true;
            k.KeyRegister |= 0x80;
            Changed(k);
            k.WaitTicks = 100;
            break;
        case CodeTriggerOff:
            k.KeyRegister &= 0x7F;
            k.ToneOn = false;
            Changed(k);
            k.WaitTicks = k.SpaceTicks;
            break;
        case CodeNextCell:
            NextCell(k);
            advance = false;
            break;
        case CodePttOn:
            SetPttIn(k, true);
            k.PttBySend = true;
            k.PttDropLeft = 0;
            break;
        case CodePttOff:
            SetPttIn(k, false);
            k.PttBySend = false;
            break;
        case CodePttDelay:
            k.WaitTicks = k.PttDelayTicks;
            break;
        case CodePttHoldEnd:
            advance = false;
            if (k.PttHoldLeft != 0) {
                --k.PttHoldLeft;
            } else {
                SetPttIn(k, false);
                k.WritePos = 1;
                k.ElementReady = true;
                k.ReadPos = 1;
                k.SendActive = false;
            }
            break;
        case CodeCharEnd:
            advance = false;
            k.ElementReady = true;
            if (k.CharGapLeft != 0) {
                --k.CharGapLeft;
                break;
            }
            {
                // A character without an element (a touch that only broke into a message)
                // is no character: nothing is handed to the callsign field.
                int n = std::clamp<int>(k.WritePos, 1, 16);
                bool element = false;
                for (int i = 1; i < n; ++i)
                    element = element || At(k, 0, i) == CodeDit || At(k, 0, i) == CodeDah;
                if (element) {
                    for (int i = 1; i < n; ++i) k.PaddleCharBuffer[i - 1] = At(k, 0, i);
                    k.PaddleCharBuffer[n - 1] = 0xFF;
                }
            }
            // The callsign field may be waiting for the finished character.
            if (k.PaddleWakes) k.ForegroundWakeWanted = true;
            if (k.PttEnabled) {
                k.PttHoldLeft = k.PttHoldTicks;
                At(k, buffer, k.ReadPos) = CodePttHoldEnd;
            } else {
                k.ReadPos = 1;
                k.WritePos = 1;
                k.ElementReady = true;
                k.SendActive = false;
            }
            break;
        case CodeVoiceStart:
            k.VoiceStartWanted = true;
            k.WaitTicks = 100;
            break;
        case CodeVoiceSettle:
            k.WaitTicks = 20;
            break;
        case CodeVoiceWait:
            if (VoicePlaying()) advance = false;
            break;
        case CodeHold:
            advance = false;
            // Everything queued has gone out. While keyboard mode's window is open PTT stays
            // up for what is typed next; once it is closed, PTT the keyer raised drops after
            // its hold time.
            if (!k.KeyboardOpen && k.PttBySend && PttOnIn(k) && k.PttDropLeft == 0)
                k.PttDropLeft = std::max<int32_t>(k.PttHoldTicks, 1);
            break;
        case CodeRepeat:
            advance = false;
            ++k.RepeatCount;
            if (k.RepeatCount >= k.RepeatMax) {
                k.SendActive = false;
                k.CallCell = 0;
                EndOfSend(k);
            }
            k.ReadPos = 1;
            break;
        case CodeRepeatVary:
            advance = false;
            ++k.RepeatCount;
            if (k.RepeatCount >= k.RepeatMax) {
                k.SendActive = false;
                k.ActiveBuffer = 0;
                k.ElementReady = true;
                k.WritePos = 1;
                k.CallCell = 0;
                EndOfSend(k);
            } else if (k.RepeatCount > 4) {
                // A CQ text that was never laid out (no dak.cfg) is replaced by buffer 0's.
                int pick = static_cast<int>(k.Random() % 3);
                k.ActiveBuffer = static_cast<uint8_t>(k.Loaded[pick] ? pick : 0);
            }
            k.ReadPos = 1;
            break;
        case CodeVoiceLoopWait:
            k.WaitTicks = k.VoiceLoopTicks;
            break;
        case CodeCwLoopWait:
            k.WaitTicks = k.CwLoopTicks;
            break;
        case CodeSkipCall: {
            advance = false;
            // Without a callsign, or where the jump would go backwards (a "%" written into a
            // message), the skip acts on its own cell only: the keyer can never loop on it.
            int target = k.CallCell == 0 ? 0 : FirstOfCell(std::min(k.CallCell + 10, 100));
            if (target > k.ReadPos)
                k.ReadPos = static_cast<uint16_t>(target);
            else
                NextCell(k);
            break;
        }
        case CodeEnd:
            advance = false;
            k.SendActive = false;
            k.ReadPos = 1;
            k.WritePos = 1;
            k.ElementReady = true;
            k.CallCell = 0;  // the keyer has passed everything
            KeyUp(k);
            EndOfSend(k);
            break;
        default:
            break;
    }
    if (advance) k.ReadPos = static_cast<uint16_t>(k.ReadPos >= BufferSize ? 1 : k.ReadPos + 1);
    if (k.CallCell != 0 && k.ReadPos >= (k.CallCell + 10) * CellSize) k.CallCell = 0;
}

void Step(KeyerState& k) {
    k.ChainCounter = static_cast<uint16_t>((k.ChainCounter + 1) % 64);
    if (k.KeyRegister & 0x01)
        k.KeyUpTicks = 0;
    else if (k.KeyUpTicks < 0xFFFF)
        ++k.KeyUpTicks;
    if (k.PttDropLeft > 0 && --k.PttDropLeft == 0) {
        SetPttIn(k, false);
        k.PttBySend = false;
    }
    if (k.SoundCard) SetPttIn(k, VoicePlaying());
    if (TextKeyerStep(k)) return;  // a keyer that takes text sends the characters itself
    if (k.WaitTicks > 0) {
        --k.WaitTicks;
        return;
    }
    if (k.SendActive) Execute(k);
}

void SyncSettings(KeyerState& k) {
    const auto& s = Settings();
    k.Tone = s.Tone;
    k.PttEnabled = s.PttEnabled;
    k.RepeatMax = s.RepeatMax;
    k.SoundCard = s.SoundCard;
    k.SerialPort = IsSerialPort(s.PortKind);
}

LineState LinesOf(const KeyerState& k) {
    return {k.LineSequence, k.KeyRegister, k.PttRegister, k.ToneOn};
}

void SetSpeedIn(KeyerState& k, int wpm) {
    if (wpm < 1 || wpm > 60) return;
    double weight = std::clamp<int>(Settings().Weight, 0, 100) / 100.0;
    double t = 1200000.0 / (wpm * static_cast<double>(k.TickMicros));
    k.DitTicks = static_cast<uint16_t>(std::trunc(t * 2 * weight));
    k.SpaceTicks = static_cast<uint16_t>(std::trunc(t * 2 * (1 - weight)));
    k.DahTicks = static_cast<uint16_t>(3 * k.DitTicks);
    k.CharSpaceTicks = static_cast<uint16_t>(3 * k.SpaceTicks);
    Settings().Wpm = static_cast<uint8_t>(wpm);
}

int32_t MsTicks(const KeyerState& k, uint16_t ms) {
    if (ms == 0) ms = 1;
    return static_cast<int32_t>(static_cast<int64_t>(ms) * 1000 / k.TickMicros);
}

// The two-digit number after ">", read as dak.cfg reads numbers; a bad one gives 0.
int PrefixSpeed(std::string_view digits) {
    size_t i = 0;
    while (i < digits.size() && digits[i] == ' ') ++i;
    if (i == digits.size()) return 0;
    int value = 0;
    for (; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') return 0;
        value = value * 10 + (digits[i] - '0');
    }
    return value & 0xFF;
}

void LoadIn(KeyerState& k, int buffer, std::string_view text, uint16_t callCell, bool keepCurrent) {
    buffer = std::clamp(buffer, 0, 2);
    std::string laid(text);
    size_t prefix = std::string::npos;
    if (!laid.empty() && laid[0] == '>')
        prefix = 0;
    else if (laid.size() > 1 && laid[0] == '(' && laid[1] == '>')
        prefix = 1;
    if (prefix != std::string::npos) {
        SetSpeedIn(k, PrefixSpeed(std::string_view(laid).substr(prefix + 1, 2)));
        laid.erase(prefix, 3);
        if (callCell > prefix + 3)
            callCell = static_cast<uint16_t>(callCell - 3);
        else if (callCell > prefix)
            callCell = 0;
    }
    if (laid.size() > BufferCells - 1) {
        // The closing codes (PTT off, the loop's repeat or pause) survive the cut.
        size_t tail = laid.find_last_not_of(")@<|");
        size_t keep = tail == std::string::npos ? 0 : std::min<size_t>(laid.size() - tail - 1, 3);
        std::string closing = laid.substr(laid.size() - keep);
        laid.resize(BufferCells - 1 - keep);
        laid += closing;
    }
    int cells = static_cast<int>(laid.size());
    const auto& table = MorseTable();
    for (int cell = 1; cell <= BufferCells; ++cell) {
        if (keepCurrent && InProgress(k, buffer, cell)) continue;
        uint8_t* dest = &At(k, buffer, FirstOfCell(cell));
        uint8_t& laidChar = k.CellChar[buffer][cell - 1];
        if (cell <= cells) {
            laidChar = static_cast<uint8_t>(laid[cell - 1]);
            const auto& entry = table[laidChar];
            std::copy(entry.begin(), entry.end(), dest);
        } else {
            laidChar = 0;
            std::fill(dest, dest + CellSize, CodeEnd);
        }
    }
    k.Loaded[buffer] = true;
    k.LoadedCells[buffer] = static_cast<uint16_t>(cells);
    if (buffer == 0) k.CallCell = callCell >= 1 && callCell <= cells ? callCell : 0;
}

void ResetSendStateIn(KeyerState& k) {
    k.ReadPos = 1;
    k.WritePos = 1;
    k.ElementReady = true;
    k.WaitTicks = 1;
}

}  // namespace

// A new text waits for the key to have been up as long as between two characters of one
// text before it goes down again.
int32_t GapBeforeText(const KeyerState& k) {
    int32_t needed = k.CharSpaceTicks + 1;
    return std::max<int32_t>(1, needed - std::min<int32_t>(k.KeyUpTicks, needed));
}

void SetPttIn(KeyerState& k, bool on) {
    uint8_t key = k.KeyRegister, ptt = k.PttRegister;
    if (k.SerialPort) {
        k.KeyRegister = on ? static_cast<uint8_t>(k.KeyRegister | 0x02)
                           : static_cast<uint8_t>(k.KeyRegister & 0x01);
    } else {
        k.PttRegister = on ? 0x08 : 0x00;
    }
    if (key != k.KeyRegister || ptt != k.PttRegister) Changed(k);
}

bool PttOnIn(const KeyerState& k) {
    return k.SerialPort ? (k.KeyRegister & 0x02) != 0 : (k.PttRegister & 0x08) != 0;
}

std::mutex& KeyerMutex() {
    static std::mutex mutex;
    return mutex;
}

KeyerState& Keyer() {
    static KeyerState state;
    return state;
}

void ResetKeyer() {
    {
        std::lock_guard<std::mutex> lock(KeyerMutex());
        Keyer() = KeyerState{};
        for (auto& b : Keyer().SendBuffer) b.fill(CodeEnd);
        Keyer().PaddleCharBuffer.fill(0xFF);
        SetSpeedIn(Keyer(), Settings().Wpm);
        TickCounter() = 0;
    }
    ResetKeyerDevices();
}

KeyerAccess::KeyerAccess() : lock_(KeyerMutex()) { SyncSettings(Keyer()); }

KeyerAccess::~KeyerAccess() {
    TextKeyerSync(Keyer());
    LineState lines = LinesOf(Keyer());
    lock_.unlock();
    DriveLines(lines);
}

bool KeyerNeedsClock(const KeyerState& k) {
    // While the paddle keys an element the clock must run; the paddle wakes the clock when
    // it hands the keyer work. Voice playback needs it for PTT, which follows the playback.
    // The key's time up is counted until a character space has passed, so a text asked for
    // just after a stop knows whether it must wait.
    bool keyUpCounted = !(k.KeyRegister & 0x01) && k.KeyUpTicks > k.CharSpaceTicks;
    return k.SendActive || k.WaitTicks > 0 || k.PttDropLeft > 0 || PaddleNeedsClock(k) ||
           !keyUpCounted || (k.SoundCard && (PttOnIn(k) || VoicePlaying()));
}

TickPace KeyerTick() {
    LineState lines;
    bool changed, voiceStart, wake, wakeForeground;
    TickPace pace;
    {
        std::lock_guard<std::mutex> lock(KeyerMutex());
        TickCounter().fetch_add(1, std::memory_order_relaxed);
        KeyerState& k = Keyer();
        uint64_t before = k.LineSequence;
        bool wasSending = k.SendActive;
        bool hadCall = k.CallCell != 0;
        uint8_t shownBefore = ShownStates(k);
        Step(k);
        if (!k.SendActive) k.CqLooping = false;
        changed = k.LineSequence != before;
        voiceStart = k.VoiceStartWanted;
        k.VoiceStartWanted = false;
        wake = k.ForegroundWakeWanted;
        k.ForegroundWakeWanted = false;
        lines = LinesOf(k);
        // The foreground waits on these: the answer's callsign has gone out, the text has
        // ended, a state shown on the status row (the CQ loop, PTT) has changed.
        wakeForeground = (hadCall && k.CallCell == 0) || (wasSending && !k.SendActive) ||
                         ShownStates(k) != shownBefore;
        // Only a tick that executes a code moves the lines: that one must be on time. A
        // hold only waits for the foreground, which wakes the clock when it writes.
        if (k.SendActive && k.WaitTicks == 0 && !OnHold(k))
            pace = TickPace::Precise;
        else
            pace = KeyerNeedsClock(k) ? TickPace::Grid : TickPace::Sleep;
    }
    if (changed) DriveLines(lines);
    if (voiceStart && VoiceLink().StartPlayback) VoiceLink().StartPlayback();
    if (wake || wakeForeground) WakeForeground();
    return pace;
}

uint64_t KeyerTickCount() { return TickCounter().load(std::memory_order_relaxed); }

void SetSpeed(int wpm) {
    KeyerAccess k;
    SetSpeedIn(*k, wpm);
}

void SetPttDelay(uint16_t ms) {
    KeyerAccess k;
    Settings().PttDelayMs = ms;
    k->PttDelayTicks = MsTicks(*k, ms);
}

void SetPttHold(uint16_t ms) {
    KeyerAccess k;
    Settings().PttHoldMs = ms;
    k->PttHoldTicks = MsTicks(*k, ms);
}

int32_t LoopTicks(double seconds) {
    // A pause longer than an hour is no CQ loop any more; this also keeps the count in range.
    seconds = std::clamp(seconds, 0.0, 3600.0);
    return static_cast<int32_t>(std::trunc(seconds * 1000000.0 / 859.0));
}

void LoadSendBuffer(int buffer, std::string_view text, uint16_t callCell) {
    KeyerAccess k;
    LoadIn(*k, buffer, text, callCell, false);
}

void ReloadSendBuffer(std::string_view text, uint16_t callCell) {
    KeyerAccess k;
    LoadIn(*k, 0, text, callCell, true);
    if (k->CallCell != 0 && k->SendActive && k->ActiveBuffer == 0 &&
        k->ReadPos >= (k->CallCell + 10) * CellSize)
        k->CallCell = 0;
}

void SendText(std::string_view text, uint16_t callCell, SendOrigin origin) {
    KeyerAccess k;
    // An element being keyed ends now, never stretched into the new text's first one, and
    // the new text waits until the key has been up a character space: the last character
    // of the old one and the first of the new one stay two characters on the air.
    if (k->KeyRegister & 0x01) {
        KeyUp(*k);
        k->KeyUpTicks = 0;
    }
    LoadIn(*k, 0, text, callCell, false);
    k->ActiveBuffer = 0;
    k->ReadPos = 1;
    k->SendActive = true;
    k->WaitTicks = GapBeforeText(*k);
    k->PttDropLeft = 0;
    k->KeyboardOpen = false;
    k->CqLooping = false;
    k->Origin = origin;
    k->SentAny = false;
    k->SendDropped = false;
    WakeKeyerClock();
}

void ResetSendState() {
    KeyerAccess k;
    ResetSendStateIn(*k);
}

void StopSending() {
    KeyerAccess k;
    bool keyDown = k->KeyRegister & 0x01;
    k->SendActive = false;
    k->CqLooping = false;
    k->KeyboardOpen = false;
    // The key line, the trigger and PTT all go at once: what was being sent has ended.
    k->KeyRegister = 0;
    SetPttIn(*k, false);
    k->PttBySend = false;
    k->PttDropLeft = 0;
    if (keyDown) k->KeyUpTicks = 0;
    k->ActiveBuffer = 0;
    ResetSendStateIn(*k);
    k->ToneOn = false;
    Changed(*k);
    WakeKeyerClock();
}

void SetPtt(bool on) {
    KeyerAccess k;
    SetPttIn(*k, on);
    k->PttBySend = false;
    k->PttDropLeft = 0;
    WakeKeyerClock();
}

void TogglePtt() {
    KeyerAccess k;
    if (k->SerialPort)
        k->KeyRegister ^= 0x02;
    else
        k->PttRegister ^= 0x08;
    k->PttBySend = false;
    k->PttDropLeft = 0;
    Changed(*k);
    WakeKeyerClock();
}

void WriteKeyRegister(uint8_t value) {
    KeyerAccess k;
    if ((k->KeyRegister & 0x01) && !(value & 0x01)) k->KeyUpTicks = 0;
    k->KeyRegister = value;
    k->ToneOn = false;
    Changed(*k);
    WakeKeyerClock();
}

void VoiceTriggerPulse() {
    {
        KeyerAccess k;
        k->KeyRegister = 0x80;
        Changed(*k);
        WakeKeyerClock();
    }
    if (Platform().Time) Platform().Time->SleepMs(30);
    KeyerAccess k;
    k->KeyRegister = 0x00;
    Changed(*k);
}

void SidetoneOff() {
    KeyerAccess k;
    k->ToneOn = false;
    Changed(*k);
}

bool SendActive() {
    KeyerAccess k;
    return k->SendActive;
}

uint16_t CallCell() {
    KeyerAccess k;
    return k->CallCell;
}

void SetCallCell(uint16_t cell) {
    KeyerAccess k;
    k->CallCell = cell;
}

void SetKeyerWait(int32_t ticks) {
    KeyerAccess k;
    k->WaitTicks = ticks;
    WakeKeyerClock();
}

void SeedKeyerRandom(uint32_t seed) {
    KeyerAccess k;
    k->Random.seed(seed == 0 ? 1 : seed);
}

void SeedKeyerRandomFromClock() {
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    SeedKeyerRandom(static_cast<uint32_t>(now ^ (now >> 32)));
}

}  // namespace dak
