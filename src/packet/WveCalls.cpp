// The prefixes of W and VE, the parts of the United States outside the 48 states that are
// DX in the contest, and which part of a call with "/" says where the station is.
#include "packet/WveCalls.h"

#include <array>
#include <vector>

namespace dak {
namespace {

struct PrefixRule {
    std::string_view Prefix;
    bool Counts;
};

// The longest prefix that fits a call decides.
constexpr std::array<PrefixRule, 51> Rules = {{
    // The United States: K, N, W and AA..AK...
    {"K", true},
    {"N", true},
    {"W", true},
    {"AA", true},
    {"AB", true},
    {"AC", true},
    {"AD", true},
    {"AE", true},
    {"AF", true},
    {"AG", true},
    {"AI", true},
    {"AJ", true},
    {"AK", true},
    // ...but not Hawaii and the Pacific, Alaska, or the Caribbean.
    {"AH", false},
    {"KH", false},
    {"NH", false},
    {"WH", false},
    {"AL", false},
    {"KL", false},
    {"NL", false},
    {"WL", false},
    {"KP", false},
    {"NP", false},
    {"WP", false},
    // Canada...
    {"VA", true},
    {"VB", true},
    {"VC", true},
    {"VD", true},
    {"VE", true},
    {"VF", true},
    {"VG", true},
    {"VO", true},
    {"VX", true},
    {"VY", true},
    {"CF", true},
    {"CG", true},
    {"CH", true},
    {"CI", true},
    {"CJ", true},
    {"CK", true},
    {"CY", true},
    {"CZ", true},
    {"XJ", true},
    {"XK", true},
    {"XL", true},
    {"XM", true},
    {"XN", true},
    {"XO", true},
    // ...but not Sable Island and St Paul Island, countries of their own.
    {"CY0", false},
    {"CY9", false},
    // Guantanamo Bay signs KG4 with a suffix of two letters (KG4 with three is in the
    // states); see GuantanamoCall.
    {"KG4", true},
}};
// Every prefix no rule names is another country: DX.

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// A part of a call that names a place: letters and a digit, short ("KH6", "VE3", "W1").
bool IsPrefixPart(std::string_view part) {
    if (part.empty() || part.size() > 5) return false;
    bool letter = false, digit = false;
    for (char c : part) {
        letter = letter || IsLetter(c);
        digit = digit || IsDigit(c);
    }
    return letter && digit;
}

// KG4 and a suffix of two letters: Guantanamo Bay.
bool GuantanamoCall(std::string_view call) {
    if (call.size() < 3 || call.substr(0, 3) != "KG4") return false;
    return call.size() == 3 || call.size() == 5;
}

// The part of the call that says where the station signs from; empty for a station at sea
// or in the air.
std::string_view Location(std::string_view call) {
    std::vector<std::string_view> parts;
    for (size_t at = 0; at <= call.size();) {
        size_t slash = call.find('/', at);
        if (slash == std::string_view::npos) slash = call.size();
        if (slash > at) parts.push_back(call.substr(at, slash - at));
        at = slash + 1;
    }
    if (parts.empty()) return {};
    size_t own = 0;  // the station's own call: the longest part
    for (size_t i = 1; i < parts.size(); ++i)
        if (parts[i].size() > parts[own].size()) own = i;
    for (size_t i = 0; i < own; ++i)  // a prefix in front: "KH6/K1ABC", "W3/JA1ABC"
        if (IsPrefixPart(parts[i])) return parts[i];
    for (size_t i = own + 1; i < parts.size(); ++i) {  // after: "K1ABC/KH6", "K1ABC/MM"
        if (parts[i] == "MM" || parts[i] == "AM") return {};
        if (IsPrefixPart(parts[i])) return parts[i];
    }
    return parts[own];
}

}  // namespace

bool CountsInContest(std::string_view call) {
    std::string_view where = Location(call);
    if (where.empty()) return false;
    const PrefixRule* best = nullptr;
    for (const auto& rule : Rules) {
        if (where.substr(0, rule.Prefix.size()) != rule.Prefix) continue;
        if (!best || rule.Prefix.size() > best->Prefix.size()) best = &rule;
    }
    if (!best) return false;
    if (best->Prefix == "KG4" && GuantanamoCall(where)) return false;
    return best->Counts;
}

}  // namespace dak
