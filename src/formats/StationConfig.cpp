// The few keywords of dak.cfg the converter needs, read by the logger's own line rules.
#include "formats/StationConfig.h"

#include <algorithm>
#include <cctype>

#include "formats/ConfigFile.h"

namespace dak {
namespace {

constexpr size_t MaxCall = 32;  // the logger's MyCall field

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view TrimRight(std::string_view text) {
    size_t end = text.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

struct TextKeyword {
    std::string_view Keyword;
    std::string StationConfig::*Field;
};

constexpr TextKeyword TextKeywords[] = {
    {"OPERATORS", &StationConfig::Operators},
    {"CLUB", &StationConfig::Club},
    {"NAME", &StationConfig::Name},
    {"ADDRESS-CITY", &StationConfig::City},
    {"ADDRESS-STATE-PROVINCE", &StationConfig::StateProvince},
    {"ADDRESS-POSTALCODE", &StationConfig::PostalCode},
    {"ADDRESS-COUNTRY", &StationConfig::Country},
    {"EMAIL", &StationConfig::Email},
};

constexpr std::string_view CategoryPrefix = "CATEGORY-";

void ApplyLine(const ConfigLine& line, StationConfig& station) {
    if (line.Notice) return;
    const std::string& keyword = line.Keyword;
    std::string_view value = TrimRight(line.Raw);
    if (keyword == "MYCALL") {
        station.MyCall = Upper(TrimRight(value.substr(0, MaxCall)));
        return;
    }
    if (keyword == "LANGUAGE") {
        LanguageFromName(value, station.Lang);  // as the logger: a bad value changes nothing
        return;
    }
    if (keyword == "ADDRESS") {
        if (!value.empty() && station.Address.size() < MaxAddressLines)
            station.Address.emplace_back(value);
        return;
    }
    if (keyword.rfind(CategoryPrefix, 0) == 0) {
        std::string tag = keyword.substr(CategoryPrefix.size());
        auto same = [&tag](const auto& c) { return c.first == tag; };
        station.Categories.erase(
            std::remove_if(station.Categories.begin(), station.Categories.end(), same),
            station.Categories.end());
        station.Categories.emplace_back(tag, std::string(value));
        return;
    }
    for (const auto& k : TextKeywords)
        if (keyword == k.Keyword) station.*k.Field = std::string(value);
}

}  // namespace

std::vector<std::string_view> StationConfigKeywordNames() {
    std::vector<std::string_view> names{"MYCALL", "LANGUAGE", "ADDRESS"};
    for (const auto& k : TextKeywords) names.push_back(k.Keyword);
    return names;
}

bool IsCabrilloKeyword(std::string_view keyword) {
    if (keyword == "ADDRESS") return true;
    if (keyword.size() > CategoryPrefix.size() &&
        keyword.substr(0, CategoryPrefix.size()) == CategoryPrefix)
        return true;
    return std::any_of(std::begin(TextKeywords), std::end(TextKeywords),
                       [&](const TextKeyword& k) { return k.Keyword == keyword; });
}

StationConfig StationFromConfig(std::string_view text) {
    StationConfig station;
    for (const ConfigLine& line : ConfigLinesOf(text)) ApplyLine(line, station);
    return station;
}

StationConfig StationFromConfigFile(const std::string& path) {
    StationConfig station;
    std::vector<ConfigLine> lines;
    if (!ReadConfigLines(path, lines)) return station;
    for (const ConfigLine& line : lines) ApplyLine(line, station);
    return station;
}

std::string MyCallFromConfig(std::string_view text) { return StationFromConfig(text).MyCall; }

std::string MyCallFromConfigFile(const std::string& path) {
    return StationFromConfigFile(path).MyCall;
}

}  // namespace dak
