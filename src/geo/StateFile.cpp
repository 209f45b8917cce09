// Reading tamr.dat: the entries' codes and names from their header lines and the accepted
// abbreviations from the lists below each header, into the state table and its index.
#include <memory>
#include <string>

#include "formats/SystemTexts.h"
#include "geo/StateTable.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "screen/Screen.h"

namespace dak {

namespace {
constexpr size_t CodeColumn = 31;  // column 32, 0-based
constexpr size_t ListColumn = 2;   // abbreviations start in column 3
constexpr size_t CountWidth = 5;

void SetHeader(int index, const std::string& line) {
    StateEntry& entry = StateTable().Entries[index];
    // A header too short to reach column 32 has no code; the entry still takes its place.
    entry.StateCode.clear();
    if (line.size() > CodeColumn) {
        size_t blank = line.find(' ', CodeColumn + 1);
        entry.StateCode = line.substr(
            CodeColumn, blank == std::string::npos ? std::string::npos : blank - CodeColumn);
        if (entry.StateCode.size() > StateCodeLength) entry.StateCode.resize(StateCodeLength);
    }
    entry.StateName = line.substr(0, StateNameWidth);
    entry.StateName.resize(StateNameWidth, ' ');
}

void AddAbbrev(std::string token, int index) {
    auto& t = StateTable();
    // An empty token (",," or a bare ";") names nothing and could never match an exchange.
    if (token.empty() || t.Nodes.size() >= MaxAbbreviations) return;
    if (token.size() > AbbrevLength) token.resize(AbbrevLength);
    auto node = std::make_unique<AbbrevNode>();
    node->Abbrev = std::move(token);
    node->StateIndex = static_cast<int16_t>(index);
    AbbrevNode*& head = t.AbbrevIndex[static_cast<uint8_t>(node->Abbrev[0])];
    node->Next = head;
    head = node.get();
    t.Nodes.push_back(std::move(node));
    ++t.AbbrevCount;
}

// One abbreviation line; true when its list goes on with the next line.
bool ReadAbbrevLine(const std::string& line, int index) {
    std::string token;
    for (size_t k = ListColumn; k < line.size(); ++k) {
        char c = line[k];
        if (c != ',' && c != ';') {
            token.push_back(c);
            continue;
        }
        AddAbbrev(token, index);
        token.clear();
        if (k + 1 == line.size()) return c == ',';
    }
    // A line that does not end in a separator ends the list; its unterminated tail still
    // counts as the list's last abbreviation.
    AddAbbrev(token, index);
    return false;
}

// An abbreviation the exchange field can hold: up to three letters or digits.
bool AnyTypableAbbrev() {
    for (const auto& node : StateTable().Nodes) {
        const std::string& a = node->Abbrev;
        if (a.size() > 3) continue;
        bool typable = true;
        for (char c : a) typable = typable && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        if (typable) return true;
    }
    return false;
}

std::string RightAligned(int value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}
}  // namespace

void ParseStateLines(const std::function<bool(std::string&)>& nextLine) {
    ResetStateTable();
    auto& t = StateTable();
    auto read = [&](std::string& line) {
        if (!nextLine(line)) return false;
        if (line.size() > StateLineLength) line.resize(StateLineLength);
        return true;
    };
    std::string line;
    int index = 1;
    if (read(line) && read(line)) {  // line 1 is the title
        for (;;) {
            // Room for 62 entries: a further header ends the table with what came before.
            if (index > StateCount) break;
            SetHeader(index, line);
            std::string list;
            bool more = true;
            while (more && read(list)) more = ReadAbbrevLine(list, index);
            ++index;
            if (!read(line) || line.find("end of") != std::string::npos) break;
        }
    }
    t.EntriesRead = index - 1;
}

void ParseStateTable(const std::vector<std::string>& lines) {
    size_t next = 0;
    ParseStateLines([&](std::string& line) {
        if (next >= lines.size()) return false;
        line = lines[next++];
        return true;
    });
}

void LoadStateTable() {
    TextReader reader;
    auto unreadable = [] {
        WriteLine(SystemText(TextName::TamrUnreadable));
        WaitKeyFor(3000);  // time to read it before the terminal is given back
        EndProgram(ExitLoopEnded, "dak: tamr.dat cannot be read");
    };
    if (!reader.Open(FindDataFile("tamr.dat"))) unreadable();
    ParseStateLines([&](std::string& line) { return reader.ReadLine(line, StateLineLength); });
    reader.Close();
    const auto& t = StateTable();
    // A table that gives no state an exchange can name (an empty or a binary file) could
    // never let a QSO be logged: it is no table.
    if (!AnyTypableAbbrev()) unreadable();
    WriteLine(RightAligned(t.EntriesRead, CountWidth) + SystemText(TextName::StatesRead));
    WriteLine(RightAligned(t.AbbrevCount, CountWidth) + SystemText(TextName::AbbreviationsRead));
    Delay(1000);
}

}  // namespace dak
