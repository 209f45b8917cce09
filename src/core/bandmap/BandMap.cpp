// The band map's window, its keys, and the way to a spot: the radio tuned, the call taken.
#include "core/bandmap/BandMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/EntryFields.h"
#include "core/ExchangePrediction.h"
#include "core/LogLine.h"
#include "core/RigBands.h"
#include "core/RigLink.h"
#include "core/RunState.h"
#include "core/SuperCheck.h"
#include "core/bandmap/SpotMarks.h"
#include "formats/FrequencyFile.h"
#include "formats/QsoKeys.h"
#include "formats/SystemTexts.h"
#include "platform/Idle.h"
#include "platform/KeyTranslator.h"
#include "platform/Services.h"
#include "screen/Screen.h"

namespace dak {

namespace {

// The map's colours: its inside, its title and its keys on blue, so that nothing the windows
// beneath draw (on black) is ever taken for the map's own cells, not even their titles where
// the map's stands over them ("Zones 21MHz" under "Band map 21MHz CW"). Only the frame lines
// are drawn as those windows draw theirs, and those never change.
constexpr uint8_t BlankAttribute = 0x1F;
constexpr uint8_t TitleAttribute = 0x1F;
constexpr uint8_t HeaderAttribute = 0x1B;
constexpr uint8_t NewQsoAttribute = 0x1F;
constexpr uint8_t NewMultAttribute = 0x1E;
constexpr uint8_t DupeAttribute = 0x18;  // dim
constexpr uint8_t MarkerAttribute = 0x1A;
constexpr uint8_t ReachedAttribute = 0x3F;  // the spot last reached, without a radio
constexpr uint8_t SelectedAttribute = 0x70;
constexpr uint8_t SelectedDupeAttribute = 0x78;
constexpr uint8_t KeysAttribute = 0x1E;
constexpr int InsideWidth = MapWidth - 2;
// Ages are shown in minutes; the map looks at them this often.
constexpr uint64_t AgeLookMs = 10000;

// A spot's columns in the map's inside: frequency, call, state or province, age, spotters,
// mark (the column heads of the texts table stand over them).
constexpr int CallColumn = 10, ExchangeColumn = 23, AgeColumn = 28, SpottersColumn = 32,
              MarkColumn = 36;

uint64_t NowMs() { return Platform().Time ? Platform().Time->MonotonicMs() : 0; }

SpotMode LogMode() { return Run().ContestMode == 1 ? SpotMode::Cw : SpotMode::Phone; }

std::string Khz(int deciKhz) {
    char text[24];
    std::snprintf(text, sizeof text, "%5d.%d", deciKhz / 10, deciKhz % 10);
    return text;
}

// The radio's reading, when it has one, moves where the map stands.
void FollowRadio(BandMapState& m) {
    double hz;
    if (!RigTunedHz(hz)) return;
    if (m.RadioHz < 0 || std::fabs(hz - m.RadioHz) >= 50) {
        m.RadioHz = hz;
        m.PositionDeciKhz = static_cast<int>(std::lround(hz / 100));
    }
}

// The band of the radio when it stands on a contest band, else the entry line's.
int MapBand(const QsoRecord& record) {
    double hz;
    if (RigTunedHz(hz)) {
        int band = ContestBandOf(hz);
        if (band >= 0) return band;
    }
    return record.Band < BandCount ? record.Band : 0;
}

// The radio's frequency for the marker, when it answers on the map's band; -1 otherwise.
int MarkerDeciKhz(int band) {
    double hz;
    if (!RigTunedHz(hz) || ContestBandOf(hz) != band) return -1;
    return static_cast<int>(std::lround(hz / 100));
}

// The cells of the map's rectangle, drawn off the screen and put on it where they differ.
struct MapCells {
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(MapWidth * MapHeight * 2, 0);

    void Put(int column, int row, uint8_t attribute, std::string_view text) {
        for (size_t i = 0; i < text.size() && column + static_cast<int>(i) <= MapWidth; ++i) {
            size_t at =
                static_cast<size_t>(((row - 1) * MapWidth + column - 1 + static_cast<int>(i)) * 2);
            Bytes[at] = static_cast<uint8_t>(text[i]);
            Bytes[at + 1] = attribute;
        }
    }
    void Fill(int column, int row, int count, uint8_t attribute, uint8_t character) {
        Put(column, row, attribute,
            std::string(static_cast<size_t>(count), static_cast<char>(character)));
    }
};

size_t ScreenOffset(int index) {
    int row = MapTop + index / MapWidth, column = MapLeft + index % MapWidth;
    return static_cast<size_t>(VideoBuffer::CellIndex(column, row) * 2);
}

std::vector<uint8_t> ScreenCells() {
    std::vector<uint8_t> cells(MapWidth * MapHeight * 2);
    for (int i = 0; i < MapWidth * MapHeight; ++i) {
        size_t at = ScreenOffset(i);
        cells[static_cast<size_t>(i) * 2] = Video().Bytes[at];
        cells[static_cast<size_t>(i) * 2 + 1] = Video().Bytes[at + 1];
    }
    return cells;
}

// Puts cells on the screen where they differ from what it shows, asking only those to be
// drawn.
void PutOnScreen(const std::vector<uint8_t>& cells) {
    auto& v = Video();
    for (int i = 0; i < MapWidth * MapHeight; ++i) {
        size_t at = ScreenOffset(i);
        size_t from = static_cast<size_t>(i) * 2;
        if (v.Bytes[at] == cells[from] && v.Bytes[at + 1] == cells[from + 1]) continue;
        v.Bytes[at] = cells[from];
        v.Bytes[at + 1] = cells[from + 1];
        v.MarkDirty(static_cast<int>(at / 2), 1);
    }
}

// What the windows beneath drew over the map since it was last drawn is theirs: it is kept
// for when the map goes, and the map is drawn again over it. True when there was any.
bool TakeDamage(BandMapState& m) {
    if (m.Drawn.empty()) return false;
    bool any = false;
    const auto& v = Video();
    for (int i = 0; i < MapWidth * MapHeight; ++i) {
        size_t at = ScreenOffset(i);
        size_t from = static_cast<size_t>(i) * 2;
        if (v.Bytes[at] == m.Drawn[from] && v.Bytes[at + 1] == m.Drawn[from + 1]) continue;
        m.Under[from] = v.Bytes[at];
        m.Under[from + 1] = v.Bytes[at + 1];
        any = true;
    }
    return any;
}

// Everything the drawing depends on, so a pass that would draw the same is skipped.
std::vector<uint64_t> MapView(const BandMapState& m, const QsoRecord& record, uint64_t now) {
    int band = MapBand(record);
    return {SpotTable().Generation,
            static_cast<uint64_t>(band),
            static_cast<uint64_t>(LogMode()),
            static_cast<uint64_t>(m.PositionDeciKhz + 1),
            static_cast<uint64_t>(MarkerDeciKhz(band) + 1),
            now / AgeLookMs,
            SpotMarksStamp(),
            m.Browsing ? m.Selected.Serial + 1 : 0};
}

std::string SpotLineText(const Spot& s, const MarkedSpot& mark, uint64_t now) {
    std::string line(static_cast<size_t>(InsideWidth), ' ');
    auto put = [&line](int column, std::string_view text) {
        line.replace(static_cast<size_t>(column - 1), text.size(), text);
    };
    put(1, Khz(s.DeciKhz));
    put(CallColumn, std::string_view(s.Call).substr(0, 12));
    put(ExchangeColumn, std::string_view(mark.Exchange).substr(0, 3));
    char figures[16];
    std::snprintf(figures, sizeof figures, "%3d", std::min(SpotAgeMinutes(s, now), 999));
    put(AgeColumn, figures);
    std::snprintf(figures, sizeof figures, "%2d", std::min(s.Spotters, 99));
    put(SpottersColumn, figures);
    TextName name = mark.Mark == SpotMark::Dupe      ? TextName::SpotMarkDupe
                    : mark.Mark == SpotMark::NewMult ? TextName::SpotMarkMult
                                                     : TextName::SpotMarkNew;
    put(MarkColumn, SystemText(name));
    return line.substr(0, static_cast<size_t>(InsideWidth));
}

uint8_t SpotAttribute(SpotMark mark) {
    return mark == SpotMark::Dupe      ? DupeAttribute
           : mark == SpotMark::NewMult ? NewMultAttribute
                                       : NewQsoAttribute;
}

// The spots in view: the ones nearest where the map stands, up to `rows` of them.
std::vector<SpotMap::const_iterator> SpotsInView(const SpotRange& range, int position, int rows) {
    auto anchor = position < 0 ? range.Begin : SpotAtOrAbove(range, position);
    std::vector<SpotMap::const_iterator> before, after;
    for (auto it = anchor; it != range.Begin && static_cast<int>(before.size()) < rows;)
        before.push_back(--it);
    for (auto it = anchor; it != range.End && static_cast<int>(after.size()) < rows; ++it)
        after.push_back(it);
    int below = std::min<int>(static_cast<int>(before.size()), rows / 2);
    int above = std::min<int>(static_cast<int>(after.size()), rows - below);
    below = std::min<int>(static_cast<int>(before.size()), rows - above);
    std::vector<SpotMap::const_iterator> view(before.rend() - below, before.rend());
    view.insert(view.end(), after.begin(), after.begin() + above);
    return view;
}

MapCells Render(const BandMapState& m, const QsoRecord& record, uint64_t now) {
    MapCells cells;
    const FrameChars& frame = Screen().ActiveFrame;
    uint8_t frameAttribute = Screen().FrameColour;
    int band = MapBand(record);
    // The edges, the title on the top one and the keys on the bottom one.
    cells.Put(1, 1, frameAttribute, std::string(1, static_cast<char>(frame[0])));
    cells.Fill(2, 1, MapWidth - 2, frameAttribute, frame[1]);
    cells.Put(MapWidth, 1, frameAttribute, std::string(1, static_cast<char>(frame[2])));
    for (int row = 2; row < MapHeight; ++row) {
        cells.Put(1, row, frameAttribute, std::string(1, static_cast<char>(frame[3])));
        cells.Put(MapWidth, row, frameAttribute, std::string(1, static_cast<char>(frame[4])));
        cells.Fill(2, row, InsideWidth, BlankAttribute, ' ');
    }
    cells.Put(1, MapHeight, frameAttribute, std::string(1, static_cast<char>(frame[5])));
    cells.Fill(2, MapHeight, MapWidth - 2, frameAttribute, frame[6]);
    cells.Put(MapWidth, MapHeight, frameAttribute, std::string(1, static_cast<char>(frame[7])));
    static constexpr const char* BandNames[BandCount] = {"1.9", "3.5", "7", "14", "21", "28"};
    std::string title = " " + SystemText(TextName::BandMapTitle) + " " + BandNames[band] + "MHz " +
                        (LogMode() == SpotMode::Cw ? "CW" : "PH") + " ";
    cells.Put((MapWidth - static_cast<int>(title.size())) / 2 + 1, 1, TitleAttribute, title);
    std::string keys =
        " " + SystemText(m.Browsing ? TextName::BandMapBrowseKeys : TextName::BandMapKeys) + " ";
    cells.Put((MapWidth - static_cast<int>(keys.size())) / 2 + 1, MapHeight, KeysAttribute, keys);
    cells.Put(2, 2, HeaderAttribute, SystemText(TextName::BandMapHeader));

    SpotRange range = SpotsOn(band, LogMode());
    int marker = MarkerDeciKhz(band);
    auto view = SpotsInView(range, m.PositionDeciKhz, marker >= 0 ? MapLines - 1 : MapLines);
    int row = 3;
    bool markerShown = marker < 0;
    auto showMarker = [&] {
        std::string khz = Khz(marker);
        cells.Fill(2, row, InsideWidth, MarkerAttribute, frame[1]);
        cells.Put(4, row, MarkerAttribute, " " + khz.substr(khz.find_first_not_of(' ')) + " ");
        ++row;
        markerShown = true;
    };
    if (view.empty()) {
        if (!markerShown) showMarker();
        cells.Put(3, row, BlankAttribute, SystemText(TextName::BandMapNoSpots));
        return cells;
    }
    for (const auto& it : view) {
        const Spot& s = it->second;
        if (!markerShown && s.DeciKhz >= marker) showMarker();
        MarkedSpot mark = MarkOf(s.Call, band);
        uint8_t attribute = SpotAttribute(mark.Mark);
        if (m.Browsing && it->first == m.Selected) {
            attribute = mark.Mark == SpotMark::Dupe ? SelectedDupeAttribute : SelectedAttribute;
        } else if (marker < 0 && s.DeciKhz == m.PositionDeciKhz) {
            attribute = ReachedAttribute;
        }
        cells.Put(2, row++, attribute, SpotLineText(s, mark, now));
    }
    if (!markerShown) showMarker();
    return cells;
}

void Draw(BandMapState& m, const QsoRecord& record, uint64_t now) {
    MapCells cells = Render(m, record, now);
    PutOnScreen(cells.Bytes);
    m.Drawn = std::move(cells.Bytes);
    m.LastView = MapView(m, record, now);
    WakeForegroundBy((now / AgeLookMs + 1) * AgeLookMs);
}

// A spot reached: the radio there, the entry line on its band, its call in the field when
// the field is free for it.
void GoTo(QsoRecord& record, std::string_view call, int deciKhz, int band) {
    auto& m = BandMap();
    m.PositionDeciKhz = deciKhz;
    RigTuneTo(deciKhz * 100.0);
    if (band >= 0 && band != record.Band && !Screen().EditMode) SetEntryBand(record, band);
    std::string current = TrimmedCall(record);
    if (!current.empty() && current != m.MapCall) return;  // the operator's own call stays
    std::string taken(call.substr(0, record.Call.size()));
    record.SetCall(taken);
    m.MapCall = taken;
    Run().CallPos =
        std::min(static_cast<int>(taken.size()) + 1, static_cast<int>(record.Call.size()));
    ShowCall(record);
    PredictExchange(record);
    if (SuperCheck2Open()) RefreshSuperCheck2(record);
}

}  // namespace

BandMapState& BandMap() {
    static BandMapState state;
    return state;
}

void ResetBandMap() { BandMap() = BandMapState{}; }

void DrawBandMap(const QsoRecord& record) {
    auto& m = BandMap();
    FollowRadio(m);
    if (m.Under.empty()) m.Under = ScreenCells();
    TakeDamage(m);
    Draw(m, record, NowMs());
}

void ToggleBandMap(const QsoRecord& record) {
    auto& m = BandMap();
    if (m.Shown) {
        TakeDamage(m);
        PutOnScreen(m.Under);
        m.Shown = false;
        m.Drawn.clear();
        m.Under.clear();
        return;
    }
    m.Shown = true;
    m.Under = ScreenCells();
    m.Drawn.clear();
    AgeSpots(NowMs(), true);
    DrawBandMap(record);
}

bool BandMapPass(const QsoRecord& record) {
    uint64_t now = NowMs();
    AgeSpots(now);
    auto& m = BandMap();
    if (!m.Shown) return false;
    bool damaged = TakeDamage(m);
    // Edit mode has its own dupe check: the map keeps what it showed until edit mode ends,
    // over whatever the windows beneath draw meanwhile.
    if (Screen().EditMode) {
        if (damaged) PutOnScreen(m.Drawn);
        return damaged;
    }
    FollowRadio(m);
    if (!damaged && MapView(m, record, now) == m.LastView) return false;
    Draw(m, record, now);
    return true;
}

void NextSpot(QsoRecord& record, int direction) {
    auto& m = BandMap();
    FollowRadio(m);
    int band = MapBand(record);
    SpotRange range = SpotsOn(band, LogMode());
    if (range.Begin == range.End) return;
    int from = m.PositionDeciKhz;
    if (from < 0) from = direction > 0 ? -1 : INT_MAX;
    // Past the stations already worked here: the next one worth calling.
    if (direction > 0) {
        for (auto it = SpotAtOrAbove(range, from + 1); it != range.End; ++it) {
            if (MarkOf(it->second.Call, band).Mark == SpotMark::Dupe) continue;
            GoTo(record, it->second.Call, it->second.DeciKhz, band);
            return;
        }
    } else {
        for (auto it = SpotAtOrAbove(range, from); it != range.Begin;) {
            --it;
            if (MarkOf(it->second.Call, band).Mark == SpotMark::Dupe) continue;
            GoTo(record, it->second.Call, it->second.DeciKhz, band);
            return;
        }
    }
}

void PickSpotLine(QsoRecord& record, std::string_view line) {
    std::optional<DxSpot> spot = ParseSpotLine(line);
    if (!spot) return;
    GoTo(record, spot->Call, spot->DeciKhz, BandOfFrequency(spot->DeciKhz * 100.0));
}

void BrowseBandMap(QsoRecord& record) {
    auto& m = BandMap();
    if (!m.Shown) ToggleBandMap(record);
    FollowRadio(m);
    int band = MapBand(record);
    SpotRange range = SpotsOn(band, LogMode());
    if (range.Begin == range.End) return;
    auto start = m.PositionDeciKhz < 0 ? range.Begin : SpotAtOrAbove(range, m.PositionDeciKhz);
    if (start == range.End) --start;
    m.Selected = start->first;
    m.Browsing = true;
    bool cursorShown = Video().CursorShown;
    HideCursor();
    for (;;) {
        // The map stays live while a key is awaited: spots come and age, the radio moves.
        while (!KeyReady()) {
            bool worked = RunIdleHandlers();
            worked = BandMapPass(record) || worked;
            PresentScreen();
            if (!worked) IdleWait();
        }
        KeyCode key = ReadKeyCode();
        range = SpotsOn(band, LogMode());
        if (range.Begin == range.End) break;
        // The line picked out, or where it was when its spot moved or went.
        SpotMap::const_iterator it = SpotTable().Spots.find(m.Selected);
        if (it == SpotTable().Spots.cend()) {
            it = SpotAtOrAbove(range, m.Selected.DeciKhz);
            if (it == range.End) --it;
        }
        if (key == Key::Esc || key == 0x2400) break;
        if (key == 0x2000) {  // Alt+D: the map goes as well
            m.Browsing = false;
            ToggleBandMap(record);
            break;
        }
        if (key == Key::Enter || key == Key::KeypadEnter) {
            GoTo(record, it->second.Call, it->second.DeciKhz, band);
            break;
        }
        int step = key == 0x48E0 || key == 0x4800   ? -1
                   : key == 0x50E0 || key == 0x5000 ? 1
                   : key == 0x49E0 || key == 0x4900 ? -(MapLines - 1)
                   : key == 0x51E0 || key == 0x5100 ? MapLines - 1
                                                    : 0;
        for (; step < 0 && it != range.Begin; ++step) --it;
        for (; step > 0 && std::next(it) != range.End; --step) ++it;
        m.Selected = it->first;
        m.PositionDeciKhz = it->second.DeciKhz;
    }
    m.Browsing = false;
    if (cursorShown) ShowCursor();
    if (m.Shown) BandMapPass(record);
}

}  // namespace dak
