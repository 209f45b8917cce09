// The three readers. Each checks what its format requires of a file a contest sponsor or
// a logbook program would take, and stops at the first fault it finds.
#include "support/FormatReaders.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>

namespace dak::test {
namespace {

bool AllDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool AllBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool ValidDate(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1930 || m < 1 || m > 12 || d < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap);
}

bool ValidHhmm(const std::string& t) {
    if (t.size() != 4 || !AllDigits(t)) return false;
    return std::stoi(t.substr(0, 2)) <= 23 && std::stoi(t.substr(2, 2)) <= 59;
}

bool ValidCall(const std::string& c) {
    if (c.empty()) return false;
    for (unsigned char ch : c)
        if (!std::isalnum(ch) && ch != '/' && ch != '?') return false;
    return true;
}

std::vector<std::string> SplitLines(const std::string& file, bool crlf, std::string& error) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < file.size()) {
        size_t nl = file.find('\n', pos);
        if (nl == std::string::npos) {
            error = "the last line has no line end";
            return lines;
        }
        std::string line = file.substr(pos, nl - pos);
        if (crlf) {
            if (line.empty() || line.back() != '\r') {
                error = "line " + std::to_string(lines.size() + 1) + " does not end in CR LF";
                return lines;
            }
            line.pop_back();
        } else if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        pos = nl + 1;
    }
    return lines;
}

}  // namespace

bool IsArrlMultiplier(const std::string& code) {
    static const std::set<std::string> list = {
        "CT", "MA", "ME", "NH", "RI", "VT", "NY", "NJ", "DE", "MD", "PA", "DC", "AL",
        "FL", "GA", "KY", "NC", "SC", "TN", "VA", "AR", "LA", "MS", "NM", "OK", "TX",
        "CA", "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY", "MI", "OH", "WV", "IL",
        "IN", "WI", "CO", "IA", "KS", "MN", "MO", "NE", "ND", "SD", "NB", "NS", "QC",
        "ON", "MB", "SK", "AB", "BC", "NT", "NU", "YT", "NL", "PE"};
    return list.count(code) != 0;
}

// The column table: month, day, time, band, call, sent report, power, received report,
// exchange, multiplier, points, then " #CQ" and " memo" as they apply.
std::string CheckTextLine(const std::string& l) {
    if (l.size() < 68) return "shorter than 68 columns";
    auto col = [&](int from, int to) { return l.substr(from - 1, to - from + 1); };
    auto isNumber2 = [](const std::string& s) {
        return s == "? " ||
               (s[1] >= '0' && s[1] <= '9' && (s[0] == ' ' || (s[0] >= '1' && s[0] <= '9')));
    };
    static const std::set<std::string> bands = {"160", "80 ", "40 ", "20 ", "15 ", "10 ", "?  "};
    static const std::set<std::string> powers = {"1  ", "2  ", "5  ", "10 ", "20 ", "25 ",
                                                 "50 ", "100", "200", "500", "KW ", "?  "};
    if (!isNumber2(col(1, 2))) return "month in 1..2";
    if (col(3, 3) != " ") return "column 3";
    if (!isNumber2(col(4, 5))) return "day in 4..5";
    if (col(6, 7) != "  ") return "columns 6..7";
    if (!AllDigits(col(8, 11)) && col(8, 11) != "?   ") return "time in 8..11";
    if (col(12, 13) != "  ") return "columns 12..13";
    if (!bands.count(col(14, 16))) return "band in 14..16";
    if (col(17, 18) != "  ") return "columns 17..18";
    for (char c : col(19, 28))
        if (static_cast<unsigned char>(c) < 0x20) return "control byte in the call";
    if (!AllBlank(col(29, 34))) return "columns 29..34";
    std::string sent = col(35, 37);
    if (sent != "599" && sent != " 59") return "sent report in 35..37";
    if (col(38, 39) != "  ") return "columns 38..39";
    if (!powers.count(col(40, 42))) return "power in 40..42";
    if (!AllBlank(col(43, 46))) return "columns 43..46";
    std::string rcvd = col(47, 49);
    bool phone = sent == " 59";
    bool rcvdOk = rcvd == "?  " ||
                  (phone ? rcvd[0] == ' ' && rcvd[1] == '5' && rcvd[2] >= '1' && rcvd[2] <= '9'
                         : rcvd[0] == '5' && rcvd[1] >= '1' && rcvd[1] <= '9' && rcvd[2] == '9');
    if (!rcvdOk) return "received report in 47..49 (" + rcvd + ")";
    if (col(50, 51) != "  ") return "columns 50..51";
    if (!AllBlank(col(55, 59))) return "columns 55..59";
    std::string mult = col(60, 62);
    if (!AllBlank(mult) && mult != col(52, 54)) return "multiplier in 60..62";
    if (!AllBlank(col(63, 67))) return "columns 63..67";
    if (std::string("0123?").find(l[67]) == std::string::npos) return "points in 68";
    std::string rest = l.substr(68);
    if (rest.rfind(" #CQ", 0) == 0) rest = rest.substr(4);
    if (!rest.empty() && rest[0] != ' ') return "after the points: " + rest;
    for (char c : rest)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "control byte in the memo";
    return {};
}

std::vector<std::string> ReadTextLog(const std::string& file, std::string& error) {
    std::vector<std::string> lines = SplitLines(file, true, error);
    if (!error.empty()) return lines;
    if (lines.empty() || lines[0] != "DAK TXT file for ARRLDX contest") {
        error = "no header line";
        return lines;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string why = CheckTextLine(lines[i]);
        if (!why.empty()) {
            error = "line " + std::to_string(i + 1) + ": " + why;
            return lines;
        }
    }
    return lines;
}

CabrilloLog ReadCabrillo(const std::string& file, std::string& error) {
    static const std::set<std::string> knownTags = {"START-OF-LOG",
                                                    "END-OF-LOG",
                                                    "CALLSIGN",
                                                    "CONTEST",
                                                    "CATEGORY-ASSISTED",
                                                    "CATEGORY-BAND",
                                                    "CATEGORY-MODE",
                                                    "CATEGORY-OPERATOR",
                                                    "CATEGORY-POWER",
                                                    "CATEGORY-STATION",
                                                    "CATEGORY-TIME",
                                                    "CATEGORY-TRANSMITTER",
                                                    "CATEGORY-OVERLAY",
                                                    "CERTIFICATE",
                                                    "CLAIMED-SCORE",
                                                    "CLUB",
                                                    "CREATED-BY",
                                                    "EMAIL",
                                                    "GRID-LOCATOR",
                                                    "LOCATION",
                                                    "NAME",
                                                    "ADDRESS",
                                                    "ADDRESS-CITY",
                                                    "ADDRESS-STATE-PROVINCE",
                                                    "ADDRESS-POSTALCODE",
                                                    "ADDRESS-COUNTRY",
                                                    "OPERATORS",
                                                    "OFFTIME",
                                                    "SOAPBOX",
                                                    "QSO",
                                                    "X-QSO",
                                                    "DEBUG"};
    static const std::map<std::string, std::set<std::string>> categories = {
        {"CATEGORY-OPERATOR", {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}},
        {"CATEGORY-ASSISTED", {"ASSISTED", "NON-ASSISTED"}},
        {"CATEGORY-BAND", {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "2M"}},
        {"CATEGORY-MODE", {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"}},
        {"CATEGORY-POWER", {"HIGH", "LOW", "QRP"}},
        {"CATEGORY-STATION",
         {"DISTRIBUTED", "FIXED", "MOBILE", "PORTABLE", "ROVER", "ROVER-LIMITED", "ROVER-UNLIMITED",
          "EXPEDITION", "HQ", "SCHOOL", "EXPLORER"}},
        {"CATEGORY-TRANSMITTER", {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"}},
    };
    static const int bandEdges[][2] = {{1800, 2000},   {3500, 4000},   {7000, 7300},
                                       {14000, 14350}, {21000, 21450}, {28000, 29700}};
    CabrilloLog log;
    std::vector<std::string> lines = SplitLines(file, false, error);
    if (!error.empty()) return log;
    if (lines.empty() || lines.front() != "START-OF-LOG: 3.0") {
        error = "does not start with START-OF-LOG: 3.0";
        return log;
    }
    if (lines.back() != "END-OF-LOG:") {
        error = "does not end with END-OF-LOG:";
        return log;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string where = "line " + std::to_string(i + 1) + ": ";
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            error = where + "no tag";
            return log;
        }
        std::string tag = line.substr(0, colon);
        if (!knownTags.count(tag) && tag.rfind("X-", 0) != 0) {
            error = where + "unknown tag " + tag;
            return log;
        }
        if ((tag == "START-OF-LOG" && i != 0) || (tag == "END-OF-LOG" && i + 1 != lines.size())) {
            error = where + tag + " out of place";
            return log;
        }
        std::string value = colon + 1 < line.size() && line[colon + 1] == ' '
                                ? line.substr(colon + 2)
                                : line.substr(colon + 1);
        for (unsigned char c : line)
            if (c < 0x20 || c > 0x7E) {
                error = where + "a byte outside printable ASCII";
                return log;
            }
        bool qso = tag == "QSO" || tag == "X-QSO";
        if (!qso) {
            if ((!log.Qsos.empty() || !log.XQsos.empty()) && tag != "END-OF-LOG") {
                error = where + "header tag after the QSOs";
                return log;
            }
            if (auto c = categories.find(tag); c != categories.end() && !c->second.count(value)) {
                error = where + "bad " + tag + " " + value;
                return log;
            }
            if (tag == "ADDRESS") log.Address.push_back(value);
            log.Tags[tag] = value;
            continue;
        }
        // The ARRL DX template: freq mo date time call rst exch call rst exch, each field
        // starting in its own column.
        std::istringstream fields(value);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() != 10) {
            error = where + tag + ": has " + std::to_string(f.size()) + " fields, not 10";
            return log;
        }
        // An X-QSO: line is not scored: it only has to keep the line's shape.
        if (tag == "X-QSO") {
            log.XQsos.push_back(f);
            continue;
        }
        static const int starts[] = {6, 12, 15, 26, 31, 45, 49, 56, 70, 74};
        for (int k = 0; k < 10; ++k) {
            size_t at = static_cast<size_t>(starts[k] - 1);
            bool right = k == 0;  // the frequency is right-aligned in columns 6..10
            if (right ? line.compare(10 - f[0].size(), f[0].size(), f[0]) != 0
                      : line.compare(at, f[k].size(), f[k]) != 0) {
                error = where + "field " + std::to_string(k + 1) + " is out of its column";
                return log;
            }
        }
        int khz = AllDigits(f[0]) ? std::stoi(f[0]) : -1;
        bool inBand = false;
        for (const auto& b : bandEdges) inBand = inBand || (khz >= b[0] && khz <= b[1]);
        if (!inBand) {
            error = where + "frequency " + f[0];
            return log;
        }
        if (f[1] != "CW" && f[1] != "PH") {
            error = where + "mode " + f[1];
            return log;
        }
        if (f[2].size() != 10 || f[2][4] != '-' || f[2][7] != '-' ||
            !ValidDate(std::atoi(f[2].c_str()), std::atoi(f[2].c_str() + 5),
                       std::atoi(f[2].c_str() + 8))) {
            error = where + "date " + f[2];
            return log;
        }
        if (!ValidHhmm(f[3])) {
            error = where + "time " + f[3];
            return log;
        }
        if (!ValidCall(f[4]) || !ValidCall(f[7])) {
            error = where + "callsign";
            return log;
        }
        if (!IsArrlMultiplier(f[9])) {
            error = where + "exchange " + f[9] + " is no state or province of the ARRL list";
            return log;
        }
        if (!AllDigits(f[6]) && f[6] != "KW") {
            error = where + "sent power " + f[6];
            return log;
        }
        std::string rstLen = f[1] == "CW" ? "599" : "59";
        if (f[5].size() != rstLen.size() || f[8].size() != rstLen.size() || f[5][0] != '5') {
            error = where + "report for mode " + f[1];
            return log;
        }
        if (f[4] != log.Tags["CALLSIGN"]) {
            error = where + "sent call is not CALLSIGN";
            return log;
        }
        std::string contest = log.Tags["CONTEST"];
        if ((contest == "ARRL-DX-CW") != (f[1] == "CW")) {
            error = where + "mode " + f[1] + " in " + contest;
            return log;
        }
        log.Qsos.push_back(f);
    }
    // What the ARRL DX rules ask of a DX entrant's header.
    for (const char* required :
         {"CONTEST", "CALLSIGN", "LOCATION", "CATEGORY-OPERATOR", "CATEGORY-ASSISTED",
          "CATEGORY-BAND", "CATEGORY-MODE", "CATEGORY-POWER", "CATEGORY-TRANSMITTER",
          "CLAIMED-SCORE", "OPERATORS", "CREATED-BY"})
        if (!log.Tags.count(required)) {
            error = std::string("no ") + required;
            return log;
        }
    std::string contest = log.Tags["CONTEST"];
    if (contest != "ARRL-DX-CW" && contest != "ARRL-DX-SSB")
        error = "contest " + contest;
    else if (log.Tags["CATEGORY-MODE"] != (contest == "ARRL-DX-CW" ? "CW" : "SSB"))
        error = "CATEGORY-MODE " + log.Tags["CATEGORY-MODE"] + " in " + contest;
    else if (log.Tags["LOCATION"] != "DX")
        error = "LOCATION of a DX entrant is DX, not " + log.Tags["LOCATION"];
    else if (!AllDigits(log.Tags["CLAIMED-SCORE"]))
        error = "CLAIMED-SCORE is no number";
    else if (log.Address.size() > 6)
        error = "more than 6 ADDRESS lines";
    else if (!ValidCall(log.Tags["CALLSIGN"]) ||
             log.Tags["CALLSIGN"].find('?') != std::string::npos)
        error = "CALLSIGN " + log.Tags["CALLSIGN"];
    return log;
}

namespace {

bool IsNumber(const std::string& s) {
    if (s.empty()) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    bool dot = false, digit = false;
    for (; i < s.size(); ++i) {
        if (s[i] == '.' && !dot) {
            dot = true;
        } else if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// Checks one QSO record's fields against their ADIF data types and enumerations.
std::string CheckAdifRecord(const std::map<std::string, std::string>& r, bool xml) {
    static const std::map<std::string, std::pair<double, double>> bands = {
        {"160M", {1.8, 2.0}},   {"80M", {3.5, 4.0}},    {"40M", {7.0, 7.3}},
        {"20M", {14.0, 14.35}}, {"15M", {21.0, 21.45}}, {"10M", {28.0, 29.7}}};
    static const std::set<std::string> modes = {"CW", "SSB", "AM", "FM", "RTTY", "FT8", "PSK"};
    static const std::set<std::string> usStates = {
        "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID",
        "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO",
        "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA",
        "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
    static const std::set<std::string> provinces = {"NS", "QC", "ON", "MB", "SK", "AB", "BC",
                                                    "NT", "NB", "NL", "YT", "PE", "NU"};
    auto get = [&](const char* name) {
        auto it = r.find(name);
        return it == r.end() ? std::string() : it->second;
    };
    for (const char* required : {"CALL", "QSO_DATE", "TIME_ON", "BAND", "MODE"})
        if (get(required).empty()) return std::string("no ") + required;
    std::string date = get("QSO_DATE");
    if (date.size() != 8 || !AllDigits(date) ||
        !ValidDate(std::stoi(date.substr(0, 4)), std::stoi(date.substr(4, 2)),
                   std::stoi(date.substr(6, 2))))
        return "QSO_DATE " + date;
    std::string time = get("TIME_ON");
    if (!ValidHhmm(time.substr(0, 4)) || (time.size() != 4 && time.size() != 6))
        return "TIME_ON " + time;
    auto band = bands.find(Upper(get("BAND")));
    if (band == bands.end()) return "BAND " + get("BAND");
    if (std::string f = get("FREQ"); !f.empty()) {
        if (!IsNumber(f)) return "FREQ " + f;
        double mhz = std::stod(f);
        if (mhz < band->second.first || mhz > band->second.second) return "FREQ outside BAND";
    }
    if (!modes.count(Upper(get("MODE")))) return "MODE " + get("MODE");
    for (const char* integer : {"SRX", "STX"})
        if (r.count(integer) && !AllDigits(get(integer)))
            return std::string(integer) + " is no integer";
    if (r.count("TX_PWR") && !IsNumber(get("TX_PWR"))) return "TX_PWR " + get("TX_PWR");
    if (r.count("STATE") && !usStates.count(Upper(get("STATE"))) &&
        !provinces.count(Upper(get("STATE"))))
        return "STATE " + get("STATE");
    // Import-only fields are for reading old files; a program writes their successors.
    if (r.count("VE_PROV")) return "VE_PROV is import-only (STATE replaces it)";
    if (std::string id = get("CONTEST_ID");
        !id.empty() && id != "ARRL-DX-CW" && id != "ARRL-DX-SSB")
        return "CONTEST_ID " + id;
    // String fields are printable ASCII; the international (IntlString) fields are UTF-8
    // and may appear only in the XML form.
    for (const auto& [name, value] : r) {
        bool intl = name.size() > 5 && name.compare(name.size() - 5, 5, "_INTL") == 0;
        if (intl) {
            if (!xml) return name + " is an international field, which ADI files cannot hold";
            if (!ValidUtf8(value)) return name + " is not UTF-8";
            for (unsigned char c : value)
                if (c < 0x20 || c == 0x7F) return name + " holds a control byte";
        } else {
            for (unsigned char c : value)
                if (c < 0x20 || c > 0x7E) return name + " holds a byte outside printable ASCII";
        }
    }
    return {};
}

}  // namespace

AdifFile ReadAdif(const std::string& file, std::string& error) {
    AdifFile adif;
    for (unsigned char c : file)
        if (c >= 0x80) {
            error = "a byte outside ASCII: an ADI file is ASCII";
            return adif;
        }
    size_t pos = 0;
    bool inHeader = !file.empty() && file[0] != '<';
    std::map<std::string, std::string> current;
    while (true) {
        size_t lt = file.find('<', pos);
        if (lt == std::string::npos) break;
        size_t gt = file.find('>', lt);
        if (gt == std::string::npos) {
            error = "a tag without >";
            return adif;
        }
        std::string tag = file.substr(lt + 1, gt - lt - 1);
        std::string name = Upper(tag.substr(0, tag.find(':')));
        pos = gt + 1;
        if (name == "EOH") {
            if (!inHeader) {
                error = "<EOH> without a header";
                return adif;
            }
            adif.Header = current;
            current.clear();
            inHeader = false;
            continue;
        }
        if (name == "EOR") {
            if (inHeader) {
                error = "<EOR> in the header";
                return adif;
            }
            std::string why = CheckAdifRecord(current, false);
            if (!why.empty()) {
                error = "record " + std::to_string(adif.Records.size() + 1) + ": " + why;
                return adif;
            }
            adif.Records.push_back(current);
            current.clear();
            continue;
        }
        size_t colon = tag.find(':');
        if (colon == std::string::npos) {
            error = "field " + name + " without a length";
            return adif;
        }
        std::string length = tag.substr(colon + 1);
        length = length.substr(0, length.find(':'));
        if (!AllDigits(length)) {
            error = "field " + name + " has a bad length";
            return adif;
        }
        size_t n = std::stoul(length);
        if (pos + n > file.size()) {
            error = "field " + name + " runs past the end";
            return adif;
        }
        if (current.count(name)) {
            error = "field " + name + " twice in one record";
            return adif;
        }
        current[name] = file.substr(pos, n);
        pos += n;
    }
    if (inHeader)
        error = "no <EOH>";
    else if (!current.empty())
        error = "fields after the last <EOR>";
    else if (!adif.Header.count("ADIF_VER"))
        error = "no ADIF_VER in the header";
    return adif;
}

namespace {

// A small XML reader for the ADX layout: elements, text with the five predefined
// entities, no attributes beyond the prolog, no comments.
class XmlCursor {
  public:
    XmlCursor(const std::string& text, std::string& error) : t_(text), error_(error) {}

    void SkipBlanks() {
        while (pos_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[pos_]))) ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= t_.size();
    }
    bool Fail(const std::string& why) {
        if (error_.empty()) error_ = why + " at byte " + std::to_string(pos_);
        return false;
    }
    // The next tag: "<NAME>" gives NAME, "</NAME>" gives "/NAME".
    bool Tag(std::string& name) {
        SkipBlanks();
        if (pos_ >= t_.size() || t_[pos_] != '<') return Fail("a tag expected");
        size_t gt = t_.find('>', pos_);
        if (gt == std::string::npos) return Fail("a tag without >");
        name = t_.substr(pos_ + 1, gt - pos_ - 1);
        pos_ = gt + 1;
        std::string bare = name[0] == '/' ? name.substr(1) : name;
        if (bare.empty()) return Fail("an empty tag");
        for (unsigned char c : bare)
            if (!std::isalnum(c) && c != '_') return Fail("a bad element name " + name);
        return true;
    }
    bool Expect(const std::string& name) {
        std::string got;
        if (!Tag(got)) return false;
        return got == name || Fail("<" + name + "> expected, <" + got + "> found");
    }
    bool PeekClose(const std::string& name) {
        SkipBlanks();
        return t_.compare(pos_, name.size() + 3, "</" + name + ">") == 0;
    }
    // Text up to the next "<", with its entities resolved.
    bool Text(std::string& out) {
        out.clear();
        while (pos_ < t_.size() && t_[pos_] != '<') {
            char c = t_[pos_];
            if (c == '>') return Fail("a bare > in text");
            if (c != '&') {
                out += c;
                ++pos_;
                continue;
            }
            static const std::pair<const char*, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool known = false;
            for (const auto& [entity, ch] : entities)
                if (t_.compare(pos_, std::strlen(entity), entity) == 0) {
                    out += ch;
                    pos_ += std::strlen(entity);
                    known = true;
                    break;
                }
            if (!known) return Fail("a bare & in text");
        }
        return true;
    }
    // A sequence of <NAME>text</NAME> fields up to </closing>.
    bool Fields(const std::string& closing, std::map<std::string, std::string>& fields) {
        while (!PeekClose(closing)) {
            std::string name, text, end;
            if (!Tag(name)) return false;
            if (name[0] == '/') return Fail("</" + name.substr(1) + "> without its start");
            if (!Text(text) || !Tag(end)) return false;
            if (end != "/" + name) return Fail("<" + name + "> closed by <" + end + ">");
            std::string upper = Upper(name);
            if (fields.count(upper)) return Fail("field " + upper + " twice");
            fields[upper] = text;
        }
        return Expect("/" + closing);
    }
    size_t Pos() const { return pos_; }
    void Skip(size_t n) { pos_ += n; }

  private:
    const std::string& t_;
    std::string& error_;
    size_t pos_ = 0;
};

}  // namespace

AdifFile ReadAdx(const std::string& file, std::string& error) {
    AdifFile adif;
    if (!ValidUtf8(file)) {
        error = "the file is not UTF-8";
        return adif;
    }
    const std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (file.compare(0, prolog.size(), prolog) != 0) {
        error = "no XML prolog naming UTF-8";
        return adif;
    }
    XmlCursor x(file, error);
    x.Skip(prolog.size());
    if (!x.Expect("ADX") || !x.Expect("HEADER") || !x.Fields("HEADER", adif.Header) ||
        !x.Expect("RECORDS"))
        return adif;
    while (!x.PeekClose("RECORDS")) {
        std::map<std::string, std::string> record;
        if (!x.Expect("RECORD") || !x.Fields("RECORD", record)) return adif;
        std::string why = CheckAdifRecord(record, true);
        if (!why.empty()) {
            error = "record " + std::to_string(adif.Records.size() + 1) + ": " + why;
            return adif;
        }
        adif.Records.push_back(record);
    }
    if (!x.Expect("/RECORDS") || !x.Expect("/ADX")) return adif;
    if (!x.AtEnd())
        error = "something after </ADX>";
    else if (!adif.Header.count("ADIF_VER"))
        error = "no ADIF_VER in the header";
    return adif;
}

}  // namespace dak::test
