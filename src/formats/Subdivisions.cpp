// One table from every accepted form of the exchange to today's code. The logger keeps
// Newfoundland and Labrador apart and counts Nunavut with the Northwest Territories; the
// sponsor counts one NL and a separate NU, so the exports follow the sponsor.
#include "formats/Subdivisions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace dak {
namespace {

struct Form {
    std::string_view Text;
    std::string_view Code;
};

// The states and DC as the sponsor lists them.
constexpr std::array<Form, 49> UsForms = {{
    {"CT", "CT"}, {"MA", "MA"}, {"ME", "ME"}, {"NH", "NH"}, {"RI", "RI"}, {"VT", "VT"},
    {"NY", "NY"}, {"NJ", "NJ"}, {"DE", "DE"}, {"PA", "PA"}, {"MD", "MD"}, {"DC", "DC"},
    {"AL", "AL"}, {"GA", "GA"}, {"KY", "KY"}, {"NC", "NC"}, {"FL", "FL"}, {"SC", "SC"},
    {"TN", "TN"}, {"VA", "VA"}, {"AR", "AR"}, {"LA", "LA"}, {"MS", "MS"}, {"NM", "NM"},
    {"TX", "TX"}, {"OK", "OK"}, {"CA", "CA"}, {"AZ", "AZ"}, {"ID", "ID"}, {"MT", "MT"},
    {"NV", "NV"}, {"OR", "OR"}, {"UT", "UT"}, {"WA", "WA"}, {"WY", "WY"}, {"MI", "MI"},
    {"OH", "OH"}, {"WV", "WV"}, {"IL", "IL"}, {"IN", "IN"}, {"WI", "WI"}, {"CO", "CO"},
    {"IA", "IA"}, {"KS", "KS"}, {"MN", "MN"}, {"MO", "MO"}, {"NE", "NE"}, {"ND", "ND"},
    {"SD", "SD"},
}};

// The abbreviations tamr.dat accepts beside the codes (its 5-letter ones cannot reach a
// record, whose exchange holds 4 characters).
constexpr std::array<Form, 50> UsAliases = {{
    {"CONN", "CT"}, {"CON", "CT"},  {"MASS", "MA"}, {"MAS", "MA"},  {"DEL", "DE"},  {"PENN", "PA"},
    {"PEN", "PA"},  {"ALA", "AL"},  {"FLA", "FL"},  {"TENN", "TN"}, {"TEN", "TN"},  {"ARK", "AR"},
    {"MISS", "MS"}, {"NMEX", "NM"}, {"TEX", "TX"},  {"OKLA", "OK"}, {"OKL", "OK"},  {"CAL", "CA"},
    {"CALI", "CA"}, {"ARIZ", "AZ"}, {"ARI", "AZ"},  {"IDA", "ID"},  {"MONT", "MT"}, {"MON", "MT"},
    {"NEV", "NV"},  {"ORE", "OR"},  {"OREG", "OR"}, {"UTAH", "UT"}, {"WASH", "WA"}, {"WAS", "WA"},
    {"WYO", "WY"},  {"MICH", "MI"}, {"MIC", "MI"},  {"OHIO", "OH"}, {"WVA", "WV"},  {"ILL", "IL"},
    {"IND", "IN"},  {"WIS", "WI"},  {"WISC", "WI"}, {"COL", "CO"},  {"COLO", "CO"}, {"IOWA", "IA"},
    {"KAN", "KS"},  {"KANS", "KS"}, {"MINN", "MN"}, {"MIN", "MN"},  {"NEB", "NE"},  {"NEBR", "NE"},
    {"NDAK", "ND"}, {"SDAK", "SD"},
}};

// The provinces and territories, then tamr.dat's abbreviations and older spellings, and the
// two-letter cuts of NWT and YUK (LA stays Louisiana: Labrador is LAB).
constexpr std::array<Form, 36> CanadianForms = {{
    {"NB", "NB"},  {"NS", "NS"},   {"QC", "QC"},  {"ON", "ON"},   {"MB", "MB"},  {"SK", "SK"},
    {"AB", "AB"},  {"BC", "BC"},   {"NT", "NT"},  {"NU", "NU"},   {"YT", "YT"},  {"NL", "NL"},
    {"PE", "PE"},  {"PEI", "PE"},  {"PI", "PE"},  {"PQ", "QC"},   {"QUE", "QC"}, {"ONT", "ON"},
    {"MAN", "MB"}, {"SASK", "SK"}, {"SAS", "SK"}, {"ALTA", "AB"}, {"ALB", "AB"}, {"ALT", "AB"},
    {"NWT", "NT"}, {"YUK", "YT"},  {"YK", "YT"},  {"NUN", "NU"},  {"NF", "NL"},  {"NFLD", "NL"},
    {"NFL", "NL"}, {"NFD", "NL"},  {"LAB", "NL"}, {"LB", "NL"},   {"NW", "NT"},  {"YU", "YT"},
}};

}  // namespace

Subdivision SubdivisionOf(std::string_view exchange) {
    // The forms as 32-bit keys of their (at most 4) characters, sorted for a binary search:
    // every record of a log is looked up several times.
    struct Entry {
        uint32_t Key;
        Subdivision Where;
    };
    auto key = [](std::string_view text) {
        uint32_t k = 0;
        for (char c : text) k = k << 8 | static_cast<uint8_t>(c);
        return k;
    };
    static const std::vector<Entry> table = [&key] {
        std::vector<Entry> t;
        std::vector<std::string_view> codes;
        auto index = [&codes](std::string_view code) {
            auto at = std::find(codes.begin(), codes.end(), code);
            if (at == codes.end()) at = codes.insert(codes.end(), code);
            return static_cast<int>(at - codes.begin()) + 1;
        };
        for (const auto& f : UsForms)
            t.push_back({key(f.Text), {Country::Usa, f.Code, index(f.Code)}});
        for (const auto& f : CanadianForms)
            t.push_back({key(f.Text), {Country::Canada, f.Code, index(f.Code)}});
        for (const auto& f : UsAliases)
            t.push_back({key(f.Text), {Country::Usa, f.Code, index(f.Code)}});
        std::sort(t.begin(), t.end(), [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
        return t;
    }();
    // The logger reads at most 4 characters, up to the first blank.
    char token[4];
    size_t n = 0;
    for (char c : exchange) {
        if (c == ' ' || n == sizeof token) break;
        token[n++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (n == 0) return {};
    uint32_t k = key(std::string_view(token, n));
    auto it = std::lower_bound(table.begin(), table.end(), k,
                               [](const Entry& e, uint32_t value) { return e.Key < value; });
    return it != table.end() && it->Key == k ? it->Where : Subdivision{};
}

}  // namespace dak
