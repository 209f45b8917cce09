#include "core/LogLine.h"

#include "core/ExchangePrediction.h"
#include "core/RunState.h"
#include "core/Score.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
// Padded to four characters, so "7   " wipes out a "3.5 " shown there before.
constexpr const char* BandTexts[BandCount] = {"1.9 ", "3.5 ", "7   ", "14  ", "21  ", "28  "};
constexpr char PowerLetters[PowerCount + 1] = "onfatbcdvex";

// The entry line's attributes, with the edit-mode highlight added while edit mode is on.
uint8_t EntryAttr(uint8_t base) {
    return static_cast<uint8_t>(base + (Screen().EditMode ? 0x40 : 0));
}
int EntryScreenRow() { return LogRow(Run().EntryRow); }
}  // namespace

std::string TimeText(const QsoRecord& record) {
    if (record.TimeHhmm < 0 || record.TimeHhmm > 9999) return "???? ";
    return ZeroPadded(record.TimeHhmm, 4) + " ";
}

std::string ReportText(const QsoRecord& record) {
    // RcvdS holds the digit less one: 8 gives '9' and so "599", 0 gives '1'.
    char digit = record.RcvdS <= 8 ? static_cast<char>('1' + record.RcvdS) : '?';
    if (record.Mode == 1) return std::string("5") + digit + "9";
    return std::string(" 5") + digit;
}

std::string BandText(int band) { return band >= 0 && band < BandCount ? BandTexts[band] : "?   "; }

char PowerLetter(int power) { return power >= 0 && power < PowerCount ? PowerLetters[power] : '?'; }

void ShowLogLine(int windowRow, const QsoRecord& record, uint8_t extra) {
    int row = LogRow(windowRow);
    auto a = [extra](uint8_t base) { return static_cast<uint8_t>(base + extra); };
    WriteAt(2, row, a(15), TimeText(record));
    WriteAt(7, row, a(15), std::string(record.CallText()) + " ");
    WriteAt(18, row, a(11), ReportText(record));
    WriteAt(21, row, a(15), std::string(record.ExchangeText().substr(0, 3)) + " ");
    WriteAt(25, row, a(15), BandText(record.Band));
    WriteAt(29, row, a(14), std::string(1, ScoreMark(record)) + PowerLetter(record.Power));
}

void ShowTime(const QsoRecord& record) {
    WriteAt(2, EntryScreenRow(), EntryAttr(15), TimeText(record));
}

void ShowCall(const QsoRecord& record) {
    WriteAt(7, EntryScreenRow(), EntryAttr(15), std::string(record.CallText()));
}

void ShowExchange(const QsoRecord& record) {
    uint8_t attribute = ExchangePredicted(record) ? PredictedAttribute : EntryAttr(15);
    WriteAt(21, EntryScreenRow(), attribute, std::string(record.ExchangeText().substr(0, 3)));
}

void ShowReport(const QsoRecord& record) {
    WriteAt(18, EntryScreenRow(), EntryAttr(11), ReportText(record));
}

void ShowBand(const QsoRecord& record) {
    WriteAt(25, EntryScreenRow(), EntryAttr(15), BandText(record.Band));
}

void ShowPowerLetter(const QsoRecord& record) {
    WriteAt(30, EntryScreenRow(), EntryAttr(14), std::string(1, PowerLetter(record.Power)));
}

// The two blanks erase a "CQ" drawn earlier.
void ShowCqMark() { WriteAt(11, 1, 12, Run().CqState ? "CQ" : "  "); }

void ShowInsertMode() { WriteAt(34, 3, 15, Run().InsertMode ? "INS" : "   "); }

}  // namespace dak
