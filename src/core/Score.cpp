// Counters live in memory only: rebuilt from QsoList by Recalculate and moved on by one QSO
// at a time from the QSO loop. Each window rewrites all of its cells, since drawing a frame
// leaves the inside alone.
#include "core/Score.h"

#include <cstdio>
#include <string>

#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "formats/SystemTexts.h"
#include "formats/TextLog.h"
#include "geo/StateTable.h"
#include "platform/Services.h"
#include "screen/MainWindows.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
constexpr const char* BandNames[BandCount] = {"1.9", "3.5", "7", "14", "21", "28"};
constexpr const char* BandRowLabels[BandCount] = {" 1.9", " 3.5", "   7", "  14", "  21", "  28"};
// The DATA window's row labels take columns 1..3, so a six-digit count still has a blank
// before it.
constexpr const char* DataRowLabels[BandCount] = {"1.9", "3.5", "  7", " 14", " 21", " 28"};
constexpr int WorkedColour = 5;
constexpr int NeededColour = 7;
constexpr int AreaLabelColour = 3;
constexpr int FigureColour = 7;
constexpr int HighlightColour = 14;

ScoreState& State() {
    static ScoreState state;
    return state;
}

bool BandValid(int band) { return band >= 0 && band < BandCount; }

bool Worked(int band, int state) {
    return BandValid(band) && state >= 1 && state <= StateCount && WorkedStates()[band][state];
}

void SelectDataWindow() {
    SetTextWindow(54, 14, 80, 24);
    DrawFrame("DATA Window", Screen().ActiveFrame, Screen().FrameColour, Screen().FrameColour);
}

// One decimal in at least three columns, as the DATA window shows every ratio.
std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.1f", value);
    return text;
}

// The multiplier window: call-area labels and the state codes of each area, by row and
// starting column, each item continuing on the same row.
struct AreaItem {
    const char* Label;  // empty: the area of the item before continues
    int First;
    int Last;
};
struct AreaRow {
    int Column;
    int Row;
    std::array<AreaItem, 3> Items;
    int ItemCount;
};
constexpr AreaRow MultLayout[] = {
    {2, 1, {{{"W1 ", 1, 6}}}, 1},
    {26, 1, {{{"W8 ", 36, 38}, {"W9 ", 39, 40}}}, 2},
    {2, 2, {{{"W2 ", 7, 8}, {"W3 ", 9, 11}}}, 2},
    {26, 2, {{{"", 41, 41}, {"W0 ", 42, 46}}}, 2},
    {2, 3, {{{"", 12, 12}, {"W4 ", 13, 17}}}, 2},
    {26, 3, {{{"", 47, 49}}}, 1},
    {2, 4, {{{"", 18, 20}, {"W5 ", 21, 23}}}, 2},
    {26, 4, {{{"VE ", 50, 54}}}, 1},
    {2, 5, {{{"", 24, 26}, {"W6 ", 27, 27}, {"W7 ", 28, 28}}}, 3},
    {26, 5, {{{"", 55, 59}}}, 1},
    {2, 6, {{{"", 29, 35}}}, 1},
    {26, 6, {{{"", 60, 62}}}, 1},
};

// A state code in two columns and a blank.
std::string CodeCell(int state) { return std::string(StateCode(state)) + ' '; }

ContestTally& TallyOf(const QsoRecord& record) {
    return IsPhone(record.Mode) == IsPhone(Run().ContestMode) ? State().Contest : State().Other;
}

void Count(QsoRecord& record, int year) {
    QsoFacts facts = FactsOf(record, year);
    ContestTally& tally = TallyOf(record);
    QsoScore s = tally.Add(record, facts);
    record.NewMult = s.NewMult;
    record.Points = s.Points;
    if (s.NewMult && &tally == &State().Contest) WorkedStates()[record.Band][facts.State] = true;
}
}  // namespace

ScoreState& Score() { return State(); }

void ResetScore() {
    State() = ScoreState{};
    WorkedStates() = {};
}

int ScoreYear() {
    Clock* clock = Platform().Time;
    return clock ? clock->UtcNow().Year : CivilTime{}.Year;
}

void CountMult(QsoRecord& record) { Count(record, ScoreYear()); }

void CountQso(QsoRecord& record) {
    record.Points = FaultsOf(record, ScoreYear()) == FaultNone ? QsoPoints : 0;
}

void Recalculate() {
    ResetScore();
    OpenPopup(22, 7, 60, 9, "", 4, 4);
    ClearTextWindow();
    HideCursor();
    SetForeground(7);
    WriteText("          Re-calculating...");
    State().Contest.Seen.Reserve(LogFiles().Qsos.Count());
    const int year = ScoreYear();
    for (QsoNode& node : LogFiles().Qsos) Count(node.Record, year);
    ClosePopup();
    ShowTotals();
    ShowCursor();
}

char ScoreMark(const QsoRecord& record) {
    if (record.NewMult == 1) return '*';
    if (record.Points != 0) return ' ';
    return FaultsOf(record, ScoreYear()) == FaultNone ? 'D' : '?';
}

int64_t TotalQsos() { return State().Contest.Qsos(); }
int64_t TotalMults() { return State().Contest.Mults(); }
int64_t TotalScore() { return State().Contest.Total(); }

void ShowMultWindow(const QsoRecord& record) {
    const int band = record.Band;
    HideCursor();
    SetTextWindow(33, 5, 80, 13);
    std::string title = std::string("Zones ") + (BandValid(band) ? BandNames[band] : "?") + "MHz";
    DrawFrame(title, Screen().ActiveFrame, Screen().FrameColour, Screen().FrameColour);
    MarkAttribute(false);
    SetForeground(NeededColour);
    ClearTextWindow();
    for (const AreaRow& row : MultLayout) {
        MoveCursor(row.Column, row.Row);
        for (int i = 0; i < row.ItemCount; ++i) {
            const AreaItem& item = row.Items[static_cast<size_t>(i)];
            if (item.Label[0] != '\0') {
                SetForeground(AreaLabelColour);
                WriteText(item.Label);
            }
            for (int s = item.First; s <= item.Last; ++s) {
                SetForeground(Worked(band, s) ? WorkedColour : NeededColour);
                WriteText(CodeCell(s));
            }
        }
    }
    SetForeground(HighlightColour);
    int worked = 0;
    for (int s = 1; s <= StateCount; ++s) worked += Worked(band, s) ? 1 : 0;
    MoveCursor(23, 7);
    WriteText(IntText(StateCount - worked, 2) + " states/prov left");
    if (Screen().EditMode) MarkAttribute(true);
    SelectLogWindow();
    SetForeground(FigureColour);
    ShowCursor();
}

void DrawDataLabels() {
    SelectDataWindow();
    const int labels = Run().DataLabelAttribute;
    SetForeground(labels);
    MoveCursor(1, 1);
    WriteText("MHz    QSO Mul");
    SetForeground(FigureColour);
    for (int b = 0; b < BandCount; ++b) {
        MoveCursor(1, b + 2);
        WriteText(DataRowLabels[b]);
    }
    SetForeground(labels);
    MoveCursor(1, 8);
    WriteText("ALL");
    MoveCursor(1, 9);
    WriteText("SCR");
    const struct {
        int Column, Row;
        const char* Text;
    } fixed[] = {{16, 1, "QSO rates"}, {16, 2, "Last 10"}, {22, 3, "/hr"},
                 {16, 4, "Last 100"},  {22, 5, "/hr"},     {16, 7, "QSOs/mult"}};
    for (const auto& f : fixed) {
        MoveCursor(f.Column, f.Row);
        WriteText(f.Text);
    }
    SetForeground(FigureColour);
}

// The figures' columns inside the DATA window, after the labels' 1..3: QSOs in 5..10 and
// multipliers in 12..14 with a blank before each, so counts up to 999,999 QSOs (and the 372
// multipliers of six bands) never run together; the score takes 5..14 under them (999,999 QSOs
// times 372 multipliers times 3 points is ten digits); the ratio 16..24 (a write into the window's
// last cell would scroll it).
constexpr int QsoColumn = 5, QsoWidth = 6;
constexpr int MultColumn = 12, MultWidth = 3;
constexpr int ScoreColumn = 5, ScoreWidth = 10;
constexpr int RatioColumn = 16, RatioWidth = 9;

// A figure right-aligned in its columns; one too long for them is shown in thousands
// ("1000k" for a million QSOs), and one too long even so fills them with "*" rather than
// pushing into the next column.
std::string FigureText(int64_t value, int width) {
    std::string text = IntText(static_cast<long>(value), width);
    if (text.size() > static_cast<size_t>(width))
        text = IntText(static_cast<long>(value / 1000), width - 1) + "k";
    if (text.size() > static_cast<size_t>(width))
        return std::string(static_cast<size_t>(width), '*');
    return text;
}

void ShowTotals() {
    HideCursor();
    SetForeground(FigureColour);
    SelectDataWindow();
    const auto& s = State().Contest;
    auto counts = [](int row, int64_t qsos, int64_t mults) {
        MoveCursor(QsoColumn, row);
        WriteText(FigureText(qsos, QsoWidth));
        MoveCursor(MultColumn, row);
        WriteText(FigureText(mults, MultWidth));
    };
    for (int b = 0; b < BandCount; ++b) counts(b + 2, s.BandQsos[b], s.BandMults[b]);
    const int64_t qsos = TotalQsos();
    const int64_t mults = TotalMults();
    counts(8, qsos, mults);
    SetForeground(HighlightColour);
    MoveCursor(ScoreColumn, 9);
    WriteText(FigureText(TotalScore(), ScoreWidth));
    SetForeground(FigureColour);
    MoveCursor(RatioColumn, 9);
    WriteText(std::string(RatioWidth, ' '));
    // The ratio is cleared first: after a recalculation it can be shorter than before.
    MoveCursor(RatioColumn, 8);
    WriteText(std::string(RatioWidth, ' '));
    MoveCursor(RatioColumn, 8);
    WriteText(OneDecimal(mults > 0 ? static_cast<double>(qsos) / static_cast<double>(mults) : 0.0)
                  .substr(0, RatioWidth));
    SelectLogWindow();
    ShowCursor();
}

void ShowStateCheck(const QsoRecord& record) {
    MarkAttribute(false);
    HideCursor();
    OpenPopup(1, 3, 34, 12, "States/Prov", 4, 4);
    ClearTextWindow();
    const int s = LookupState(record);
    if (s > 0 && s <= StateCount) {
        WriteText(Cut(" " + std::string(StateCode(s)) + "  " + StateName(s),
                      static_cast<size_t>(WindowWidth())));
        MoveCursor(1, 2);
        WriteText(Worked(record.Band, s) ? SystemText(TextName::StateWorkedOnBand)
                                         : SystemText(TextName::StateNewOnBand));
        SetForeground(AreaLabelColour);
        for (int b = 0; b < BandCount; ++b) {
            MoveCursor(1, b + 3);
            WriteText(BandRowLabels[b]);
        }
        SetForeground(FigureColour);
        for (int b = 0; b < BandCount; ++b) {
            if (Worked(b, s)) continue;
            MoveCursor(6, b + 3);
            WriteText("Needed");
        }
    } else {
        WriteText(SystemText(TextName::StateInvalid));
    }
    AskEscape();
    ShowCursor();
    ClosePopup();
    if (Screen().EditMode) MarkAttribute(true);
}

}  // namespace dak
