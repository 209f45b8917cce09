// The worked/needed overviews. They read the state table and the worked flags the score
// keeps, and change nothing.
#include "geo/StateMaps.h"

#include <string>
#include <string_view>

#include "geo/StateTable.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {

constexpr size_t StateNameWidth = 22;
constexpr int LabelColour = 3;
constexpr int LineColour = 7;
constexpr int MarkColour = 14;

// The codes spelled downwards, one column per state in the table's order, the last
// letters on the last row: row r (1..3) holds letter (length - 4 + r) of each code, a blank
// where a code is shorter.
std::string GridHeaderRow(int row) {
    std::string text;
    for (int s = 1; s <= StateCount; ++s) {
        std::string_view code = StateCode(s);
        int at = static_cast<int>(code.size()) - 4 + row;
        text += at >= 0 && at < static_cast<int>(code.size()) ? code[static_cast<size_t>(at)] : ' ';
    }
    return text;
}
const char* const BandLabels[BandCount] = {"1.9", "3.5", "  7", " 14", " 21", " 28"};

char Mark(int band, int s) {
    return WorkedStates()[static_cast<size_t>(band)][static_cast<size_t>(s)] ? '*' : '.';
}

void WriteAtCursor(int column, int row, const std::string& text) {
    MoveCursor(column, row);
    WriteText(text);
}

// A field of the line exactly width cells wide, so that every line keeps its columns.
std::string Field(std::string_view text, size_t width, bool rightAligned) {
    std::string s(text.substr(0, width));
    if (rightAligned) return std::string(width - s.size(), ' ') + s;
    return s + std::string(width - s.size(), ' ');
}

struct MapBlock {
    int Column, Row;
    const char* Label;  // nullptr: a run of lines
    int First = 0, Last = 0;
};

// The call-area labels and the lines under them, as each page lays them out in two columns.
const MapBlock Page1[] = {
    {2, 1, "W1"},
    {2, 2, nullptr, 1, 6},
    {2, 8, "W2"},
    {2, 9, nullptr, 7, 8},
    {2, 11, "W3"},
    {2, 12, nullptr, 9, 12},
    {2, 16, "W4"},
    {2, 17, nullptr, 13, 15},
    {40, 1, nullptr, 16, 20},
    {40, 6, "W5"},
    {40, 7, nullptr, 21, 26},
    {40, 13, "W6"},
    {40, 14, nullptr, 27, 27},
    {40, 15, "W7"},
    {40, 16, nullptr, 28, 31},
};
const MapBlock Page2[] = {
    {2, 1, nullptr, 32, 35},
    {2, 5, "W8"},
    {2, 6, nullptr, 36, 38},
    {2, 9, "W9"},
    {2, 10, nullptr, 39, 41},
    {2, 13, "W0"},
    {2, 14, nullptr, 42, 47},
    {40, 1, nullptr, 48, 49},
    {40, 3, "VE"},
    {40, 4, nullptr, 50, 62},
};

template <size_t N>
void DrawBlocks(const MapBlock (&blocks)[N]) {
    for (const MapBlock& b : blocks) {
        MoveCursor(b.Column, b.Row);
        if (b.Label) {
            SetForeground(LabelColour);
            WriteText(b.Label);
            SetForeground(LineColour);
        } else {
            WriteMapLines(b.First, b.Last);
        }
    }
}

}  // namespace

StateMapState& StateMaps() {
    static StateMapState state;
    return state;
}

void ResetStateMaps() { StateMaps() = StateMapState{}; }

void ShowWorkedGrid() {
    bool editMode = Screen().EditMode;
    if (editMode) MarkAttribute(false);
    HideCursor();
    OpenPopup(6, 3, 76, 14, "State/Province Map", 4, 4);
    ClearTextWindow();
    for (int r = 1; r <= 3; ++r) WriteAtCursor(5, r, GridHeaderRow(r));
    for (int b = 0; b < BandCount; ++b) WriteAtCursor(2, b + 4, BandLabels[b]);
    SetForeground(LabelColour);
    WriteAtCursor(7, 10, "* Worked    . Needed");
    SetForeground(MarkColour);
    for (int b = 0; b < BandCount; ++b) {
        std::string marks;
        for (int s = 1; s <= StateCount; ++s) marks += Mark(b, s);
        WriteAtCursor(5, b + 4, marks);
    }
    SetForeground(LineColour);
    AskEscape();
    ClosePopup();
    ShowCursor();
    if (editMode) MarkAttribute(true);
}

void ShowStateMapPages() {
    bool editMode = Screen().EditMode;
    if (editMode) MarkAttribute(false);
    HideCursor();
    OpenPopup(2, 3, 79, 24, "State/Province Map", 4, 4);
    auto& page = StateMaps().MapPage;
    if (page != 1 && page != 2) page = 1;
    DrawMapPage(page);
    for (;;) {
        KeyCode key = WaitKey();
        if (key == Key::Esc) break;
        if (key == Key::PageUp || key == 0x4900 || key == Key::PageDown || key == 0x5100) {
            page = page == 1 ? 2 : 1;
            DrawMapPage(page);
        }
    }
    ClosePopup();
    ShowCursor();
    if (editMode) MarkAttribute(true);
}

void DrawMapPage(int page) {
    ClearTextWindow();
    SetForeground(LabelColour);
    WriteAtCursor(2, 20, "PageUp, PageDown, ESC");
    SetForeground(LineColour);
    if (page == 2) {
        DrawBlocks(Page2);
    } else {
        DrawBlocks(Page1);
    }
}

void WriteMapLines(int first, int last) {
    int column = CursorColumn();
    int row = CursorRow();
    SetForeground(LineColour);
    for (int s = first; s <= last; ++s, ++row) {
        if (s < 1 || s > StateCount) continue;
        std::string line =
            Field(StateCode(s), 3, true) + " " + Field(StateName(s), StateNameWidth, false) + " |";
        for (int b = 0; b < BandCount; ++b) line += Mark(b, s);
        line += "|";
        MoveCursor(column, row);
        WriteText(line);
    }
    MoveCursor(column, row);
}

}  // namespace dak
