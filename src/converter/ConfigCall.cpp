// A reader for one keyword of the configuration file: lines of keyword, blanks or TABs
// and value, where ";" starts a comment and keywords are compared in upper case.
#include "converter/ConfigCall.h"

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

// Applies one line to call when it is a MYCALL line.
void ApplyLine(std::string_view line, std::string& call) {
    if (line.size() > MaxLine) line = line.substr(0, MaxLine);
    if (line.empty() || line[0] == ';' || line[0] == '!') return;
    line = line.substr(0, line.find(';'));
    size_t sep = line.find_first_of(" \t");
    if (Upper(line.substr(0, sep)) != "MYCALL") return;
    std::string_view value;
    if (sep != std::string_view::npos) {
        size_t start = line.find_first_not_of(" \t", sep);
        if (start != std::string_view::npos) value = line.substr(start);
    }
    value = value.substr(0, MaxCall);
    size_t end = value.find_last_not_of(" \t");
    call = Upper(end == std::string_view::npos ? std::string_view{} : value.substr(0, end + 1));
}

}  // namespace

std::string MyCallFromConfig(std::string_view text) {
    std::string call;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ApplyLine(line, call);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return call;
}

std::string MyCallFromConfigFile(const std::string& path) {
    TextReader reader;
    if (!reader.Open(path)) return {};
    std::string call, line;
    while (reader.ReadLine(line, MaxLine)) ApplyLine(line, call);
    reader.Close();
    return call;
}

}  // namespace dak
