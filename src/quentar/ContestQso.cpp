// Field values of a QSO record in the contest formats' terms.
#include "quentar/ContestQso.h"

#include <array>
#include <utility>

#include "formats/Subdivisions.h"
#include "formats/SystemTexts.h"
#include "formats/TextLog.h"

namespace dak {
namespace {

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool IsLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Callsigns are letters, digits and "/", exchanges letters and digits; anything else in
// a record (a damaged file) becomes "?" so the field stays one token.
void AppendToken(std::string& out, std::string_view bytes, bool slash) {
    for (char c : bytes.substr(0, bytes.find(' '))) {
        auto b = static_cast<unsigned char>(c);
        out += IsDigit(b) || IsLetter(b) || (slash && c == '/') ? Capital(c) : '?';
    }
}

}  // namespace

bool IsCallsign(std::string_view call) {
    if (call.empty() || call.size() > 13) return false;
    for (char c : call)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '/')) return false;
    return true;
}

std::string FaultText(const QsoRecord& r, unsigned faults) {
    static constexpr std::pair<unsigned, TextName> Names[] = {
        {FaultBand, TextName::FieldBand},   {FaultMode, TextName::FieldMode},
        {FaultDate, TextName::FieldDate},   {FaultTime, TextName::FieldTime},
        {FaultCall, TextName::FieldCall},   {FaultReport, TextName::FieldReport},
        {FaultPower, TextName::FieldPower}, {FaultExchange, TextName::FieldExchange},
    };
    std::vector<std::string> named;
    for (const auto& [bit, name] : Names)
        if (faults & bit) named.push_back(SystemText(name));
    std::string text;
    if (!named.empty()) text = FilledText(TextName::QuentarOutOfRange, {ListedText(named)});
    if (faults & NotAMultiplier) {
        if (!text.empty()) text += SystemText(TextName::ClauseSeparator);
        text += FilledText(TextName::QuentarNoState, {ContestExchange(r)});
    }
    return text;
}

void AppendContestCall(std::string& out, const QsoRecord& r) {
    AppendToken(out, r.CallText(), true);
}

std::string ContestCall(const QsoRecord& r) {
    std::string out;
    AppendContestCall(out, r);
    return out;
}

void AppendContestExchange(std::string& out, const QsoRecord& r, int state) {
    if (state != 0) {
        out += StateCode(state);
    } else {
        AppendToken(out, r.ExchangeText(), false);
    }
}

std::string ContestExchange(const QsoRecord& r) {
    std::string out;
    AppendContestExchange(out, r, StateOfExchange(r.ExchangeText()));
    return out;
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
