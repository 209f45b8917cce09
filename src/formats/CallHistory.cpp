// The call-history reader, its lookup table and the file the converter writes.
#include "formats/CallHistory.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace dak {
namespace {

constexpr std::string_view OrderMark = "!!ORDER!!";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Upper(c);
    return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Upper(text[i]) != prefix[i]) return false;
    return true;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A callsign as the entry field takes one: letters, digits and "/", with a letter and a
// digit somewhere in it.
bool IsHistoryCall(std::string_view call) {
    if (call.size() < 3 || call.size() > MaxHistoryCall) return false;
    bool letter = false, digit = false;
    for (char c : call) {
        letter = letter || IsLetter(c);
        digit = digit || IsDigit(c);
        if (!IsLetter(c) && !IsDigit(c) && c != '/') return false;
    }
    return letter && digit;
}

bool IsHistoryExchange(std::string_view exchange) {
    if (exchange.empty() || exchange.size() > MaxHistoryExchange) return false;
    return std::all_of(exchange.begin(), exchange.end(),
                       [](char c) { return IsLetter(c) || IsDigit(c); });
}

// Field `index` (from 0) of a comma-separated line, trimmed; empty past the last field.
std::string_view Field(std::string_view line, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) return {};
        start = comma + 1;
    }
    size_t end = line.find(',', start);
    return Trimmed(line.substr(start, end == std::string_view::npos ? end : end - start));
}

// The columns that hold the state or province, in the order they are preferred: a column
// named for it, else the first exchange column.
constexpr std::array<std::string_view, 5> ExchangeColumns = {"STATE", "PROV", "PROVINCE", "STPROV",
                                                             "EXCH1"};

}  // namespace

void CallHistoryReader::Bad() {
    ++file_.BadLines;
    if (file_.BadLineNumbers.size() < MaxNamedBadLines) file_.BadLineNumbers.push_back(line_);
}

void CallHistoryReader::Keep(std::string_view call, std::string_view exchange) {
    if (!IsHistoryCall(call) || !IsHistoryExchange(exchange) ||
        file_.Entries.size() >= MaxHistoryEntries) {
        Bad();
        return;
    }
    file_.Entries.push_back({UpperCopy(call), UpperCopy(exchange)});
}

void CallHistoryReader::TakeOrder(std::string_view line) {
    ordered_ = true;
    callColumn_ = exchangeColumn_ = -1;
    size_t preferred = ExchangeColumns.size();
    // The data lines have no field for the mark itself: their column 0 is the one after it.
    size_t at = line.find(',');
    for (int column = 0; at != std::string_view::npos; ++column) {
        size_t end = line.find(',', at + 1);
        std::string_view name =
            Trimmed(line.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
        at = end;
        if (name.size() > 8) continue;  // no column name the reader looks for is longer
        std::string upper = UpperCopy(name);
        if (upper == "CALL" && callColumn_ < 0) callColumn_ = column;
        for (size_t k = 0; k < preferred; ++k) {
            if (upper == ExchangeColumns[k]) {
                exchangeColumn_ = column;
                preferred = k;
                break;
            }
        }
    }
    // A column line that names no call or no state leaves nothing to read in what follows.
    if (callColumn_ < 0 || exchangeColumn_ < 0) Bad();
}

void CallHistoryReader::TakeOrdered(std::string_view line) {
    if (callColumn_ < 0 || exchangeColumn_ < 0) {
        Bad();
        return;
    }
    std::string_view call = Field(line, callColumn_);
    std::string_view exchange = Field(line, exchangeColumn_);
    // A station the file knows no exchange for is no fault of the file: files made for
    // several contests leave the column empty for the stations of another one.
    if (exchange.empty() && IsHistoryCall(call)) return;
    Keep(call, exchange);
}

void CallHistoryReader::TakePlain(std::string_view line) {
    std::array<std::string_view, 2> words;
    size_t count = 0, at = 0;
    while (at < line.size()) {
        while (at < line.size() && (IsBlank(line[at]) || line[at] == ',')) ++at;
        if (at == line.size()) break;
        size_t end = at;
        while (end < line.size() && !IsBlank(line[end]) && line[end] != ',') ++end;
        if (count == words.size()) {
            Bad();
            return;
        }
        words[count++] = line.substr(at, end - at);
        at = end;
    }
    if (count != 2) {
        Bad();
        return;
    }
    Keep(words[0], words[1]);
}

void CallHistoryReader::Take(std::string_view raw) {
    ++line_;
    std::string_view line = Trimmed(raw);
    if (line.empty() || line[0] == '#') return;
    if (StartsWithNoCase(line, OrderMark)) {
        TakeOrder(line);
    } else if (ordered_) {
        TakeOrdered(line);
    } else {
        TakePlain(line);
    }
}

CallHistoryFile ParseCallHistory(std::string_view text) {
    CallHistoryReader reader;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        reader.Take(text.substr(at, end - at));
        at = end + 1;
    }
    return reader.TakeResult();
}

namespace {
// A call's characters in order, high bytes first, so keys sort as the calls do.
bool PackCall(std::string_view call, CallHistoryTable::Key& key) {
    if (call.size() > MaxHistoryCall) return false;
    key = {};
    for (size_t i = 0; i < call.size(); ++i) {
        uint64_t byte = static_cast<uint8_t>(call[i]);
        if (i < 8) {
            key.High |= byte << (56 - 8 * i);
        } else {
            key.Low |= byte << (56 - 8 * (i - 8));
        }
    }
    return true;
}
}  // namespace

void CallHistoryTable::Build(std::vector<CallHistoryEntry> entries) {
    struct Item {
        Key Call;
        uint32_t Place;  // in the file: the later of one call wins
    };
    std::vector<Item> items;
    items.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        Item item{{}, i};
        if (PackCall(entries[i].Call, item.Call)) items.push_back(item);
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.Call < b.Call || (a.Call == b.Call && a.Place < b.Place);
    });
    keys_.clear();
    exchanges_.clear();
    keys_.reserve(items.size());
    exchanges_.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + 1 < items.size() && items[i + 1].Call == items[i].Call) continue;
        keys_.push_back(items[i].Call);
        exchanges_.push_back(std::move(entries[items[i].Place].Exchange));
    }
}

std::string_view CallHistoryTable::Find(std::string_view call) const {
    Key key;
    if (call.empty() || !PackCall(call, key)) return {};
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || *it != key) return {};
    return exchanges_[static_cast<size_t>(it - keys_.begin())];
}

std::string CallHistoryText(const std::vector<CallHistoryEntry>& entries,
                            const std::vector<std::string>& comments) {
    std::string text = "!!Order!!,Call,Exch1\r\n";
    for (const auto& c : comments) text += "# " + c + "\r\n";
    for (const auto& e : entries) text += e.Call + "," + e.Exchange + "\r\n";
    return text;
}

}  // namespace dak
