// Field values of a QSO record in the contest formats' terms.
#include "quentar/ContestQso.h"

#include <array>
#include <utility>

#include "formats/Subdivisions.h"
#include "formats/TextLog.h"

namespace dak {
namespace {

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool IsLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

bool IsCallsign(std::string_view call) {
    if (call.empty() || call.size() > 13) return false;
    for (char c : call)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '/')) return false;
    return true;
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
    if (int state = StateOfExchange(r.ExchangeText()); state != 0)
        return std::string(StateCode(state));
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

ContestTally ContestScore(const std::vector<QsoRecord>& records, int year) {
    ContestTally tally;
    tally.Seen.Reserve(records.size());
    for (const auto& r : records) tally.Add(r, year);
    return tally;
}

}  // namespace dak
