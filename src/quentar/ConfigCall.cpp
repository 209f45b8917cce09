// A reader for the few keywords of the configuration file the converter needs, with the
// logger's line rules: ";" starts a comment, "!" lines are messages, keywords are
// compared in upper case.
#include "quentar/ConfigCall.h"

#include <algorithm>
#include <cctype>

#include "platform/Files.h"

namespace dak {
namespace {

constexpr size_t MaxLine = 255;
constexpr size_t MaxCall = 32;  // the logger's MyCall field

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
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

void ApplyLine(std::string_view line, StationConfig& station) {
    if (line.size() > MaxLine) line = line.substr(0, MaxLine);
    if (line.empty() || line[0] == ';' || line[0] == '!') return;
    line = line.substr(0, line.find(';'));
    size_t sep = line.find_first_of(" \t");
    std::string keyword = Upper(line.substr(0, sep));
    std::string_view value;
    if (sep != std::string_view::npos) {
        size_t start = line.find_first_not_of(" \t", sep);
        if (start != std::string_view::npos) value = line.substr(start);
    }
    size_t end = value.find_last_not_of(" \t");
    value = end == std::string_view::npos ? std::string_view{} : value.substr(0, end + 1);

    if (keyword == "MYCALL") {
        std::string_view call = value.substr(0, MaxCall);
        end = call.find_last_not_of(" \t");
        station.MyCall = Upper(end == std::string_view::npos ? "" : call.substr(0, end + 1));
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

StationConfig StationFromConfig(std::string_view text) {
    StationConfig station;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ApplyLine(line, station);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return station;
}

StationConfig StationFromConfigFile(const std::string& path) {
    StationConfig station;
    TextReader reader;
    if (!reader.Open(path)) return station;
    std::string line;
    while (reader.ReadLine(line, MaxLine)) ApplyLine(line, station);
    reader.Close();
    return station;
}

std::string MyCallFromConfig(std::string_view text) { return StationFromConfig(text).MyCall; }

std::string MyCallFromConfigFile(const std::string& path) {
    return StationFromConfigFile(path).MyCall;
}

}  // namespace dak
