// Keyers that take text (a WinKeyer, the radio's own keyer): the messages, the CQ loop and
// keyboard mode still lay their texts out as cells in the send buffers, and here the
// characters the cells were laid out from are handed to the keyer, never more than
// TextWindow ahead of what it has sent, so a corrected callsign or a stop still takes effect
// within a character. The cells that are no text (a hold, the end, the loop's pause and
// repeat, voice) stay the engine's. A keyer that is away (gone, not answering, refusing to
// key) is handed nothing: what is asked of it meanwhile is dropped at once, with a note.
#pragma once

#include <array>
#include <cstdint>

#include "cw/Keyer.h"
#include "formats/Settings.h"

namespace dak {

// Why a keyer that takes text sends nothing at all, as opposed to being busy.
enum class KeyerAway : uint8_t {
    Here,       // it sends (though it may take nothing more for now)
    Gone,       // the device or the radio is gone or does not answer
    CannotKey,  // the radio refuses to key
};

// What a text keyer does for the feeder. Every call is made with KeyerMutex held, so none may
// block; Sync comes from the foreground, the others from any thread that holds the lock.
class TextKeyerSink {
  public:
    virtual ~TextKeyerSink() = default;
    virtual TextKeyerType Type() const = 0;
    virtual KeyerAway Away() = 0;
    virtual bool CanTake() = 0;  // the keyer takes a character now (it is busy otherwise)
    // One character of a text (the cell's character: A..Z 0..9, blank, / ? = - . , and
    // the prosigns a k s ~). False when the keyer cannot send it: it is passed over.
    virtual bool Hand(uint8_t c, const KeyerState& k) = 0;
    // The last character handed, not yet begun, taken back (the keyer's backspace).
    virtual bool CanRetract(uint8_t c) = 0;
    virtual void Retract() = 0;
    // Stop at once: whatever was handed is dropped and the key goes up.
    virtual void Clear() = 0;
    virtual void Tune(bool down) = 0;
    // The settings after a change (speed, weight, sidetone, PTT, paddles).
    virtual void Sync(const SettingsRecord& s) = 0;
    // Once a tick, before the feed.
    virtual void Tick(KeyerState&) {}
};

constexpr int TextWindow = 2;  // the character being sent and the one after it

struct TextFlight {
    uint16_t Pos = 0;  // first position of the cell
    uint8_t Char = 0;
};

struct TextKeyerState {
    TextKeyerSink* Sink = nullptr;
    std::array<TextFlight, TextWindow> Flight{};  // handed, not yet reported sent; oldest first
    uint8_t Count = 0;
    uint8_t Buffer = 0;
    uint16_t FeedPos = 1;  // the next cell to hand
    uint16_t KeyPos = 0;   // ReadPos as the feeder last set it
    bool Tuning = false;
};

// With KeyerMutex held.
TextKeyerState& TextKeyer();
// Puts a text keyer in place of the key lines (nullptr: the key lines again).
void UseTextKeyer(TextKeyerSink* sink);
bool TextKeyerInUse();

// The tick's hook: true when the feeder took this tick, false when the engine runs it.
bool TextKeyerStep(KeyerState& k);
// The foreground's hook as it lets the keyer go: the settings and tune reach the keyer.
void TextKeyerSync(KeyerState& k);
// The keyer has sent the oldest character handed. True when the foreground should look
// again (the answer's callsign has gone out).
bool TextKeyerSent(KeyerState& k);
// Everything handed is forgotten (the keyer stopped by itself or went away).
void TextKeyerForget(KeyerState& k);

// Ticks a character takes at the keyer's timing (as the engine would key it).
int32_t CharacterTicks(uint8_t c, const KeyerState& k);

}  // namespace dak
