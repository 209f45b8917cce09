// The scratch sheet: stations noted for later (frequency, callsign, exchange), one of which
// can be taken into the QSO being entered.
#include <algorithm>
#include <array>
#include <string>

#include "formats/SystemTexts.h"
#include "platform/KeyTranslator.h"
#include "screen/AuxWindows.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
constexpr std::array<size_t, 3> FieldWidths{7, 12, 9};  // frequency, callsign, exchange
constexpr size_t NoteLength = 28;                       // what the note field takes
constexpr size_t CallStart = 8, ExchangeStart = 20;     // 0-based, in a formatted line

bool IsSeparator(char c) { return c == ' ' || c == ','; }

int LineCount() {
    const auto& lines = Dialogs().ScratchLines;
    int n = 1;
    while (n < ScratchLineCount && !lines[static_cast<size_t>(n)].empty()) ++n;
    return n;
}

// The first line is the one that adds a note, drawn in the language set.
void ShowLine(int k, uint8_t attribute) {
    WriteAt(43, k + 3, attribute,
            k == 1 ? SystemText(TextName::ScratchNewData)
                   : Dialogs().ScratchLines[static_cast<size_t>(k - 1)]);
}

void Highlight(int k) {
    MarkAttribute(true);
    ShowLine(k, 0xF0);
    MarkAttribute(false);
}

// The note typed into the box under the sheet, added after the others; the eleventh note
// pushes the oldest out.
void AddNote(int n) {
    OpenPopup(47, 18, 78, 20, "", 4, 4);
    WriteAt(48, 18, 14, SystemText(TextName::ScratchFreq));
    WriteAt(56, 18, 14, SystemText(TextName::ScratchCall));
    WriteAt(66, 18, 14, SystemText(TextName::ScratchExchange));
    ClearTextWindow();
    std::string typed;
    bool escaped = false;
    EditTextField(1, 1, static_cast<int>(NoteLength), "", typed, escaped);
    // A note of nothing but blanks would only take a place on the sheet.
    if (!escaped && typed.find_first_not_of(' ') != std::string::npos) {
        auto& lines = Dialogs().ScratchLines;
        if (n == ScratchLineCount) {
            std::rotate(lines.begin() + 1, lines.begin() + 2, lines.end());
            lines.back() = FormatScratchLine(typed);
        } else {
            lines[static_cast<size_t>(n)] = FormatScratchLine(typed);
        }
    }
    ClosePopup();
}

// The noted callsign and exchange into the record, in capitals as the entry fields hold them.
void TakeNote(const std::string& line, QsoRecord& record) {
    std::string padded = Padded(UpperText(line), ScratchLineWidth);
    record.SetCall(padded.substr(CallStart, record.Call.size()));
    // The exchange field holds three characters; the record's fourth stays blank.
    record.SetExchange(padded.substr(ExchangeStart, 3));
}
}  // namespace

std::string FormatScratchLine(std::string_view text) {
    std::array<std::string, 3> fields;
    size_t f = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsSeparator(text[i])) {
            if (i == 0 || !IsSeparator(text[i - 1])) ++f;
        } else if (f < fields.size() && fields[f].size() < FieldWidths[f]) {
            fields[f].push_back(text[i]);
        }
    }
    std::string line = " ";
    for (size_t k = 0; k < fields.size(); ++k) line += Padded(fields[k], FieldWidths[k]);
    return line;
}

void ScratchSheet(QsoRecord& record) {
    MarkAttribute(false);
    const auto& lines = Dialogs().ScratchLines;
    int n = LineCount();
    size_t w = 0;
    for (int k = 0; k < n; ++k) w = std::max(w, lines[static_cast<size_t>(k)].size());
    OpenPopup(42, 3, static_cast<int>(w) + 44, n + 4, SystemText(TextName::ScratchTitle), 4, 4);
    ClearTextWindow();
    for (int k = 1; k <= n; ++k) ShowLine(k, 15);
    int s = 1;
    Highlight(s);
    while (s != 0) {
        KeyCode key = WaitKey();
        if (key == Key::Enter) break;
        // Only the cursor block's arrows move the highlight.
        if (key == Key::Esc) {
            s = 0;
        } else if (key == Key::Up) {
            ShowLine(s, 15);
            s = s == 1 ? n : s - 1;
            Highlight(s);
        } else if (key == Key::Down) {
            ShowLine(s, 15);
            s = s == n ? 1 : s + 1;
            Highlight(s);
        }
    }
    if (s == 1) AddNote(n);
    if (s > 1) TakeNote(lines[static_cast<size_t>(s - 1)], record);
    ClosePopup();
    if (Screen().EditMode) MarkAttribute(true);
}

}  // namespace dak
