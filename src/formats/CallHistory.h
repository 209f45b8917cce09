// The call-history file: the exchange each station sent in earlier contests, in the
// comma-separated form contest loggers exchange (a "!!Order!!" line naming the columns, then
// a station a line) or the plain form of one call and its exchange a line. The logger reads
// it to predict the exchange; the converter writes it from logs.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dak {

struct CallHistoryEntry {
    std::string Call;      // in capitals
    std::string Exchange;  // in capitals, as the file gives it (an old code included)
};

// What a file held: its stations in file order (a call may come again: the later line
// wins), and the lines that could not be read.
struct CallHistoryFile {
    std::vector<CallHistoryEntry> Entries;
    int BadLines = 0;
    std::vector<int> BadLineNumbers;  // the first MaxNamedBadLines of them, from 1
};

constexpr size_t MaxNamedBadLines = 5;
// Beyond this many stations a file is no call history any more; the rest counts as bad.
constexpr size_t MaxHistoryEntries = 1000000;
constexpr size_t MaxHistoryCall = 15;
constexpr size_t MaxHistoryExchange = 6;

// Reads a file a line at a time, so no line of any length and no file of any size is held
// whole.
class CallHistoryReader {
  public:
    // The next line, with or without its line end.
    void Take(std::string_view line);
    const CallHistoryFile& Result() const { return file_; }
    CallHistoryFile TakeResult() { return std::move(file_); }

  private:
    CallHistoryFile file_;
    int line_ = 0;
    bool ordered_ = false;  // a "!!Order!!" line named the columns
    int callColumn_ = -1, exchangeColumn_ = -1;

    void Bad();
    void Keep(std::string_view call, std::string_view exchange);
    void TakeOrder(std::string_view line);
    void TakeOrdered(std::string_view line);
    void TakePlain(std::string_view line);
};

// A whole file's text, for the tests and the fuzz target.
CallHistoryFile ParseCallHistory(std::string_view text);

// One exchange per call, found by binary search over the calls packed into two words each
// (a call is at most 15 characters), so building and searching compare numbers.
class CallHistoryTable {
  public:
    // A call given more than once keeps its last exchange.
    void Build(std::vector<CallHistoryEntry> entries);
    // The call's exchange as the file gave it; empty when the history does not know it.
    std::string_view Find(std::string_view call) const;
    size_t Size() const { return keys_.size(); }

    struct Key {
        uint64_t High = 0, Low = 0;
        auto operator<=>(const Key&) const = default;
    };

  private:
    std::vector<Key> keys_;               // ascending, one per call
    std::vector<std::string> exchanges_;  // the exchange of each key
};

// The file as the converter writes it: the column line, the comment lines (each given
// without its "#"), then one station a line in the order given.
std::string CallHistoryText(const std::vector<CallHistoryEntry>& entries,
                            const std::vector<std::string>& comments);

}  // namespace dak
