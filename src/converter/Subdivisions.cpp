// The fixed lists of US state and Canadian province abbreviations the converter knows.
#include "converter/Subdivisions.h"

#include <array>
#include <cctype>
#include <unordered_map>
#include <utility>

namespace dak {
namespace {

// The forms a Canadian exchange is sent or logged in, with the code each stands for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 31> CanadianForms = {{
    {"NB", "NB"},  {"NS", "NS"},  {"PE", "PE"}, {"PEI", "PE"}, {"PI", "PE"},  {"QC", "QC"},
    {"PQ", "QC"},  {"QUE", "QC"}, {"ON", "ON"}, {"ONT", "ON"}, {"MB", "MB"},  {"MAN", "MB"},
    {"SK", "SK"},  {"SAS", "SK"}, {"AB", "AB"}, {"ALB", "AB"}, {"ALT", "AB"}, {"BC", "BC"},
    {"NT", "NT"},  {"NWT", "NT"}, {"YT", "YT"}, {"YUK", "YT"}, {"YK", "YT"},  {"NU", "NU"},
    {"NUN", "NU"}, {"NL", "NL"},  {"NF", "NL"}, {"NFL", "NL"}, {"LAB", "NL"}, {"LB", "NL"},
    {"NFD", "NL"},
}};

constexpr std::array<std::string_view, 51> UsStates = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID",
    "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO",
    "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA",
    "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};

}  // namespace

Subdivision SubdivisionOf(std::string_view exchange) {
    static const std::unordered_map<std::string_view, Subdivision> forms = [] {
        std::unordered_map<std::string_view, Subdivision> m;
        for (std::string_view state : UsStates) m[state] = {Country::Usa, std::string(state)};
        for (const auto& [form, code] : CanadianForms)
            m[form] = {Country::Canada, std::string(code)};
        return m;
    }();
    char token[4];
    size_t n = 0;
    for (char c : exchange) {
        if (c == ' ' || n == sizeof token) break;
        token[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (n == sizeof token && exchange.size() > n && exchange[n] != ' ') return {};
    auto it = forms.find(std::string_view(token, n));
    return it == forms.end() ? Subdivision{} : it->second;
}

}  // namespace dak
