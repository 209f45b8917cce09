// The feeder between the send buffers and a keyer that takes text.
#include "cw/TextKeyer.h"

#include <cstring>
#include <string_view>

#include "cw/MorseTable.h"

namespace dak {

namespace {

constexpr std::string_view Candidates = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?=-.,aks~";

enum class CellKind { Char, Pass, SkipCall, Stop };

int FirstOf(int position) { return ((position - 1) / CellSize) * CellSize + 1; }
uint16_t NextCellPos(int position) {
    int cell = (position - 1) / CellSize + 1;
    return static_cast<uint16_t>(cell >= BufferCells ? 1 : cell * CellSize + 1);
}

CellKind Classify(const uint8_t* cell, uint8_t& c) {
    c = 0;
    uint8_t first = cell[0];
    if (first == CodeSkipCall) return CellKind::SkipCall;
    // PTT is the keyer's own (its lead and tail); blanks of a line break send nothing.
    if (first == CodePttOn || first == CodePttOff || first == CodeNothing) return CellKind::Pass;
    if (first == CodeSpace && cell[1] == CodeNextCell) return CellKind::Pass;
    c = CellCharacter(cell);
    if (c != 0) return CellKind::Char;
    // A character of dak.cod's own (Japanese Morse) that no text keyer knows.
    if (first == CodeDit || first == CodeDah) return CellKind::Pass;
    return CellKind::Stop;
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
    const uint8_t* buffer = k.SendBuffer[t.Buffer].data();
    uint8_t c = 0;
    // A character handed but not begun that the foreground has rewritten since (a corrected
    // callsign, a Backspace) is taken back where the keyer can do that.
    for (int i = 1; i < t.Count; ++i) {
        if (Classify(buffer + t.Flight[i].Pos - 1, c) == CellKind::Char && c == t.Flight[i].Char)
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
        switch (Classify(buffer + t.FeedPos - 1, c)) {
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
    return Classify(buffer + t.FeedPos - 1, c) == CellKind::Stop;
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

uint8_t CellCharacter(const uint8_t* cell) {
    const auto& table = MorseTable();
    for (char c : Candidates) {
        const auto& entry = table[static_cast<uint8_t>(c)];
        if (entry[0] != CodeEnd && std::memcmp(entry.data(), cell, CellSize) == 0)
            return static_cast<uint8_t>(c);
    }
    return 0;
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
    uint8_t c;
    int first = FirstOf(k.ReadPos);
    CellKind kind = Classify(k.SendBuffer[k.ActiveBuffer].data() + first - 1, c);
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
