// The fixed lists of US state and Canadian province abbreviations the converter knows.
#include "converter/Subdivisions.h"

#include <array>
#include <cctype>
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
    std::string token;
    for (char c : exchange) {
        if (c == ' ') break;
        token += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const auto& [form, code] : CanadianForms)
        if (token == form) return {Country::Canada, std::string(code)};
    for (std::string_view state : UsStates)
        if (token == state) return {Country::Usa, std::string(state)};
    return {};
}

}  // namespace dak
