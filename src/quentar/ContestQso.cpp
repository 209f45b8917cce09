// Field values of a QSO record in the contest formats' terms.
#include "quentar/ContestQso.h"

#include <array>
#include <unordered_set>
#include <utility>

#include "formats/Subdivisions.h"
#include "formats/TextLog.h"

namespace dak {
namespace {

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool IsLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A blank padded field: a token of allowed bytes, then blanks only.
bool IsToken(std::string_view field, bool slash) {
    size_t end = field.find(' ');
    if (end == 0) return false;
    std::string_view token = field.substr(0, end);
    for (char c : token) {
        auto b = static_cast<unsigned char>(c);
        if (!IsDigit(b) && !IsLetter(b) && !(slash && c == '/')) return false;
    }
    return end == std::string_view::npos ||
           field.find_first_not_of(' ', end) == std::string_view::npos;
}

// Callsigns are letters, digits and "/", exchanges letters and digits; anything else in
// a record (a damaged file) becomes "?" so the field stays one token.
std::string Token(std::string_view bytes, bool slash) {
    std::string out(bytes.substr(0, bytes.find(' ')));
    for (char& c : out) {
        auto b = static_cast<unsigned char>(c);
        c = IsDigit(b) || IsLetter(b) || (slash && c == '/') ? Capital(c) : '?';
    }
    return out;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    static constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = Days[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

bool IsValidTime(int hhmm) { return hhmm >= 0 && hhmm / 100 <= 23 && hhmm % 100 <= 59; }

bool IsCallsign(std::string_view call) {
    if (call.empty() || call.size() > 13) return false;
    for (char c : call)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '/')) return false;
    return true;
}

unsigned FaultsOf(const QsoRecord& r, int year) {
    unsigned f = FaultNone;
    if (r.Band >= BandCount) f |= FaultBand;
    if (r.Mode > 2) f |= FaultMode;  // 2 is the phone of older logs
    if (!IsValidDate(year, r.Month, r.Day)) f |= FaultDate;
    if (!IsValidTime(r.TimeHhmm)) f |= FaultTime;
    if (!IsToken(r.CallText(), true)) f |= FaultCall;
    if (r.RcvdS > 8) f |= FaultReport;
    if (r.Power >= PowerCount) f |= FaultPower;
    if (!IsToken(r.ExchangeText(), false))
        f |= FaultExchange;
    else if (SubdivisionOf(r.ExchangeText()).Where == Country::None)
        f |= NotAMultiplier;
    return f;
}

std::string FaultText(const QsoRecord& r, unsigned faults) {
    static constexpr std::pair<unsigned, std::string_view> Names[] = {
        {FaultBand, "band"},   {FaultMode, "mode"},         {FaultDate, "date"},
        {FaultTime, "time"},   {FaultCall, "callsign"},     {FaultReport, "report"},
        {FaultPower, "power"}, {FaultExchange, "exchange"},
    };
    std::vector<std::string_view> named;
    for (const auto& [bit, name] : Names)
        if (faults & bit) named.push_back(name);
    std::string text;
    for (size_t i = 0; i < named.size(); ++i) {
        if (i > 0) text += i + 1 == named.size() ? " and " : ", ";
        text += named[i];
    }
    if (!named.empty()) text += " out of range";
    if (faults & NotAMultiplier) {
        if (!text.empty()) text += "; ";
        text += "exchange " + ContestExchange(r) + " is no state or province";
    }
    return text;
}

std::string ContestCall(const QsoRecord& r) { return Token(r.CallText(), true); }

std::string ContestExchange(const QsoRecord& r) {
    Subdivision where = SubdivisionOf(r.ExchangeText());
    if (where.Where != Country::None) return std::string(where.Code);
    return Token(r.ExchangeText(), false);
}

std::string SentRst(const QsoRecord& r) { return IsPhone(r.Mode) ? "59" : "599"; }

std::string ReceivedRst(const QsoRecord& r) {
    char digit = r.RcvdS <= 8 ? static_cast<char>('1' + r.RcvdS) : '?';
    std::string rst = {'5', digit};
    if (!IsPhone(r.Mode)) rst += '9';
    return rst;
}

std::string_view PowerSent(uint8_t power) {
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

// A callsign of up to 10 letters, digits and "/" (as a record holds it) and its band in
// one number: 6 bits a character, 3 for the band.
static uint64_t CallOnBand(const QsoRecord& r) {
    uint64_t key = r.Band;
    for (char c : r.CallText()) {
        auto b = static_cast<unsigned char>(Capital(c));
        unsigned code = b == ' ' ? 0 : b == '/' ? 37 : IsDigit(b) ? b - '0' + 1 : b - 'A' + 11;
        key = key << 6 | code;
    }
    return key;
}

Score ContestScore(const std::vector<QsoRecord>& records, int year) {
    Score s;
    std::unordered_set<uint64_t> worked;
    worked.reserve(records.size());
    std::array<std::array<bool, MultiplierCount + 1>, BandCount> mults{};
    for (const auto& r : records) {
        if (FaultsOf(r, year) != FaultNone) continue;
        if (!worked.insert(CallOnBand(r)).second) {
            ++s.Dupes;
            continue;
        }
        ++s.Qsos;
        bool& workedHere =
            mults[r.Band][static_cast<size_t>(SubdivisionOf(r.ExchangeText()).Index)];
        if (!workedHere) ++s.Mults;
        workedHere = true;
    }
    return s;
}

}  // namespace dak
