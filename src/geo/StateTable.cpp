// The call-area ranges over the table's order, the exchange of a QSO resolved through the
// shared table, the worked table, and loading tamr.dat with its notices.
#include "geo/StateTable.h"

#include <string>

#include "formats/SystemTexts.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "screen/Screen.h"

namespace dak {

namespace {
// Indexes by call-area digit 0..9; W0 is the last group of the US entries. The Maritimes
// answer to VE1 and VE9; VO, VY1, VY2 and VY0 are the hint's own prefixes.
constexpr IndexRange UsAreas[10] = {{42, 49}, {1, 6},   {7, 8},   {9, 12},  {13, 20},
                                    {21, 26}, {27, 27}, {28, 35}, {36, 38}, {39, 41}};
constexpr IndexRange CanadaAreas[10] = {{0, -1},  {50, 51}, {52, 52}, {53, 53}, {54, 54},
                                        {55, 55}, {56, 56}, {57, 57}, {58, 58}, {50, 51}};

constexpr size_t CountWidth = 5;

std::string RightAligned(int value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}
}  // namespace

IndexRange UsCallArea(int digit) {
    if (digit < 0 || digit > 9) return {};
    return UsAreas[digit];
}

IndexRange CanadaCallArea(int digit) {
    if (digit < 0 || digit > 9) return {};
    return CanadaAreas[digit];
}

WorkedTable& WorkedStates() {
    static WorkedTable worked{};
    return worked;
}

int LookupState(const QsoRecord& record) { return StateOfExchange(record.ExchangeText()); }

void LoadStateTable() {
    // A file that gives no exchange a form (an empty or a binary file) is no tamr.dat.
    if (!ReadStateFile(FindDataFile("tamr.dat")) || StateTable().FormCount == 0) {
        WriteLine(SystemText(TextName::TamrUnreadable));
        WaitKeyFor(3000);  // time to read it before the terminal is given back
        EndProgram(ExitLoopEnded, "dak: tamr.dat cannot be read");
    }
    const auto& t = StateTable();
    WriteLine(RightAligned(t.EntriesRead, CountWidth) + SystemText(TextName::StatesRead));
    WriteLine(RightAligned(t.AbbrevCount, CountWidth) + SystemText(TextName::AbbreviationsRead));
    if (t.OldOrder) WriteLine(SystemText(TextName::StateFileOldOrder));
    Delay(1000);
}

}  // namespace dak
