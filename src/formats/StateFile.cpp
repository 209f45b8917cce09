// Reading tamr.dat: each entry's code from its header line and the accepted abbreviations
// from the lists below it. The entries are gathered first and placed afterwards, since
// only the whole file tells whether it is in the old order.
#include "formats/StateFile.h"

#include <array>
#include <cstdint>

#include "formats/Subdivisions.h"
#include "platform/Files.h"

namespace dak {

namespace {
constexpr size_t CodeColumn = 31;  // column 32, 0-based
constexpr size_t ListColumn = 2;   // abbreviations start in column 3
constexpr size_t CodeLength = 6;

// Today's entry for each place of the old table: the states, NB and NS kept their places;
// PQ, ON .. BC moved up one for PEI, which moved behind YT as PE; NF and LAB became NL.
constexpr std::array<uint8_t, StateCount + 1> OldOrderIndex = [] {
    std::array<uint8_t, StateCount + 1> map{};
    for (int i = 0; i <= 51; ++i) map[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    map[52] = 61;  // PEI: PE
    for (int i = 53; i <= 59; ++i) map[static_cast<size_t>(i)] = static_cast<uint8_t>(i - 1);
    map[60] = 60;  // YUK: YT
    map[61] = 59;  // NF: NL
    map[62] = 59;  // LAB: NL
    return map;
}();

struct FileEntry {
    std::string Code;
    std::vector<std::string> Abbreviations;
};

std::string CodeOf(const std::string& line) {
    // A header too short to reach column 32 has no code; the entry still takes its place.
    if (line.size() <= CodeColumn) return {};
    size_t blank = line.find(' ', CodeColumn + 1);
    std::string code = line.substr(
        CodeColumn, blank == std::string::npos ? std::string::npos : blank - CodeColumn);
    if (code.size() > CodeLength) code.resize(CodeLength);
    return code;
}

void AddAbbrev(std::string token, FileEntry& entry) {
    auto& t = StateTable();
    // An empty token (",," or a bare ";") names nothing and could never match an exchange.
    if (token.empty() || static_cast<size_t>(t.AbbrevCount) >= MaxAbbreviations) return;
    if (token.size() > AbbrevLength) token.resize(AbbrevLength);
    entry.Abbreviations.push_back(std::move(token));
    ++t.AbbrevCount;
}

// One abbreviation line; true when its list goes on with the next line.
bool ReadAbbrevLine(const std::string& line, FileEntry& entry) {
    std::string token;
    for (size_t k = ListColumn; k < line.size(); ++k) {
        char c = line[k];
        if (c != ',' && c != ';') {
            token.push_back(c);
            continue;
        }
        AddAbbrev(token, entry);
        token.clear();
        if (k + 1 == line.size()) return c == ',';
    }
    // A line that does not end in a separator ends the list; its unterminated tail still
    // counts as the list's last abbreviation.
    AddAbbrev(token, entry);
    return false;
}

// An abbreviation an exchange can be: up to four letters or digits.
bool IsExchangeForm(const std::string& a) {
    if (a.empty() || a.size() > 4) return false;
    for (char c : a)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// The entry a file's entry stands for: the one its code names, else the one at its place.
int TodaysIndex(const FileEntry& entry, size_t place, bool oldOrder) {
    if (int byCode = BuiltInStateOf(entry.Code); byCode != 0) return byCode;
    return oldOrder ? OldOrderIndex[place] : static_cast<int>(place);
}
}  // namespace

StateFileState& StateTable() {
    static StateFileState state;
    return state;
}

void ResetStateTable() {
    StateTable() = StateFileState{};
    ResetExchangeForms();
}

void ParseStateLines(const std::function<bool(std::string&)>& nextLine) {
    ResetStateTable();
    auto read = [&](std::string& line) {
        if (!nextLine(line)) return false;
        if (line.size() > StateLineLength) line.resize(StateLineLength);
        return true;
    };
    std::vector<FileEntry> entries;
    std::string line;
    if (read(line) && read(line)) {  // line 1 is the title
        for (;;) {
            // Room for 62 entries: a further header ends the table with what came before.
            if (entries.size() == StateCount) break;
            entries.push_back({CodeOf(line), {}});
            std::string list;
            bool more = true;
            while (more && read(list)) more = ReadAbbrevLine(list, entries.back());
            if (!read(line) || line.find("end of") != std::string::npos) break;
        }
    }
    auto& t = StateTable();
    t.EntriesRead = static_cast<int>(entries.size());
    t.OldOrder =
        entries.size() == StateCount && entries[60].Code == "NF" && entries[61].Code == "LAB";
    for (size_t i = 0; i < entries.size(); ++i) {
        int index = TodaysIndex(entries[i], i + 1, t.OldOrder);
        for (const std::string& a : entries[i].Abbreviations) {
            AddExchangeForm(a, index);
            if (IsExchangeForm(a)) ++t.FormCount;
        }
    }
}

void ParseStateTable(const std::vector<std::string>& lines) {
    size_t next = 0;
    ParseStateLines([&](std::string& line) {
        if (next >= lines.size()) return false;
        line = lines[next++];
        return true;
    });
}

bool ReadStateFile(const std::string& path) {
    TextReader reader;
    if (!reader.Open(path)) return false;
    ParseStateLines([&](std::string& line) { return reader.ReadLine(line, StateLineLength); });
    reader.Close();
    return true;
}

}  // namespace dak
