// Cabrillo: tagged header lines, one fixed-column QSO line per contact, CR LF line ends.
#include "converter/Cabrillo.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "converter/ContestQso.h"
#include "converter/TextLog.h"
#include "converter/Version.h"

namespace dak {
namespace {

struct CategoryTag {
    std::string_view Tag;
    std::vector<std::string_view> Values;
};

const std::array<CategoryTag, 6>& CategoryTags() {
    static const std::array<CategoryTag, 6> tags = {{
        {"OPERATOR", {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}},
        {"ASSISTED", {"ASSISTED", "NON-ASSISTED"}},
        {"BAND", {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"}},
        {"POWER", {"HIGH", "LOW", "QRP"}},
        {"STATION",
         {"FIXED", "MOBILE", "PORTABLE", "ROVER", "EXPEDITION", "HQ", "SCHOOL", "DISTRIBUTED"}},
        {"TRANSMITTER", {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"}},
    }};
    return tags;
}

// Left-aligned in width columns, then one blank before the next field.
void Field(std::string& line, std::string_view text, size_t width) {
    line += text;
    if (text.size() < width) line.append(width - text.size(), ' ');
    line += ' ';
}

}  // namespace

LogMode ModeOfLog(const std::vector<QsoRecord>& records) {
    bool cw = false, phone = false;
    for (const auto& r : records) (IsPhone(r.Mode) ? phone : cw) = true;
    if (cw && phone) return LogMode::Both;
    if (cw) return LogMode::Cw;
    if (phone) return LogMode::Phone;
    return LogMode::None;
}

// Only the value is upper-cased; the tag must match exactly, and an unknown tag gives an empty
// string just as a refused value does.
std::string CategoryValue(std::string_view tag, std::string_view value) {
    std::string upper(value);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& t : CategoryTags()) {
        if (t.Tag != tag) continue;
        if (std::find(t.Values.begin(), t.Values.end(), upper) != t.Values.end()) return upper;
    }
    return {};
}

std::string PowerCategory(const std::vector<QsoRecord>& records) {
    // Starting from 0 makes an empty log QRP.
    int watts = 0;
    for (const auto& r : records) watts = std::max(watts, PowerWatts(r.Power));
    if (watts <= 5) return "QRP";
    if (watts <= 100) return "LOW";
    return "HIGH";
}

std::string CabrilloQsoLine(const QsoRecord& r, int year, std::string_view myCall) {
    char head[64];
    std::snprintf(head, sizeof head, "QSO: %5d %s %04d-%02d-%02d %04d ", BandEdgeKhz(r.Band),
                  IsPhone(r.Mode) ? "PH" : "CW", year, r.Month, r.Day, r.TimeHhmm);
    std::string line = head;
    std::string_view power = PowerSent(r.Power);
    std::string exchange = ContestExchange(r);
    Field(line, myCall, 13);
    Field(line, SentRst(r), 3);
    Field(line, power.empty() ? "?" : power, 6);
    Field(line, ContestCall(r), 13);
    Field(line, ReceivedRst(r), 3);
    line += exchange.empty() ? "?" : exchange;
    return line;
}

std::string CabrilloLog(const std::vector<QsoRecord>& records, LogMode mode, int year,
                        std::string_view myCall, const CabrilloCategories& categories) {
    bool phone = mode == LogMode::Phone;
    std::string out;
    auto tag = [&out](std::string_view name, std::string_view value) {
        out += name;
        out += ": ";
        out += value;
        out += TextLineEnd;
    };
    tag("START-OF-LOG", "3.0");
    tag("CONTEST", phone ? "ARRL-DX-SSB" : "ARRL-DX-CW");
    tag("CALLSIGN", myCall);
    tag("LOCATION", "DX");
    tag("CATEGORY-OPERATOR", categories.Operator);
    tag("CATEGORY-ASSISTED", categories.Assisted);
    tag("CATEGORY-BAND", categories.Band);
    tag("CATEGORY-MODE", phone ? "SSB" : "CW");
    tag("CATEGORY-POWER", categories.Power.empty() ? PowerCategory(records) : categories.Power);
    tag("CATEGORY-STATION", categories.Station);
    tag("CATEGORY-TRANSMITTER", categories.Transmitter);
    tag("CLAIMED-SCORE", std::to_string(ClaimedScore(records).Total()));
    tag("CREATED-BY", std::string(ProgramName) + " version " + std::string(ProgramVersion));
    out.reserve(out.size() + records.size() * 84);
    for (const auto& r : records) {
        out += CabrilloQsoLine(r, year, myCall);
        out += TextLineEnd;
    }
    out += "END-OF-LOG:";
    out += TextLineEnd;
    return out;
}

}  // namespace dak
