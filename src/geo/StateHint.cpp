// The "States/Prov" window: the states or provinces of the call area of the callsign being
// entered, coloured by whether each has been worked on the QSO's band.
#include <string>
#include <string_view>

#include "formats/QsoKeys.h"
#include "geo/StateTable.h"
#include "screen/MainWindows.h"
#include "screen/Screen.h"

namespace dak {

namespace {
constexpr int HeaderColour = 3;
constexpr int WorkedColour = 5;
constexpr int NeededColour = 7;
constexpr size_t HintNameCells = 14;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsUsCall(const std::string& call) {
    bool us = false;
    switch (call[0]) {
        case 'K':
        case 'W':
        case 'N':
        case 'A':
        case '4':
            us = true;
            break;
        default:
            break;
    }
    // A portable indicator names the country the station operates from; "/W" is looked
    // at last, so a call holding both counts as US.
    if (call.find("/VE") != std::string::npos) us = false;
    if (call.find("/W") != std::string::npos) us = true;
    return us;
}

// The call area: the last digit of the call, except that a two-character prefix in front
// ("W3/JA1ABC") gives its own digit, the first one.
int CallAreaDigit(const std::string& call) {
    size_t p = 0;
    if (call.find('/') == 2) {
        p = call.size() - 1;
        for (size_t k = 0; k < call.size(); ++k) {
            if (IsDigit(call[k])) {
                p = k;
                break;
            }
        }
    } else {
        for (size_t k = call.size(); k-- > 0;) {
            if (IsDigit(call[k])) {
                p = k;
                break;
            }
        }
    }
    return IsDigit(call[p]) ? call[p] - '0' : 1;
}

// One entry's line: the code right-aligned in 3 columns, a blank and the name in the
// window's 14 cells. The line stays one column short of the window so that it never wraps.
std::string EntryLine(int s, int width) {
    std::string line = " " + std::string(StateCode(s)) + " " + StateShortName(s);
    if (line.size() < 4 + HintNameCells) line.resize(4 + HintNameCells, ' ');
    if (width > 1 && line.size() > static_cast<size_t>(width - 1)) line.resize(width - 1);
    return line;
}

void WriteHeaderAndRange(const std::string& call, const QsoRecord& record) {
    int area = CallAreaDigit(call);
    IndexRange range;
    SetForeground(HeaderColour);
    if (IsUsCall(call)) {
        WriteText(std::string(" W") + static_cast<char>('0' + area));
        range = UsCallArea(area);
    } else {
        WriteText(std::string("VE") + static_cast<char>('0' + area));
        range = CanadaCallArea(area);
        struct Special {
            const char* Prefix;
            int Index;
        };
        static constexpr Special Specials[] = {
            {"VY0", 62}, {"VY1", 60}, {"VY2", 61}, {"VO1", 59}, {"VO2", 59}};
        for (const Special& s : Specials) {
            if (call.find(s.Prefix) == std::string::npos) continue;
            MoveCursor(1, 1);
            WriteText(s.Prefix);
            range = {s.Index, s.Index};
        }
    }
    WriteText("\r\n");

    // A record from a damaged log may carry a band outside the table: nothing is worked there.
    bool bandKnown = record.Band < BandCount;
    for (int s = range.First; s <= range.Last; ++s) {
        bool worked = bandKnown && WorkedStates()[record.Band][static_cast<size_t>(s)];
        SetForeground(worked ? WorkedColour : NeededColour);
        WriteText(EntryLine(s, WindowWidth()));
        if (s != range.Last) WriteText("\r\n");
    }
}
}  // namespace

void ShowStateHint(const QsoRecord& record) {
    HideCursor();
    std::string call = TrimmedCall(record);
    bool editMode = Screen().EditMode;
    if (call.empty()) {
        ShowCursor();
        if (editMode) MarkAttribute(true);
        return;
    }
    if (editMode) MarkAttribute(false);
    SetTextWindow(33, 14, 53, 24);
    DrawFrame("States/Prov", Screen().ActiveFrame, Screen().FrameColour, Screen().FrameColour);
    ClearTextWindow();
    WriteHeaderAndRange(call, record);
    SetForeground(NeededColour);
    SelectLogWindow();
    ShowCursor();
    if (editMode) MarkAttribute(true);
}

}  // namespace dak
