// The built-in Morse table and the dak.cod reader.
#include "cw/MorseTable.h"

#include <string>

#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "formats/Settings.h"
#include "platform/Files.h"

namespace dak {

MorseTableType& MorseTable() {
    static MorseTableType table;
    return table;
}

MorseEntry MorseFromMarks(std::string_view marks) {
    MorseEntry e;
    e.fill(CodeEnd);
    size_t n = 0;
    for (char m : marks) {
        if (2 * n + 2 >= CellSize) break;
        e[2 * n] = m == '-' ? CodeDah : CodeDit;
        e[2 * n + 1] = CodeSpace;
        ++n;
    }
    if (n == 0) {
        e[0] = CodeNextCell;
        return e;
    }
    e[2 * n - 1] = CodeCharSpace;
    e[2 * n] = CodeNextCell;
    return e;
}

namespace {

struct BuiltIn {
    char Character;
    const char* Marks;
};

constexpr BuiltIn International[] = {
    {'A', ".-"},      {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},   {'E', "."},
    {'F', "..-."},    {'G', "--."},    {'H', "...."},   {'I', ".."},    {'J', ".---"},
    {'K', "-.-"},     {'L', ".-.."},   {'M', "--"},     {'N', "-."},    {'O', "---"},
    {'P', ".--."},    {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},   {'T', "-"},
    {'U', "..-"},     {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},  {'Y', "-.--"},
    {'Z', "--.."},    {'0', "-----"},  {'1', ".----"},  {'2', "..---"}, {'3', "...--"},
    {'4', "....-"},   {'5', "....."},  {'6', "-...."},  {'7', "--..."}, {'8', "---.."},
    {'9', "----."},   {'/', "-..-."},  {'?', "..--.."}, {'=', "-...-"}, {'-', "-....-"},
    {'.', ".-.-.-"},  {',', "--..--"}, {'a', ".-.-."},  {'k', "-.--."}, {'s', "...-.-"},
    {'~', "-...-.-"},
};

void SetEntry(uint8_t character, std::initializer_list<uint8_t> codes, uint8_t fill = CodeEnd) {
    MorseEntry e;
    e.fill(fill);
    size_t i = 0;
    for (uint8_t c : codes) e[i++] = c;
    MorseTable()[character] = e;
}

}  // namespace

std::string_view InternationalMarks(uint8_t c) {
    for (const auto& b : International)
        if (static_cast<uint8_t>(b.Character) == c) return b.Marks;
    return {};
}

uint8_t InternationalCharacter(std::string_view marks) {
    if (marks.empty()) return 0;
    for (const auto& b : International)
        if (marks == b.Marks) return static_cast<uint8_t>(b.Character);
    return 0;
}

void BuildBuiltInMorse() {
    for (auto& e : MorseTable()) e.fill(CodeEnd);
    for (const auto& b : International)
        MorseTable()[static_cast<uint8_t>(b.Character)] = MorseFromMarks(b.Marks);
    SetEntry('p', {CodeDit, CodeSpace, CodeNextCell});
    SetEntry('q', {CodeDah, CodeSpace, CodeNextCell});
    SetEntry(' ', {CodeSpace, CodeCharSpace, CodeNextCell});
    SetEntry('_', {CodeSpace, CodeNextCell});
    SetEntry('(', {CodePttOn, CodePttDelay, CodeNextCell});
    SetEntry(')', {CodePttOff, CodeNextCell});
    SetEntry('@', {CodeCwLoopWait, CodeRepeatVary});
    SetEntry('<', {CodeVoiceStart, CodeVoiceSettle, CodeVoiceWait, CodeCwLoopWait, CodeRepeat});
    SetEntry('|', {CodeVoiceLoopWait, CodeRepeat});
    SetEntry(']', {CodeTriggerOn, CodeTriggerOff, CodeNextCell});
    SetEntry('#', {CodeHold});
    SetEntry('%', {}, CodeSkipCall);
    SetEntry('{', {}, CodeNothing);
}

// A line: the character, a TAB, then its marks (0xA5, the half-width middle dot, or "."
// for a dit; "-" for a dah). Marks that are neither keep the two bytes they would write.
void ApplyMorseLine(std::string_view line) {
    size_t semicolon = line.find(';');
    if (semicolon != std::string_view::npos) line = line.substr(0, semicolon);
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return;
    std::string_view marks = line.substr(tab + 1);
    // Blanks and line-end bytes after the marks are not marks: counted as such they would
    // overwrite the character space and run the character into the next one.
    while (!marks.empty() && (marks.back() == ' ' || marks.back() == '\t' || marks.back() == '\r' ||
                              marks.back() == '\n'))
        marks.remove_suffix(1);
    if (marks.size() > 14) marks = marks.substr(0, 14);
    // Seven marks fill 15 of an entry's 16 bytes; more would run into the next character's
    // entry, so such a line defines nothing.
    size_t m = marks.size();
    if (m > 7) return;
    MorseEntry& e = MorseTable()[static_cast<uint8_t>(line[0])];
    for (size_t i = 0; i < m; ++i) {
        uint8_t mark = static_cast<uint8_t>(marks[i]);
        if (mark == 0xA5 || mark == '.') {
            e[2 * i] = CodeDit;
            e[2 * i + 1] = CodeSpace;
        } else if (mark == '-') {
            e[2 * i] = CodeDah;
            e[2 * i + 1] = CodeSpace;
        }
    }
    if (m == 0) {
        e[0] = CodeNextCell;
        return;
    }
    e[2 * m - 1] = CodeCharSpace;
    e[2 * m] = CodeNextCell;
}

void LoadMorseFile() {
    TextReader reader;
    if (!reader.Open(FindDataFile("dak.cod"))) return;
    std::string line;
    while (reader.ReadLine(line, 255)) ApplyMorseLine(line);
    reader.Close();
}

void LoadMorseDefaults() {
    Settings().KeyPort = 0x378;
    CwMessages().CqStopOnTyping = false;
    SeedKeyerRandomFromClock();
    BuildBuiltInMorse();
    LoadMorseFile();
    SetKeyerWait(100);
}

}  // namespace dak
