// The CW keyer: three send buffers of cell programs, executed one element code per tick by
// KeyerTick on the tick thread, and the operations the foreground hands it work with.
// All keyer state is guarded by one mutex: the tick holds it for its step, the foreground
// for every read or write (KeyerAccess). The lines are driven after the mutex is released.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cw/ElementCodes.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/KeyLines.h"
#include "platform/TickThread.h"

namespace dak {

// What the keyer sends, so that what the operator is told names it.
enum class SendKind : uint8_t { Text, Message, CqLoop, Keyboard, Paddle, Voice };
struct SendOrigin {
    SendKind Kind = SendKind::Text;
    uint8_t Number = 0;  // the message's number (F1..F8), for SendKind::Message
};

// A note for the operator about the keyer, handed to the foreground.
enum class KeyerNoteKind : uint8_t {
    None,
    NotSent,     // asked for while its keyer was away: dropped, nothing of it went out
    Stopped,     // its keyer went away while it was sent
    CannotKey,   // the radio refuses to key
    CannotStop,  // the radio refuses to stop keying
};
struct KeyerNote {
    KeyerNoteKind Kind = KeyerNoteKind::None;
    SendOrigin What;
    TextKeyerType Keyer = TextKeyerType::None;
};

struct KeyerState {
    // Positions 1..1600 of buffer b are SendBuffer[b][0..1599].
    std::array<std::array<uint8_t, BufferSize>, 3> SendBuffer{};
    // The character each cell was laid out from (0 for none): a keyer that takes text is
    // handed the characters themselves, never the cells read back into text.
    std::array<std::array<uint8_t, BufferCells>, 3> CellChar{};
    std::array<bool, 3> Loaded{};           // a text was laid out in the buffer
    std::array<uint16_t, 3> LoadedCells{};  // the cells of that text, its end code not counted

    bool SendActive = false;
    uint8_t ActiveBuffer = 0;
    uint16_t ReadPos = 1;
    int32_t WaitTicks = 0;
    uint16_t WritePos = 1;
    bool ElementReady = true;
    uint16_t CharGapLeft = 0;
    int32_t PttHoldLeft = 0;
    // PTT was raised by a code of the text being sent (not by the operator's PTT key).
    bool PttBySend = false;
    // Ticks until PTT drops (keyboard mode's queue sent after its window closed); 0 = none.
    int32_t PttDropLeft = 0;
    // Keyboard mode's window is open: its PTT stays up between what is typed.
    bool KeyboardOpen = false;
    // Ticks the key line has been up, counted to a character space and a little more: a new
    // text starts only once a whole character space has passed since the last element.
    uint16_t KeyUpTicks = 0xFFFF;
    // A CQ loop is being sent (StartCqLoop); it ends with the sending.
    bool CqLooping = false;
    SendOrigin Origin;     // what is being sent
    bool SentAny = false;  // a keyer that takes text reported a character of it sent
    // The keyer dropped what it was sending because its keyer went away (the foreground
    // then forgets the answer it was waiting for).
    bool SendDropped = false;
    KeyerNote Note;  // the latest note for the operator, until the foreground takes it
    std::array<uint8_t, 16> PaddleCharBuffer{};  // positions 1..16; 0xFF at 1 = empty
    uint16_t CallCell = 0;
    uint8_t RepeatCount = 0;
    uint16_t DitTicks = 0, DahTicks = 0, SpaceTicks = 0, CharSpaceTicks = 0;
    int32_t PttDelayTicks = 232, PttHoldTicks = 232, CwLoopTicks = 2328, VoiceLoopTicks = 9313;
    uint16_t TickMicros = 859;
    uint16_t ChainCounter = 0;

    // The settings the tick reads, copied from Settings() whenever the foreground takes the
    // lock, so the tick never reads what the foreground may be writing.
    bool Tone = true;
    bool PttEnabled = false;
    uint8_t RepeatMax = 15;
    bool SoundCard = false;
    bool SerialPort = false;  // PortKind is a serial port

    // The registers as last decided; the lines follow them.
    uint8_t KeyRegister = 0;
    uint8_t PttRegister = 0;
    bool ToneOn = false;
    uint64_t LineSequence = 0;  // advances with every change of the three above
    bool VoiceStartWanted = false;
    // A paddle is polled: while a paddle character is keyed the tick ends the foreground's
    // wait at each point where the poll may add an element (ForegroundWakeWanted).
    bool PaddleWakes = false;
    bool ForegroundWakeWanted = false;

    std::minstd_rand Random{1};
};

std::mutex& KeyerMutex();
KeyerState& Keyer();  // only with KeyerMutex held (KeyerAccess), or in a single thread
void ResetKeyer();    // tests: fresh state, buffers undefined, no lines, counter 0

// The foreground's hold on the keyer: locks, copies the settings the tick reads, and on
// release drives the lines to what was decided.
class KeyerAccess {
  public:
    KeyerAccess();
    ~KeyerAccess();
    KeyerAccess(const KeyerAccess&) = delete;
    KeyerAccess& operator=(const KeyerAccess&) = delete;
    KeyerState* operator->() { return &Keyer(); }
    KeyerState& operator*() { return Keyer(); }

  private:
    std::unique_lock<std::mutex> lock_;
};

// PTT on or off in the register of the port kind; with KeyerMutex held.
void SetPttIn(KeyerState& k, bool on);
bool PttOnIn(const KeyerState& k);
// The wait before the first code of what is sent next, so that the key has been up a whole
// character space by then; 1 when it has been already. With KeyerMutex held.
int32_t GapBeforeText(const KeyerState& k);

// The timer tick: one element code, then the lines. Says what the clock owes the keyer
// next: Precise while it sends, Grid while something else is timed, Sleep when nothing is.
TickPace KeyerTick();
uint64_t KeyerTickCount();  // ticks since ResetKeyer
// True while a tick would change anything: the test of whether the clock may sleep.
// Call with KeyerMutex held (through KeyerAccess).
bool KeyerNeedsClock(const KeyerState& k);
// Tells the keyer's clock that the foreground handed the keyer work (a text to send, PTT,
// the paddle): a clock that sleeps for want of work ticks at once and goes on from there, so
// the first element is never later than with a clock that never slept. Call it after the
// work is in the keyer's state, from the foreground.
void WakeKeyerClock();

// Timing. Speeds outside 1..60 are ignored.
void SetSpeed(int wpm);
void SetPttDelay(uint16_t ms);
void SetPttHold(uint16_t ms);
int32_t LoopTicks(double seconds);

// Lays a text out as cells in buffer 0..2 without starting it. A text starting with ">" and
// two digits (also right after the PTT-on "(") sets the speed and loses those characters.
// callCell (buffer 0) is the cell of the text's callsign, 0 for none; it becomes CallCell,
// moved with the removed prefix. Texts are cut to 99 characters, so the end code always
// fits, and every cell after it holds the end code as well; a text cut short keeps its
// closing codes (PTT off, the loop's repeat), so a long message never leaves PTT on.
void LoadSendBuffer(int buffer, std::string_view text, uint16_t callCell = 0);
// The same, keeping the cell the keyer is in the middle of (regenerating a text in flight).
void ReloadSendBuffer(std::string_view text, uint16_t callCell);
// Loads buffer 0 and starts it from the beginning. A text that replaces one being keyed
// starts after the key has been up a whole character space, so the two never run together.
void SendText(std::string_view text, uint16_t callCell = 0, SendOrigin origin = {});
void ResetSendState();
// Esc and typing: the key line and PTT up at once.
void StopSending();
void SetPtt(bool on);
void TogglePtt();
void VoiceTriggerPulse();
// The keying register written whole (tune, keyboard mode); the sidetone switched off.
void WriteKeyRegister(uint8_t value);
void SidetoneOff();

bool SendActive();
uint16_t CallCell();
void SetCallCell(uint16_t cell);
// Sets the first wait (the keyer's state before any text).
void SetKeyerWait(int32_t ticks);
void SeedKeyerRandom(uint32_t seed);
void SeedKeyerRandomFromClock();

// Start and end of the program.
void InstallKeyer();
void RemoveKeyer();
// Opens the key lines that the settings name (the end of ReadConfig); a port that cannot
// be opened leaves lines that key nothing and a notice.
void OpenConfiguredKeyLines();
// Puts these lines in place of the current ones (tests); they are driven from now on.
void UseKeyLines(std::unique_ptr<KeyLines> lines);
// What the operator should be told once about the keyer's devices; empty when all is well.
// Reading it clears it. The devices open while dak.cfg is read, before the command line
// settles the language, so each notice is worded only when it is read.
std::string KeyerNotice();
// A notice by its text's name, with the values FilledText puts into it.
void AddKeyerNotice(TextName name, std::vector<std::string> values = {});

}  // namespace dak
