#include "core/PartialCheck.h"

#include "core/LogLine.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

PartialCheckState& PartialChecks() {
    static PartialCheckState state;
    return state;
}

void ResetPartialChecks() { PartialChecks() = PartialCheckState{}; }

std::string CallKey(const QsoRecord& record) {
    // Taken untested so that the key is never empty: an empty key would be found in every
    // callsign.
    std::string key(1, record.Call[0]);
    for (size_t i = 1; i < record.Call.size() && record.Call[i] != ' '; ++i) key += record.Call[i];
    return key;
}

std::string ExchangeKey(const QsoRecord& record) {
    std::string key;
    for (char c : record.Exchange) {
        if (c == ' ') break;
        key += c;
    }
    return key;
}

bool MatchPattern(std::string_view pattern, std::string_view text) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        bool present = i < text.size();
        char t = present ? text[i] : '\0';
        bool letter = present && t >= 'A' && t <= 'Z';
        bool digit = present && t >= '0' && t <= '9';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            if (!present || t != c) return false;
        } else if (c == '#') {
            if (!digit) return false;
        } else if (c == '.') {
            if (!letter) return false;
        } else if (c == '*') {
            return true;
        }
    }
    // Text left over after the pattern does not matter: "A#" fits "A12". A "?" passes even past
    // the end of the text, so "A?" fits "A".
    return true;
}

void PutWindowText(std::string_view text) {
    const auto& w = Screen().Window;
    int column = CursorColumn(), row = CursorRow();
    WriteAt(w.Left + column, w.Top + row, TextAttribute(), text);
    // The cursor is moved by hand past the text, so the next piece of the line follows on.
    MoveCursor(column + static_cast<int>(text.size()), row);
}

void WritePartialLine(const QsoRecord& record) {
    int row = CursorRow();
    HideCursor();
    PutWindowText(TimeText(record));
    PutWindowText(std::string(record.CallText()) + " ");
    SetForeground(Run().PartialAttribute);
    // The strength is stored from zero, so 8 gives the digit 9 and a CW report of 599.
    if (record.RcvdS <= 8) {
        char digit = static_cast<char>('1' + record.RcvdS);
        if (record.Mode == 1) {
            // The three-character CW report starts one cell early, over the blank after the
            // callsign, and so ends in the same column as the two-character phone report.
            MoveCursor(CursorColumn() - 1, row);
            PutWindowText(std::string("5") + digit + "9");
        } else {
            PutWindowText(std::string("5") + digit);
        }
    }
    // A report that cannot be shown leaves its cells blank; the columns stay in place.
    MoveCursor(19, row);
    SetForeground(7);
    PutWindowText(std::string(record.ExchangeText()) + " ");
    static constexpr const char* Bands[BandCount] = {"1.9  ", "3.5  ", "7    ",
                                                     "14   ", "21   ", "28   "};
    if (record.Band < BandCount) PutWindowText(Bands[record.Band]);
    SetForeground(7);
    ShowCursor();
}

namespace {

using FitRule = bool (*)(const QsoRecord& logged, const QsoNode& node, std::string_view key);

// The popup the three checks share: every QSO of the log that fits, 12 to a page.
void RunPartialPopup(const QsoRecord& entered, std::string_view key, FitRule fits,
                     bool hideCursor) {
    auto& state = PartialChecks();
    bool editMode = Screen().EditMode;
    if (editMode) MarkAttribute(false);
    int savedLine = state.ResultLine;
    state.ResultLine = 0;
    OpenPopup(42, 10, 80, 24, "Partial Check", 4, 4);
    ClearTextWindow();
    auto prompt = [hideCursor](std::string_view text) {
        if (hideCursor) HideCursor();
        MoveCursor(1, 13);
        WriteText(text);
    };
    bool escaped = false;
    for (const QsoNode& node : LogFiles().Qsos) {
        if (!state.AllBands && node.Record.Band != entered.Band) continue;
        if (!fits(entered, node, key)) continue;
        if (++state.ResultLine > 12) {
            prompt("Hit any key, ESC to quit");
            if (AskEscape()) {
                escaped = true;
                break;
            }
            ClearTextWindow();
            state.ResultLine = 1;
        }
        MoveCursor(1, state.ResultLine);
        WritePartialLine(node.Record);
    }
    if (!escaped) {
        prompt("Hit any key");
        AskEscape();
    }
    ClearTextWindow();
    ClosePopup();
    if (hideCursor) ShowCursor();
    state.ResultLine = savedLine;
    if (editMode) MarkAttribute(true);
}

bool CallFits(const QsoRecord&, const QsoNode& node, std::string_view key) {
    return TrimmedCallView(node.Record).find(key) != std::string_view::npos;
}

bool ExchangeFits(const QsoRecord&, const QsoNode& node, std::string_view key) {
    std::string text = ExchangeKey(node.Record);
    // A "?" or "*" ties the key to the start of the exchange; otherwise it may stand anywhere. "A"
    // fits "MA", but "A*" does not.
    if (key.find_first_of("?*") != std::string_view::npos) return MatchPattern(key, text);
    return text.find(key) != std::string::npos;
}

bool PositionFits(const QsoRecord& entered, const QsoNode& node, std::string_view) {
    for (size_t i = 0; i < entered.Call.size(); ++i) {
        char c = entered.Call[i];
        // A blank in the entered callsign leaves that position open, so a wholly blank one fits
        // every QSO.
        if (c != ' ' && c != node.Record.Call[i]) return false;
    }
    return true;
}

}  // namespace

void PartialByCall(const QsoRecord& record) {
    RunPartialPopup(record, CallKey(record), CallFits, true);
}

void PartialByExchange(const QsoRecord& record) {
    // "@" is found in no exchange: an empty exchange lists nothing.
    std::string key = ExchangeKey(record);
    RunPartialPopup(record, key.empty() ? std::string("@") : key, ExchangeFits, false);
}

void PartialByPosition(const QsoRecord& record) { RunPartialPopup(record, {}, PositionFits, true); }

}  // namespace dak
