#include "core/station/StationFile.h"

#include "formats/Crc32.h"

namespace dak {

namespace {
constexpr std::string_view Header = "DAKSTATION 1";
constexpr size_t LineLimit = 200;

std::string Hex32(uint32_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 15];
    return s;
}

bool ParseHex(std::string_view text, size_t digits, uint64_t& value) {
    if (text.size() != digits) return false;
    value = 0;
    for (char c : text) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        value = value << 4 | static_cast<uint64_t>(d);
    }
    return true;
}

bool ParseDecimal(std::string_view text, uint64_t limit, uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= limit;
}

std::string_view Word(std::string_view& text) {
    size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return word;
}

std::string Checked(const std::string& line) { return line + " " + Hex32(Crc32(line)) + "\n"; }

// The line without its check when the check holds.
bool Unchecked(std::string_view line, std::string_view& body) {
    if (line.size() < 10 || line[line.size() - 9] != ' ') return false;
    body = line.substr(0, line.size() - 9);
    uint64_t check = 0;
    return ParseHex(line.substr(line.size() - 8), 8, check) && check == Crc32(body);
}

bool ParseTombstone(std::string_view body, Tombstone& t) {
    uint64_t position = 0, number = 0, time = 0, by = 0, shared = 0;
    if (Word(body) != "D" || !ParsePosition(Word(body), position) ||
        !ParseDecimal(Word(body), UINT32_MAX, number) ||
        !ParseDecimal(Word(body), UINT64_MAX / 10, time) || !ParsePosition(Word(body), by) ||
        !ParseHex(Word(body), 8, shared) || !body.empty() || position == 0 || number == 0)
        return false;
    t.Id = {position, static_cast<uint32_t>(number)};
    t.Version = {time, by};
    t.SharedCheck = static_cast<uint32_t>(shared);
    return true;
}
}  // namespace

std::string PositionText(uint64_t id) {
    return Hex32(static_cast<uint32_t>(id >> 32)) + Hex32(static_cast<uint32_t>(id));
}

bool ParsePosition(std::string_view text, uint64_t& id) { return ParseHex(text, 16, id); }

StationFileContents ReadStationFile(const std::string& path) {
    StationFileContents c;
    TextReader reader;
    if (!reader.Open(path)) return c;
    c.Found = true;
    std::string line;
    bool first = true;
    while (reader.ReadLine(line, LineLimit)) {
        std::string_view body;
        bool ok = line.size() < LineLimit && Unchecked(line, body);
        if (first) {
            std::string_view rest = body;
            uint64_t id = 0, reserved = 0;
            ok = ok && rest.substr(0, Header.size() + 1) == std::string(Header) + " ";
            if (ok) rest.remove_prefix(Header.size() + 1);
            ok = ok && ParsePosition(Word(rest), id) && id != 0 &&
                 ParseDecimal(Word(rest), UINT32_MAX, reserved) && rest.empty();
            if (ok) {
                c.OwnId = id;
                c.Reserved = static_cast<uint32_t>(reserved);
            }
            first = false;
        } else {
            Tombstone t;
            ok = ok && ParseTombstone(body, t);
            if (ok) c.Deleted.push_back(t);
        }
        if (!ok) c.Damaged = true;
    }
    if (first) c.Damaged = true;  // empty: cut before its first line
    return c;
}

bool SaveStationFile(const std::string& path, uint64_t ownId, uint32_t reserved,
                     const std::vector<Tombstone>& deleted, IoFailure& failure) {
    std::string bytes =
        Checked(std::string(Header) + " " + PositionText(ownId) + " " + std::to_string(reserved));
    for (const auto& t : deleted) {
        bytes += Checked("D " + PositionText(t.Id.Position) + " " + std::to_string(t.Id.Number) +
                         " " + std::to_string(t.Version.TimeMs) + " " +
                         PositionText(t.Version.Position) + " " + Hex32(t.SharedCheck));
    }
    return ReplaceFile(path, bytes, failure);
}

}  // namespace dak
