// The line rules of dak.cfg, the same for the logger and the converter, from a file or from
// its text.
#include "formats/ConfigFile.h"

#include <cstdlib>

#include "platform/Files.h"

namespace dak {

namespace {
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}
}  // namespace

std::string ConfigLine::Written() const {
    if (Notice) return "!" + Raw;
    return Raw.empty() ? Keyword : Keyword + " " + Raw;
}

std::optional<ConfigLine> ParseConfigLine(std::string_view line, int number) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    ConfigLine out;
    out.Number = number;
    if (line.size() > ConfigLineLimit) {
        line = line.substr(0, ConfigLineLimit);
        out.Cut = true;
    }
    if (line.empty() || line[0] == ';') return std::nullopt;
    line = line.substr(0, line.find(';'));
    if (line.empty()) return std::nullopt;
    if (line[0] == '!') {
        out.Notice = true;
        out.Raw = std::string(line.substr(1));
        return out;
    }
    size_t split = line.find_first_of(" \t");
    out.Keyword = Upper(line.substr(0, split));
    if (split != std::string_view::npos) {
        size_t start = line.find_first_not_of(" \t", split);
        if (start != std::string_view::npos) out.Raw = std::string(line.substr(start));
    }
    // A line of blanks (or blanks and a comment) has no keyword and says nothing.
    if (out.Keyword.empty() && out.Raw.empty()) return std::nullopt;
    out.Upper = Upper(out.Raw);
    return out;
}

std::vector<ConfigLine> ConfigLinesOf(std::string_view text) {
    std::vector<ConfigLine> lines;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        if (auto line = ParseConfigLine(text.substr(0, end), ++number)) lines.push_back(*line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool ReadConfigLines(const std::string& path, std::vector<ConfigLine>& lines) {
    lines.clear();
    TextReader reader;
    if (!reader.Open(path)) return false;
    std::string line;
    int number = 0;
    // One byte past the limit, so a line that is cut is known to be.
    while (reader.ReadLine(line, ConfigLineLimit + 1))
        if (auto parsed = ParseConfigLine(line, ++number)) lines.push_back(*parsed);
    reader.Close();
    return true;
}

std::optional<long> ConfigNumber(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && value[i] == ' ') ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    if (i == value.size()) return std::nullopt;
    long n = 0;
    for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return std::nullopt;
        n = n * 10 + (value[i] - '0');
        if (n > 2147483647L) return std::nullopt;
    }
    return negative ? -n : n;
}

std::optional<double> ConfigReal(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && value[i] == ' ') ++i;
    size_t start = i;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
    size_t digits = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i, ++digits;
    if (i < value.size() && value[i] == '.') {
        ++i;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < value.size() && (value[i] == 'E' || value[i] == 'e')) {
        ++i;
        if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9' && exponent < 4)
            ++i, ++exponent;
        if (exponent == 0) return std::nullopt;
    }
    if (i != value.size()) return std::nullopt;
    return std::strtod(std::string(value.substr(start)).c_str(), nullptr);
}

}  // namespace dak
