// Keyboard mode: the ring of cells, the echo and its recolouring, and the keys of the popup.
#include "cw/KeyboardMode.h"

#include <algorithm>
#include <string>

#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "cw/MorseTable.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

KeyboardModeState& KbState() {
    static KeyboardModeState state;
    return state;
}

void ResetKeyboardMode() { KbState() = KeyboardModeState{}; }

namespace {

constexpr uint8_t StatusAttribute = 0x0E;
constexpr uint8_t FrameAttribute = 4;
constexpr int StatusRow = 16;

uint16_t NextCell(uint16_t cell) {
    return static_cast<uint16_t>(cell >= BufferCells ? 1 : cell + 1);
}
uint16_t PreviousCell(uint16_t cell) {
    return static_cast<uint16_t>(cell <= 1 ? BufferCells : cell - 1);
}
uint16_t CellOf(uint16_t position) { return static_cast<uint16_t>((position - 1) / CellSize + 1); }
uint16_t FirstOf(uint16_t cell) { return static_cast<uint16_t>((cell - 1) * CellSize + 1); }

// The key line and the sidetone go up; a serial port's PTT (RTS, bit 1) stays as it is.
void KeyUpIn(KeyerState& k) {
    k.KeyRegister = static_cast<uint8_t>(k.KeyRegister & 0x02);
    k.ToneOn = false;
    ++k.LineSequence;
}

void ResetIn(KeyerState& k) {
    for (auto& b : k.SendBuffer[0]) b = CodeEnd;
    k.Loaded[0] = false;
    k.ReadPos = 1;
    k.WritePos = 1;
    k.ElementReady = true;  // a paddle touched while nothing is queued starts at position 1
    k.CallCell = 0;         // buffer 0 no longer holds a callsign
    KeyUpIn(k);
}

void ShowBorder(int column, int count) {
    std::string line(static_cast<size_t>(count), static_cast<char>(Screen().ActiveFrame[6]));
    WriteAt(column, StatusRow, FrameAttribute, line);
}

// Two cells, so a speed that drops below 10 leaves no stale digit.
void ShowSpeedStatus() {
    std::string wpm = IntText(Settings().Wpm);
    if (wpm.size() < 2) wpm += ' ';
    WriteAt(23, StatusRow, StatusAttribute, wpm);
}

void ShowStatus() {
    ShowSpeedStatus();
    WriteAt(25, StatusRow, StatusAttribute, "wpm");
    if (Settings().Tone) WriteAt(50, StatusRow, StatusAttribute, "tone");
    WriteAt(31, StatusRow, StatusAttribute, IntText(Settings().Weight) + "%");
}

void PlaceCursor() { MoveCursor(KbState().KbColumn, KbState().KbRow); }

// The typing position moves to the next line; past the fifth the popup scrolls up.
void NextLine() {
    auto& s = KbState();
    s.KbColumn = 1;
    ++s.KbLine;
    if (++s.KbRow > 5) {
        s.KbRow = 5;
        MoveCursor(1, 1);
        DeleteWindowLine();
        ++s.KbScrolled;
    }
}

// Every cell the keyer has left behind is shown in the sent attribute.
bool Recolour() {
    auto& s = KbState();
    uint16_t keyerCell;
    {
        KeyerAccess k;
        keyerCell = CellOf(k->ReadPos);
    }
    bool any = false;
    while (keyerCell != s.KbShownCell) {
        const EchoEntry& e = s.EchoList[s.KbShownCell];
        if (e.Line > s.KbScrolled && e.Char != '{')
            PutCellShown(e.Column + 21, static_cast<int>(e.Line - s.KbScrolled) + 10,
                         s.SentAttribute, e.Char);
        s.KbShownCell = NextCell(s.KbShownCell);
        any = true;
    }
    return any;
}

void PutIfRoom(uint8_t c) {
    if (!KeyboardRingFull()) KeyboardPutChar(c);
}

void InsertMessage(int number, const QsoRecord& record) {
    const auto& s = Settings();
    int bank = s.MessageBank == 2 ? 1 : 0;
    for (char c : ExpandMacros(s.Messages[bank][number], record)) {
        // Blanks of a short callsign ("%") send nothing here, where no callsign is tracked;
        // PTT is keyboard mode's own (on while characters are queued, off after its hold
        // time), so a message's PTT on and off would only drop it under what is typed next.
        if (c == '%' || c == '(' || c == ')') continue;
        if (KeyboardRingFull()) break;
        KeyboardPutChar(static_cast<uint8_t>(c));
    }
}

// --- the keys -------------------------------------------------------------------------------

void Cancel() {
    {
        KeyerAccess k;
        k->ReadPos = FirstOf(KbState().KbWriteCell);
        KeyUpIn(*k);
    }
    Recolour();  // the skipped characters count as sent
}

void Pause() {
    {
        KeyerAccess k;
        k->SendActive = false;
        KeyUpIn(*k);
        // A pause sends nothing: PTT drops after its hold time and comes back, with its
        // delay, when the keyer goes on.
        if (k->PttBySend && !k->PttRaiseAfterHold) {
            if (PttOnIn(*k) && k->PttDropLeft == 0) {
                k->PttDropLeft = std::max<int32_t>(k->PttHoldTicks, 1);
                k->PttRaiseAfterHold = true;
            }
        }
    }
    WakeKeyerClock();
    WriteAt(55, StatusRow, StatusAttribute, "pause");
}

void Resume() {
    {
        KeyerAccess k;
        k->SendActive = true;
    }
    WakeKeyerClock();
    ShowBorder(55, 6);
}

void Faster() {
    SpeedUpShown(42, 3);
    ShowSpeedStatus();
}

void Slower() {
    SpeedDownShown(42, 3);
    ShowSpeedStatus();
}

void ToggleTone() {
    auto& s = Settings();
    s.Tone = !s.Tone;
    {
        KeyerAccess k;
        if (!k->Tone) k->ToneOn = false;
        ++k->LineSequence;
    }
    if (s.Tone)
        WriteAt(50, StatusRow, StatusAttribute, "tone");
    else
        ShowBorder(50, 4);  // only over "tone": "pause" may stand at column 55
}

void TakeBack() {
    auto& s = KbState();
    if (s.KbColumn == 1 && s.KbRow == 1) return;
    uint16_t previous = PreviousCell(s.KbWriteCell);
    {
        KeyerAccess k;
        bool holding = k->SendBuffer[0][k->ReadPos - 1] == CodeHold;
        bool sendingLast = NextCell(CellOf(k->ReadPos)) == s.KbWriteCell;
        if (holding || sendingLast) return;
        k->SendBuffer[0][FirstOf(previous) - 1] = CodeHold;
    }
    s.KbWriteCell = previous;
    if (--s.KbColumn == 0) {
        s.KbColumn = s.EchoList[previous].Column;
        --s.KbRow;
        --s.KbLine;
    }
    s.EchoList[previous].Char = ' ';
    PutCellShown(s.KbColumn + 21, s.KbRow + 10, 0x07, ' ');
}

void Leave() {
    ClosePopup();
    KbState().Left = true;
}

void NewLine() {
    auto& s = KbState();
    if (s.KbColumn == 1 && !KeyboardRingFull()) KeyboardPutChar('{');  // an empty line keeps a cell
    NextLine();
}

void Enter() {
    if (ShiftPressed())
        Leave();
    else
        NewLine();
}

void EscapeMode() {
    ClearTextWindow();
    KeyboardReset();
    ClosePopup();
    if (Settings().PttEnabled) SetPtt(false);
    KbState().Left = true;
}

struct KeyCommand {
    uint8_t Char;
    void (*Run)();
};

const KeyCommand Commands[] = {
    {'c', Cancel},     {'p', Pause},     {'r', Resume}, {'y', Faster}, {'u', Slower},
    {'t', ToggleTone}, {0x08, TakeBack}, {';', Leave},  {0x0D, Enter}, {0x1B, EscapeMode},
};

bool Typeable(uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xA1 && c <= 0xDF) return true;  // half-width katakana
    return std::string_view(" ,-./=?").find(static_cast<char>(c)) != std::string_view::npos;
}

void HandleKey(KeyCode key, const QsoRecord& record) {
    if (key >= 0x3B00 && key <= 0x4200 && (key & 0xFF) == 0) {
        InsertMessage((key >> 8) - 0x3A, record);
        return;
    }
    uint8_t c = key & 0xFF;
    for (const auto& command : Commands) {
        if (command.Char == c) {
            command.Run();
            return;
        }
    }
    if (Typeable(c)) PutIfRoom(c);
}

}  // namespace

bool KeyboardRingFull() {
    const auto& s = KbState();
    return s.KbWriteCell + 1 == s.KbShownCell ||
           (s.KbWriteCell == BufferCells && s.KbShownCell == 1);
}

void KeyboardReset() {
    ClearTextWindow();
    {
        KeyerAccess k;
        ResetIn(*k);
    }
    auto& s = KbState();
    uint8_t sent = s.SentAttribute;
    s = KeyboardModeState{};
    s.SentAttribute = sent;
}

void KeyboardQueueChar(uint8_t c) {
    auto& s = KbState();
    {
        KeyerAccess k;
        const auto& entry = MorseTable()[c];
        std::copy(entry.begin(), entry.end(), &k->SendBuffer[0][FirstOf(s.KbWriteCell) - 1]);
        s.KbWriteCell = NextCell(s.KbWriteCell);
        std::fill_n(&k->SendBuffer[0][FirstOf(s.KbWriteCell) - 1], CellSize, CodeHold);
    }
    WakeKeyerClock();
}

void KeyboardPutChar(uint8_t c) {
    if (MorseTable()[c][0] == 0xFF) return;
    auto& s = KbState();
    s.EchoList[s.KbWriteCell] = {s.KbColumn, s.KbLine, c};
    if (c != '{') PutCellShown(s.KbColumn + 21, s.KbRow + 10, 0x0F, c);
    if (++s.KbColumn == 40) NextLine();
    KeyboardQueueChar(c);
}

void KeyboardMode(const QsoRecord& record) {
    OpenPopup(21, 10, 61, 16, "", 4, 4);
    KeyboardReset();
    PlaceCursor();
    WriteAt(23, 10, StatusAttribute, SystemText(TextName::KeyboardTitle));
    // Whatever was being sent is gone from buffer 0, the answer's callsign with it.
    CwMessages().AnswerPending = false;
    {
        KeyerAccess k;
        k->SendBuffer[0][0] = CodeHold;
        k->ActiveBuffer = 0;
        k->SendActive = true;
        k->CqLooping = false;
        k->PttDropLeft = 0;
        k->PttRaiseAfterHold = false;
        if (k->PttEnabled) {
            if (!PttOnIn(*k)) {
                SetPttIn(*k, true);
                // The first character typed waits out the PTT delay, as the keyer's own
                // PTT code would; this PTT drops after the hold time once the queue is
                // sent. PTT already on stays whose it is: the operator's PTT key is never
                // dropped, a message's drops after its hold as it would have.
                k->WaitTicks = std::max(k->WaitTicks, k->PttDelayTicks);
                k->PttBySend = true;
            }
        }
    }
    WakeKeyerClock();
    ShowStatus();
    auto& s = KbState();
    s.Left = false;
    while (!s.Left) {
        Recolour();
        if (!KeyReady()) {
            // The echo follows the keyer while characters are in flight; otherwise only a
            // key can change anything.
            IdleWait(s.KbShownCell != s.KbWriteCell ? 20 : 500);
            continue;
        }
        HandleKey(ReadKeyCode(), record);
        if (!s.Left) PlaceCursor();
    }
}

}  // namespace dak
