// Field values of a QSO record in the contest formats' terms.
#include "converter/ContestQso.h"

#include <array>

#include "converter/TextLog.h"

namespace dak {

bool IsValidDate(int year, int month, int day) {
    static constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it is used as an index into Days.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    // 2000 is a leap year by the 400 rule, 1900 is not, 2024 is by the 4 rule.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = Days[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

// Hours and minutes are split by 100: 2359 passes, 1260 fails on its minutes and 2400 on its
// hours.
bool IsValidTime(int hhmm) { return hhmm >= 0 && hhmm / 100 <= 23 && hhmm % 100 <= 59; }

bool IsCallsign(std::string_view call) {
    if (call.empty() || call.size() > 13) return false;
    for (char c : call)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '/')) return false;
    return true;
}

// Callsigns are letters, digits and "/", exchanges letters and digits; anything else in
// a record (a damaged file) becomes "?" so the field stays one token.
static std::string Token(std::string_view bytes, bool slash) {
    std::string out(bytes.substr(0, bytes.find(' ')));
    for (char& c : out) {
        auto b = static_cast<unsigned char>(c);
        bool letterOrDigit =
            (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (!letterOrDigit && !(slash && c == '/')) c = '?';
    }
    return out;
}

std::string ContestCall(const QsoRecord& r) { return Token(r.CallText(), true); }

std::string ContestExchange(const QsoRecord& r) {
    return Token(r.ExchangeText().substr(0, 3), false);
}

bool IsContestQso(const QsoRecord& r, int year) {
    return r.Band < BandCount && IsValidDate(year, r.Month, r.Day) && IsValidTime(r.TimeHhmm) &&
           !ContestCall(r).empty();
}

std::string SentRst(const QsoRecord& r) { return IsPhone(r.Mode) ? "59" : "599"; }

std::string ReceivedRst(const QsoRecord& r) {
    // Code 8 gives '9', the highest digit; a larger code would run past the digits, so it becomes
    // "?".
    char digit = r.RcvdS <= 8 ? static_cast<char>('1' + r.RcvdS) : '?';
    std::string rst = {'5', digit};
    if (!IsPhone(r.Mode)) rst += '9';
    return rst;
}

std::string_view PowerSent(uint8_t power) {
    // Indexed by the same power code as the table in PowerWatts; the two must keep the same order,
    // with "KW" beside 1000.
    static constexpr std::array<std::string_view, PowerCount> Texts = {
        "1", "2", "5", "10", "20", "25", "50", "100", "200", "500", "KW"};
    return power < PowerCount ? Texts[power] : std::string_view{};
}

int PowerWatts(uint8_t power) {
    static constexpr std::array<int, PowerCount> Watts = {1,  2,   5,   10,  20,  25,
                                                          50, 100, 200, 500, 1000};
    return power < PowerCount ? Watts[power] : 0;
}

int BandEdgeKhz(uint8_t band) {
    static constexpr std::array<int, BandCount> Khz = {1800, 3500, 7000, 14000, 21000, 28000};
    return band < BandCount ? Khz[band] : 0;
}

Score ClaimedScore(const std::vector<QsoRecord>& records) {
    Score s;
    for (const auto& r : records) {
        ++s.Qsos;
        if (r.NewMult != 0) ++s.Mults;
    }
    return s;
}

}  // namespace dak
