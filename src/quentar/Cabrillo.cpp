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
    CabrilloWriter(year, myCall).Append(out, r, FactsOf(r, year), hz);
}

namespace {
// Left-aligned in width columns, then one blank before the next field.
std::string Field(std::string_view text, size_t width) {
    std::string field(text);
    field.append(text.size() < width ? width - text.size() + 1 : 1, ' ');
    return field;
}

// "QSO: ", the frequency right-aligned in 5 columns ("?" when none is known), the mode and
// the year, each with its separating blank.
std::string Head(int khz, bool phone, int year) {
    char head[20] = "QSO:     ? CW 0000-";
    for (int at = 9; khz > 0 && at >= 5; --at, khz /= 10)
        head[at] = static_cast<char>('0' + khz % 10);
    if (phone) head[11] = 'P', head[12] = 'H';
    for (int i = 3; i >= 0; --i, year /= 10) head[14 + i] = static_cast<char>('0' + year % 10);
    return std::string(head, 19);
}

char* PutDigits(char* p, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) p[i] = static_cast<char>('0' + value % 10);
    return p + width;
}
}  // namespace

CabrilloWriter::CabrilloWriter(int year, std::string_view myCall) : year_(year % 10000) {
    for (size_t phone = 0; phone < 2; ++phone) {
        for (size_t b = 0; b <= BandCount; ++b)
            head_[phone * (BandCount + 1) + b] =
                Head(BandEdgeKhz(static_cast<uint8_t>(b)), phone == 1, year_);
        for (size_t p = 0; p <= PowerCount; ++p) {
            std::string_view power = PowerSent(static_cast<uint8_t>(p));
            std::string& middle = middle_[phone * (PowerCount + 1) + p];
            middle = " " + Field(myCall, 13) + Field(phone ? "59" : "599", 3) +
                     Field(power.empty() ? "?" : power, 6);
            longest_ = std::max(longest_, middle.size());
        }
        for (size_t s = 0; s < 10; ++s) {
            char rst[3] = {'5', s < 9 ? static_cast<char>('1' + s) : '?', '9'};
            received_[phone * 10 + s] = Field(std::string_view(rst, phone ? 2 : 3), 3);
        }
    }
    // X-, the head and date, the middle, the call's field, the report's, the exchange, CR LF.
    longest_ += 2 + 29 + 14 + 4 + 4 + TextLineEnd.size();
}

void CabrilloWriter::Append(std::string& out, const QsoRecord& r, const QsoFacts& facts,
                            uint32_t hz) {
    const size_t phone = IsPhone(r.Mode) ? 1 : 0;
    size_t at = out.size();
    out.resize(at + longest_);
    char* p = out.data() + at;
    if (facts.Faults != FaultNone) *p++ = 'X', *p++ = '-';
    if (hz != 0 && BandOfFrequency(hz) == r.Band) {
        p = PutText(p, Head(FrequencyKhz(hz), phone == 1, year_));
    } else {
        p = PutText(p, head_[phone * (BandCount + 1) + std::min<size_t>(r.Band, BandCount)]);
    }
    p = PutDigits(p, r.Month % 100, 2);
    *p++ = '-';
    p = PutDigits(p, r.Day % 100, 2);
    *p++ = ' ';
    p = PutDigits(p, r.TimeHhmm < 0 ? 0 : r.TimeHhmm % 10000, 4);
    p = PutText(p, middle_[phone * (PowerCount + 1) + std::min<size_t>(r.Power, PowerCount)]);
    char* call = p;
    for (char c : r.CallText()) {
        if (c == ' ') break;
        *p++ = IsCallChar(c) ? Capital(c) : '?';
    }
    if (p == call) *p++ = '?';
    for (size_t n = static_cast<size_t>(p - call); n < 14; ++n) *p++ = ' ';
    p = PutText(p, received_[phone * 10 + std::min<size_t>(r.RcvdS, 9)]);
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
    CabrilloWriter writer(year, station.Call);
    for (const auto& r : records) writer.Append(out, r, FactsOf(r, year), 0);
    AppendCabrilloEnd(out);
    return out;
}

}  // namespace dak
