// The feeder between the send buffers and a keyer that takes text.
#include "cw/TextKeyer.h"

#include <string_view>

#include "cw/KeyerNotes.h"
#include "cw/MorseTable.h"

namespace dak {

namespace {

// The characters a keyer that takes text knows: the letters, digits and signs of the
// international code, and the prosigns as dak writes them.
constexpr std::string_view Sendable = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?=-.,aks~";

enum class CellKind { Char, Pass, SkipCall, Stop };

int FirstOf(int position) { return ((position - 1) / CellSize) * CellSize + 1; }
int CellIndex(int position) { return (position - 1) / CellSize; }
uint16_t NextCellPos(int position) {
    int cell = (position - 1) / CellSize + 1;
    return static_cast<uint16_t>(cell >= BufferCells ? 1 : cell * CellSize + 1);
}

// What the cell at a position of a buffer is to the feeder. The cell's program says whether
// it still holds what was laid out there (a hold or an end code written over a character is
// the engine's); the character handed is the one the cell was laid out from.
CellKind Classify(const KeyerState& k, int buffer, int position, uint8_t& c) {
    c = 0;
    const uint8_t* cell = k.SendBuffer[buffer].data() + FirstOf(position) - 1;
    uint8_t first = cell[0];
    if (first == CodeSkipCall) return CellKind::SkipCall;
    // PTT is the keyer's own (its lead and tail); blanks of a line break send nothing.
    if (first == CodePttOn || first == CodePttOff || first == CodeNothing) return CellKind::Pass;
    if (first == CodeSpace && cell[1] == CodeNextCell) return CellKind::Pass;
    if (first != CodeDit && first != CodeDah && first != CodeSpace) return CellKind::Stop;
    uint8_t laid = k.CellChar[buffer][CellIndex(position)];
    if (laid != 0 && Sendable.find(static_cast<char>(laid)) != std::string_view::npos) {
        c = laid;
        return CellKind::Char;
    }
    // A character of dak.cod's own (Japanese Morse) that no text keyer knows.
    return first == CodeSpace ? CellKind::Stop : CellKind::Pass;
}

void SetReadPos(KeyerState& k, TextKeyerState& t) {
    // While a character is out the keyer is inside its cell, as the engine would be.
    k.ReadPos = t.Count ? static_cast<uint16_t>(t.Flight[0].Pos + 1) : t.FeedPos;
    t.KeyPos = k.ReadPos;
    if (k.CallCell != 0 && k.ReadPos >= (k.CallCell + 10) * CellSize) k.CallCell = 0;
}

// Hands cells to the keyer while the window has room; true when the feed stands on a cell
// that is the engine's.
bool Feed(KeyerState& k, TextKeyerState& t) {
    uint8_t c = 0;
    // A character handed but not begun that the foreground has rewritten since (a corrected
    // callsign, a Backspace) is taken back where the keyer can do that.
    for (int i = 1; i < t.Count; ++i) {
        if (Classify(k, t.Buffer, t.Flight[i].Pos, c) == CellKind::Char && c == t.Flight[i].Char)
            continue;
        bool all = true;
        for (int j = t.Count - 1; j >= i; --j) all = all && t.Sink->CanRetract(t.Flight[j].Char);
        if (!all) break;
        for (int j = t.Count - 1; j >= i; --j) t.Sink->Retract();
        t.FeedPos = t.Flight[i].Pos;
        t.Count = static_cast<uint8_t>(i);
        break;
    }
    for (int guard = 0; guard < BufferCells && t.Count < TextWindow && t.Sink->CanTake(); ++guard) {
        switch (Classify(k, t.Buffer, t.FeedPos, c)) {
            case CellKind::Char:
                if (t.Sink->Hand(c, k)) t.Flight[t.Count++] = {t.FeedPos, c};
                t.FeedPos = NextCellPos(t.FeedPos);
                break;
            case CellKind::Pass:
                t.FeedPos = NextCellPos(t.FeedPos);
                break;
            case CellKind::SkipCall: {
                // As the engine skips: to the cell after the callsign, never backwards.
                int target =
                    k.CallCell == 0 ? 0 : (std::min(k.CallCell + 10, 100) - 1) * CellSize + 1;
                t.FeedPos =
                    target > t.FeedPos ? static_cast<uint16_t>(target) : NextCellPos(t.FeedPos);
                break;
            }
            case CellKind::Stop:
                return true;
        }
    }
    return Classify(k, t.Buffer, t.FeedPos, c) == CellKind::Stop;
}

void Drop(KeyerState& k, TextKeyerState& t) {
    t.Sink->Clear();
    // A pause leaves the keyer where it was: the character cut short goes out again whole.
    if (k.ReadPos == t.KeyPos && t.Count > 0) {
        k.ReadPos = t.Flight[0].Pos;
        t.KeyPos = k.ReadPos;
    }
    t.Count = 0;
}

bool Consistent(const KeyerState& k, const TextKeyerState& t) {
    return k.SendActive && k.WaitTicks == 0 && k.ReadPos == t.KeyPos && k.ActiveBuffer == t.Buffer;
}

// What the keyer that takes text sends: a text. Voice and the paddle are the engine's.
bool TextSend(const KeyerState& k) {
    return k.Origin.Kind != SendKind::Voice && k.Origin.Kind != SendKind::Paddle;
}

// Keyboard mode's queue up to its hold is passed over, the window stays; true when it held
// a character.
bool SkipQueue(KeyerState& k) {
    bool any = false;
    uint16_t pos = static_cast<uint16_t>(FirstOf(k.ReadPos));
    for (int guard = 0; guard < BufferCells; ++guard) {
        uint8_t c;
        CellKind kind = Classify(k, k.ActiveBuffer, pos, c);
        if (kind == CellKind::Stop) break;
        any = any || kind == CellKind::Char;
        pos = NextCellPos(pos);
    }
    k.ReadPos = pos;
    return any;
}

// The keyer is away: nothing of what it was asked to send goes out later. A message or a CQ
// loop ends; keyboard mode's window stays open, its queue passed over.
void DropWhileAway(KeyerState& k, TextKeyerState& t, KeyerAway away) {
    // Only what was handed is stopped: a keyer that never had any of it is asked nothing.
    if (t.Count > 0) t.Sink->Clear();
    t.Count = 0;
    KeyerNote note{KeyerNoteKind::NotSent, k.Origin, t.Sink->Type()};
    if (away == KeyerAway::CannotKey)
        note.Kind = KeyerNoteKind::CannotKey;
    else if (k.SentAny)
        note.Kind = KeyerNoteKind::Stopped;
    if (k.Origin.Kind == SendKind::Keyboard) {
        if (SkipQueue(k)) PostKeyerNote(k, note);
        t.KeyPos = k.ReadPos;
        return;
    }
    PostKeyerNote(k, note);
    k.SendActive = false;
    k.CqLooping = false;
    k.ActiveBuffer = 0;
    k.ReadPos = 1;
    k.WritePos = 1;
    k.ElementReady = true;
    k.CallCell = 0;
    k.SendDropped = true;
    t.KeyPos = k.ReadPos;
}

}  // namespace

TextKeyerState& TextKeyer() {
    static TextKeyerState state;
    return state;
}

void UseTextKeyer(TextKeyerSink* sink) {
    std::lock_guard<std::mutex> lock(KeyerMutex());
    TextKeyer() = TextKeyerState{};
    TextKeyer().Sink = sink;
}

bool TextKeyerInUse() {
    std::lock_guard<std::mutex> lock(KeyerMutex());
    return TextKeyer().Sink != nullptr;
}

int32_t CharacterTicks(uint8_t c, const KeyerState& k) {
    int32_t ticks = 0;
    for (uint8_t code : MorseTable()[c]) {
        switch (code) {
            case CodeDit:
                ticks += k.DitTicks + 1;
                break;
            case CodeDah:
                ticks += k.DahTicks + 1;
                break;
            case CodeSpace:
                ticks += k.SpaceTicks + 1;
                break;
            case CodeCharSpace:
                ticks += k.CharSpaceTicks + 1;
                break;
            default:
                break;
        }
        if (code == CodeNextCell || code == CodeEnd) break;
    }
    return ticks;
}

namespace {

// One step of the feeder. The foreground takes one as it lets the keyer go, so a text it
// handed over goes to the keyer at once instead of at the next tick.
bool Advance(KeyerState& k, TextKeyerState& t, bool foreground) {
    // The foreground stopped, restarted or moved the keyer (Esc, a new message, keyboard
    // mode's cancel or pause): what the keyer holds goes.
    if (t.Count > 0 && !Consistent(k, t)) Drop(k, t);
    if (!k.SendActive) return false;
    if (KeyerAway away = t.Sink->Away(); away != KeyerAway::Here && TextSend(k)) {
        DropWhileAway(k, t, away);
        if (!k.SendActive) return false;
    }
    uint8_t c;
    int first = FirstOf(k.ReadPos);
    CellKind kind = Classify(k, k.ActiveBuffer, first, c);
    if (k.WaitTicks > 0) {
        // The engine's own waits (the loop's pause, voice) lie inside its cells; a wait at
        // the start of a text cell is the foreground's start, which the feeder needs not.
        if (!foreground || t.Count > 0 || k.ReadPos != first || kind == CellKind::Stop)
            return false;
        k.WaitTicks = 0;
    }
    if (t.Count == 0) {
        if (k.ReadPos != first) {
            // Inside a cell: the engine's own codes run on; a character is begun afresh.
            if (kind == CellKind::Stop) return false;
            k.ReadPos = static_cast<uint16_t>(first);
        }
        t.Buffer = k.ActiveBuffer;
        t.FeedPos = k.ReadPos;
    }
    bool atStop = Feed(k, t);
    SetReadPos(k, t);
    return !(t.Count == 0 && atStop);
}

}  // namespace

bool TextKeyerStep(KeyerState& k) {
    auto& t = TextKeyer();
    if (!t.Sink) return false;
    t.Sink->Tick(k);
    return Advance(k, t, false);
}

void TextKeyerSync(KeyerState& k) {
    auto& t = TextKeyer();
    if (!t.Sink) return;
    t.Sink->Sync(Settings());
    bool tune = !k.SendActive && (k.KeyRegister & 0x01) != 0;
    if (tune != t.Tuning) {
        t.Tuning = tune;
        t.Sink->Tune(tune);
    }
    Advance(k, t, true);
}

bool TextKeyerSent(KeyerState& k) {
    auto& t = TextKeyer();
    if (!t.Sink || t.Count == 0 || !Consistent(k, t)) return false;
    for (int i = 1; i < t.Count; ++i) t.Flight[i - 1] = t.Flight[i];
    --t.Count;
    k.SentAny = true;
    bool hadCall = k.CallCell != 0;
    Feed(k, t);
    SetReadPos(k, t);
    return hadCall && k.CallCell == 0;
}

void TextKeyerForget(KeyerState& k) {
    auto& t = TextKeyer();
    if (t.Count > 0 && k.ReadPos == t.KeyPos) {
        k.ReadPos = t.Flight[0].Pos;
        t.KeyPos = k.ReadPos;
    }
    t.Count = 0;
}

}  // namespace dak
