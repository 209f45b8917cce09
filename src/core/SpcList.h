// The super check partial list: known active callsigns read once at start from a text file,
// one a line, kept in file order (the order of every listing), with its search.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/SpcIndex.h"

namespace dak {

constexpr size_t SpcEntryLength = 15;
// A bound on the list, far above any real one (about 85,000 calls), so that a huge or
// runaway file costs a known amount of memory: the lines after it are not read.
constexpr size_t SpcMaxEntries = size_t{1} << 20;

struct SpcEntry {
    uint8_t Length = 0;
    std::array<char, SpcEntryLength> Text{};

    std::string_view View() const { return {Text.data(), Length}; }
};

struct SpcListState {
    std::vector<SpcEntry> Entries;
    SpcIndex Index;
    std::string Source;  // the file the list came from; empty when none could be read
    // The list used when the station has none of its own; tests point it elsewhere.
    std::string FallbackFile;
};

SpcListState& SpcList();
void ResetSpcList();  // no entries; the fallback is the distribution's list again

// Reads the list: SpcFileName (the current directory's, else the installed copy), else the
// fallback list. A file that cannot be read leaves the list empty, without a message.
void LoadSpcList();

// Building the list from lines as read from a file (at most 255 bytes each, line end
// removed): ";" and "#" lines are comments, empty lines are skipped, every other line gives
// its first 15 bytes as they stand. FinishSpcList builds the index.
void AddSpcLine(std::string_view line);
void FinishSpcList();

// An entry fits a key when the key occurs in it and its first occurrence starts at one of
// the positions 1..10.
bool SpcFits(std::string_view entry, std::string_view key);

// The fitting entries of a key one by one in file order, through the index when it is built.
class SpcSearch {
  public:
    explicit SpcSearch(std::string_view key);
    // The next fitting entry, or nullptr when there is none left.
    const SpcEntry* Next();

  private:
    std::string key_;
    std::span<const uint32_t> candidates_;
    bool indexed_ = false;
    size_t at_ = 0;
};

}  // namespace dak
