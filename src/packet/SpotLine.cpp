// The "DX de" line: spotter, frequency, call, and the mode its comment names.
#include "packet/SpotLine.h"

#include <array>
#include <cstdint>

namespace dak {
namespace {

constexpr std::string_view SpotMark = "DX de ";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The next blank-separated word from at on; at moves past it.
std::string_view NextWord(std::string_view text, size_t& at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    return text.substr(start, at - start);
}

// kHz with an optional fraction, rounded to a tenth: "14025", "14025.0", "7001.25".
bool ReadKhz(std::string_view word, int& deciKhz) {
    int64_t whole = 0;
    size_t i = 0;
    for (; i < word.size() && IsDigit(word[i]); ++i) {
        whole = whole * 10 + (word[i] - '0');
        if (whole * 10 > MaxSpotDeciKhz) return false;
    }
    if (i == 0) return false;
    int tenths = 0, round = 0;
    if (i < word.size() && word[i] == '.') {
        ++i;
        for (int place = 0; i < word.size() && IsDigit(word[i]); ++i, ++place) {
            if (place == 0) tenths = word[i] - '0';
            if (place == 1) round = word[i] >= '5' ? 1 : 0;
        }
    }
    if (i != word.size()) return false;
    int64_t deci = whole * 10 + tenths + round;
    if (deci <= 0 || deci > MaxSpotDeciKhz) return false;
    deciKhz = static_cast<int>(deci);
    return true;
}

// A callsign as clusters spot one: letters, digits and "/", a letter and a digit in it.
bool ReadCall(std::string_view word, std::string& call) {
    if (word.size() < 3 || word.size() > MaxSpotCall) return false;
    bool letter = false, digit = false;
    call.clear();
    for (char c : word) {
        if (!IsLetter(c) && !IsDigit(c) && c != '/') return false;
        letter = letter || IsLetter(c);
        digit = digit || IsDigit(c);
        call += Upper(c);
    }
    return letter && digit;
}

struct ModeWord {
    std::string_view Word;
    SpotMode Mode;
};
constexpr std::array<ModeWord, 24> ModeWords = {{
    {"CW", SpotMode::Cw},          {"SSB", SpotMode::Phone},      {"USB", SpotMode::Phone},
    {"LSB", SpotMode::Phone},      {"PH", SpotMode::Phone},       {"PHONE", SpotMode::Phone},
    {"AM", SpotMode::Phone},       {"FM", SpotMode::Phone},       {"RTTY", SpotMode::Digital},
    {"FT8", SpotMode::Digital},    {"FT4", SpotMode::Digital},    {"PSK", SpotMode::Digital},
    {"PSK31", SpotMode::Digital},  {"PSK63", SpotMode::Digital},  {"BPSK", SpotMode::Digital},
    {"BPSK31", SpotMode::Digital}, {"JT65", SpotMode::Digital},   {"JT9", SpotMode::Digital},
    {"MSK144", SpotMode::Digital}, {"DIGI", SpotMode::Digital},   {"DATA", SpotMode::Digital},
    {"FSK", SpotMode::Digital},    {"OLIVIA", SpotMode::Digital}, {"JS8", SpotMode::Digital},
}};

SpotMode ModeOfWord(std::string_view word) {
    // "usb," and "CW." name their modes as well.
    while (!word.empty() && std::string_view(",.;:!").find(word.back()) != std::string_view::npos)
        word.remove_suffix(1);
    if (word.size() > 6) return SpotMode::Unknown;
    std::array<char, 6> upper{};
    for (size_t i = 0; i < word.size(); ++i) upper[i] = Upper(word[i]);
    std::string_view w(upper.data(), word.size());
    for (const auto& m : ModeWords)
        if (m.Word == w) return m.Mode;
    return SpotMode::Unknown;
}

}  // namespace

std::string SpotterStation(std::string_view spotter) {
    size_t dash = spotter.find('-');
    std::string station(spotter.substr(0, dash));
    for (char& c : station) c = Upper(c);
    return station;
}

std::optional<DxSpot> ParseSpotLine(std::string_view line) {
    size_t at = line.find(SpotMark);
    if (at == std::string_view::npos) return std::nullopt;
    at += SpotMark.size();
    size_t colon = line.find(':', at);
    if (colon == std::string_view::npos) return std::nullopt;
    DxSpot spot;
    std::string_view spotter = line.substr(at, colon - at);
    while (!spotter.empty() && IsBlank(spotter.front())) spotter.remove_prefix(1);
    while (!spotter.empty() && IsBlank(spotter.back())) spotter.remove_suffix(1);
    if (spotter.empty() || spotter.size() > MaxSpotterLength) return std::nullopt;
    for (char c : spotter)
        if (IsBlank(c) || static_cast<unsigned char>(c) < 0x21 ||
            static_cast<unsigned char>(c) > 0x7E)
            return std::nullopt;
    spot.Spotter = std::string(spotter);
    spot.Skimmer = spotter.size() > 2 && spotter.substr(spotter.size() - 2) == "-#";
    at = colon + 1;
    if (!ReadKhz(NextWord(line, at), spot.DeciKhz)) return std::nullopt;
    if (!ReadCall(NextWord(line, at), spot.Call)) return std::nullopt;
    // The comment: its first word naming a mode gives the spot's mode. A skimmer's comment
    // starts with it; people write it anywhere, or not at all.
    for (std::string_view word = NextWord(line, at); !word.empty(); word = NextWord(line, at)) {
        SpotMode mode = ModeOfWord(word);
        if (mode != SpotMode::Unknown) {
            spot.Mode = mode;
            break;
        }
    }
    return spot;
}

}  // namespace dak
