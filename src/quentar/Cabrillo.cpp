// Cabrillo: tagged header lines, one fixed-column QSO line per contact, CR LF line ends.
#include "quentar/Cabrillo.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "formats/FrequencyFile.h"
#include "formats/TextLog.h"
#include "quentar/ContestQso.h"
#include "quentar/FieldText.h"
#include "quentar/Version.h"

namespace dak {
namespace {

struct CategoryTag {
    std::string_view Tag;
    std::vector<std::string_view> Values;
    std::string CabrilloCategories::*Field;
};

const std::array<CategoryTag, 6>& CategoryTags() {
    static const std::array<CategoryTag, 6> tags = {{
        {"OPERATOR", {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}, &CabrilloCategories::Operator},
        {"ASSISTED", {"ASSISTED", "NON-ASSISTED"}, &CabrilloCategories::Assisted},
        {"BAND", {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"}, &CabrilloCategories::Band},
        {"POWER", {"HIGH", "LOW", "QRP"}, &CabrilloCategories::Power},
        {"STATION",
         {"FIXED", "MOBILE", "PORTABLE", "ROVER", "EXPEDITION", "HQ", "SCHOOL", "DISTRIBUTED"},
         &CabrilloCategories::Station},
        {"TRANSMITTER",
         {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"},
         &CabrilloCategories::Transmitter},
    }};
    return tags;
}

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsExchangeChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool IsCallChar(char c) { return IsExchangeChar(c) || c == '/'; }

}  // namespace

LogMode ModeOfLog(const std::vector<QsoRecord>& records) {
    bool cw = false, phone = false;
    for (const auto& r : records) (IsPhone(r.Mode) ? phone : cw) = true;
    if (cw && phone) return LogMode::Both;
    if (cw) return LogMode::Cw;
    if (phone) return LogMode::Phone;
    return LogMode::None;
}

std::string CategoryValue(std::string_view tag, std::string_view value) {
    std::string upper(value);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& t : CategoryTags()) {
        if (t.Tag != tag) continue;
        if (std::find(t.Values.begin(), t.Values.end(), upper) != t.Values.end()) return upper;
    }
    return {};
}

std::string* CategoryField(CabrilloCategories& categories, std::string_view tag) {
    for (const auto& t : CategoryTags())
        if (t.Tag == tag) return &(categories.*t.Field);
    return nullptr;
}

std::string PowerCategoryOf(int watts) {
    if (watts <= 5) return "QRP";
    if (watts <= 100) return "LOW";
    return "HIGH";
}

std::string PowerCategory(const std::vector<QsoRecord>& records) {
    int watts = 0;
    for (const auto& r : records) watts = std::max(watts, PowerWatts(r.Power));
    return PowerCategoryOf(watts);
}

void AppendCabrilloQso(std::string& out, const QsoRecord& r, int year, std::string_view myCall,
                       uint32_t hz) {
    AppendCabrilloQso(out, r, FactsOf(r, year), year, myCall, hz);
}

void AppendCabrilloQso(std::string& out, const QsoRecord& r, const QsoFacts& facts, int year,
                       std::string_view myCall, uint32_t hz) {
    // "QSO: " then frequency right-aligned in 5 columns, mode, date and time, each with
    // its separating blank; all numbers are written digit by digit.
    char head[30] = "QSO:     ? CW 0000-00-00 0000";
    auto digits = [&head](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            head[at + i] = static_cast<char>('0' + value % 10);
    };
    int khz = hz != 0 && BandOfFrequency(hz) == r.Band ? FrequencyKhz(hz) : BandEdgeKhz(r.Band);
    for (int at = 9; khz > 0 && at >= 5; --at, khz /= 10)
        head[at] = static_cast<char>('0' + khz % 10);
    if (IsPhone(r.Mode)) head[11] = 'P', head[12] = 'H';
    digits(14, year % 10000, 4);
    digits(19, r.Month % 100, 2);
    digits(22, r.Day % 100, 2);
    digits(25, r.TimeHhmm < 0 ? 0 : r.TimeHhmm % 10000, 4);
    // The line is put together in place: its length is known to within the station's call.
    size_t at = out.size();
    out.resize(at + 96 + myCall.size());
    char* p = out.data() + at;
    // Left-aligned in width columns, then one blank before the next field.
    auto field = [&p](std::string_view text, size_t width) {
        p = PutText(p, text);
        for (size_t n = text.size(); n < width + 1; ++n) *p++ = ' ';
        if (text.size() >= width + 1) *p++ = ' ';
    };
    if (facts.Faults != FaultNone) *p++ = 'X', *p++ = '-';
    p = PutText(p, std::string_view(head, 29));
    *p++ = ' ';
    std::string_view power = PowerSent(r.Power);
    field(myCall, 13);
    field(IsPhone(r.Mode) ? "59" : "599", 3);
    field(power.empty() ? "?" : power, 6);
    char call[10];
    size_t n = 0;
    for (char c : r.CallText()) {
        if (c == ' ') break;
        call[n++] = IsCallChar(c) ? Capital(c) : '?';
    }
    field(n == 0 ? std::string_view("?") : std::string_view(call, n), 13);
    char rst[3] = {'5', r.RcvdS <= 8 ? static_cast<char>('1' + r.RcvdS) : '?', '9'};
    field(std::string_view(rst, IsPhone(r.Mode) ? 2 : 3), 3);
    if (facts.State != 0) {
        p = PutText(p, StateCode(facts.State));
    } else {
        char* start = p;
        for (char c : r.ExchangeText()) {
            if (c == ' ') break;
            *p++ = IsExchangeChar(c) ? Capital(c) : '?';
        }
        if (p == start) *p++ = '?';
    }
    p = PutText(p, TextLineEnd);
    out.resize(static_cast<size_t>(p - out.data()));
}

std::string CabrilloQsoLine(const QsoRecord& r, int year, std::string_view myCall, uint32_t hz) {
    std::string line;
    AppendCabrilloQso(line, r, year, myCall, hz);
    line.resize(line.size() - TextLineEnd.size());
    return line;
}

void AppendCabrilloHeader(std::string& out, const std::vector<QsoRecord>& records, LogMode mode,
                          int year, const CabrilloStation& station) {
    int watts = 0;
    for (const auto& r : records) watts = std::max(watts, PowerWatts(r.Power));
    AppendCabrilloHeader(out, mode, station, ContestScore(records, year).Total(), watts);
}

void AppendCabrilloHeader(std::string& out, LogMode mode, const CabrilloStation& station,
                          int64_t claimedScore, int highestWatts) {
    bool phone = mode == LogMode::Phone;
    auto tag = [&out](std::string_view name, std::string_view value) {
        out += name;
        out += ": ";
        out += value;
        out += TextLineEnd;
    };
    auto optional = [&tag](std::string_view name, std::string_view value) {
        if (!value.empty()) tag(name, value);
    };
    const CabrilloCategories& c = station.Categories;
    tag("START-OF-LOG", "3.0");
    tag("CONTEST", phone ? "ARRL-DX-SSB" : "ARRL-DX-CW");
    tag("CALLSIGN", station.Call);
    tag("LOCATION", "DX");
    tag("CATEGORY-OPERATOR", c.Operator);
    tag("CATEGORY-ASSISTED", c.Assisted);
    tag("CATEGORY-BAND", c.Band);
    tag("CATEGORY-MODE", phone ? "SSB" : "CW");
    tag("CATEGORY-POWER", c.Power.empty() ? PowerCategoryOf(highestWatts) : c.Power);
    tag("CATEGORY-STATION", c.Station);
    tag("CATEGORY-TRANSMITTER", c.Transmitter);
    tag("CLAIMED-SCORE", std::to_string(claimedScore));
    tag("OPERATORS", station.Operators.empty() ? station.Call : station.Operators);
    optional("CLUB", station.Club);
    optional("NAME", station.Name);
    for (const auto& line : station.Address) optional("ADDRESS", line);
    optional("ADDRESS-CITY", station.City);
    optional("ADDRESS-STATE-PROVINCE", station.StateProvince);
    optional("ADDRESS-POSTALCODE", station.PostalCode);
    optional("ADDRESS-COUNTRY", station.Country);
    optional("EMAIL", station.Email);
    tag("CREATED-BY", std::string(ProgramName) + " version " + std::string(ProgramVersion));
}

void AppendCabrilloEnd(std::string& out) {
    out += "END-OF-LOG:";
    out += TextLineEnd;
}

std::string CabrilloLog(const std::vector<QsoRecord>& records, LogMode mode, int year,
                        const CabrilloStation& station) {
    std::string out;
    AppendCabrilloHeader(out, records, mode, year, station);
    for (const auto& r : records) AppendCabrilloQso(out, r, year, station.Call);
    AppendCabrilloEnd(out);
    return out;
}

}  // namespace dak
