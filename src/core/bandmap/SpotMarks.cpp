// The marks of spotted stations, kept until the log changes: the band map asks for the same
// few calls at every redraw, and each answer walks the log.
#include "core/bandmap/SpotMarks.h"

#include <unordered_map>

#include "core/Dupe.h"
#include "core/ExchangePrediction.h"
#include "core/RunState.h"
#include "core/log/LogCommit.h"
#include "core/log/LogFiles.h"
#include "geo/StateTable.h"

namespace dak {

struct SpotMarksState {
    uint64_t LogGeneration = 0;  // the log's generation the marks were found at
    uint64_t Epoch = 0;          // bumped by RemarkSpots
    uint64_t MarkedEpoch = ~uint64_t{0};
    std::unordered_map<std::string, MarkedSpot> Marks;  // call and band
};

namespace {
SpotMarksState& State() {
    static SpotMarksState state;
    return state;
}
}  // namespace

void ResetSpotMarks() { State() = SpotMarksState{}; }

void RemarkSpots() { ++State().Epoch; }

// Every change committed to the log (here or from another position, a QSO, an edit, a
// delete) moves the log's generation, so the marks are found anew after any of them.
uint64_t SpotMarksStamp() { return State().Epoch * 0x100000000ull + LogCommits().Generation; }

bool WorkedOnBand(std::string_view call, int band) {
    QsoRecord probe;
    probe.Clear();
    probe.SetCall(call);
    probe.Band = static_cast<uint8_t>(band);
    probe.Mode = Run().ContestMode;
    // The entry line reads what the last dupe check found (the QSO shown, the station on
    // another band); a look from the map leaves that as it was.
    DupeState kept = Dupes();
    bool dupe = DupeCheck(probe);
    Dupes() = kept;
    return dupe;
}

MarkedSpot MarkOf(std::string_view call, int band) {
    auto& s = State();
    uint64_t count = LogCommits().Generation;
    if (s.LogGeneration != count || s.MarkedEpoch != s.Epoch) {
        s.Marks.clear();
        s.LogGeneration = count;
        s.MarkedEpoch = s.Epoch;
    }
    std::string key(call);
    key += static_cast<char>('0' + band);
    if (auto it = s.Marks.find(key); it != s.Marks.end()) return it->second;
    MarkedSpot m;
    m.Exchange = KnownExchange(call);
    if (WorkedOnBand(call, band)) {
        m.Mark = SpotMark::Dupe;
    } else if (!m.Exchange.empty() && band >= 0 && band < BandCount) {
        QsoRecord probe;
        probe.SetExchange(m.Exchange);
        int index = LookupState(probe);
        if (index > 0 && index <= StateCount &&
            !WorkedStates()[static_cast<size_t>(band)][static_cast<size_t>(index)])
            m.Mark = SpotMark::NewMult;
    }
    return s.Marks.emplace(std::move(key), m).first->second;
}

}  // namespace dak
