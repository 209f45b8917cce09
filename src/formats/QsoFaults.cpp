#include "formats/QsoFaults.h"

#include <array>
#include <string_view>

#include "formats/Subdivisions.h"
#include "formats/TextLog.h"

namespace dak {
namespace {

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool IsLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// A blank padded field: a token of allowed bytes, then blanks only.
bool IsToken(std::string_view field, bool slash) {
    size_t k = 0;
    for (; k < field.size() && field[k] != ' '; ++k) {
        auto b = static_cast<unsigned char>(field[k]);
        if (!IsDigit(b) && !IsLetter(b) && !(slash && b == '/')) return false;
    }
    if (k == 0) return false;
    for (; k < field.size(); ++k)
        if (field[k] != ' ') return false;
    return true;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    static constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = Days[static_cast<size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

bool IsValidTime(int hhmm) { return hhmm >= 0 && hhmm / 100 <= 23 && hhmm % 100 <= 59; }

QsoFacts FactsOf(const QsoRecord& r, int year) {
    unsigned f = FaultNone;
    if (r.Band >= BandCount) f |= FaultBand;
    if (r.Mode > 2) f |= FaultMode;  // 2 is the phone of older logs
    if (!IsValidDate(year, r.Month, r.Day)) f |= FaultDate;
    if (!IsValidTime(r.TimeHhmm)) f |= FaultTime;
    if (!IsToken(r.CallText(), true)) f |= FaultCall;
    if (r.RcvdS > 8) f |= FaultReport;
    if (r.Power >= PowerCount) f |= FaultPower;
    QsoFacts facts;
    facts.State = static_cast<uint8_t>(StateOfExchange(r.ExchangeText()));
    if (!IsToken(r.ExchangeText(), false))
        f |= FaultExchange;
    else if (facts.State == 0)
        f |= NotAMultiplier;
    facts.Faults = static_cast<uint16_t>(f);
    return facts;
}

}  // namespace dak
