// The character-gram index over the super check list: for any key it names a short run of
// candidate entries, in file order, that holds every entry containing the key.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dak {

struct SpcEntry;

struct SpcIndex {
    // Postings[Offsets[g] .. Offsets[g + 1]) are the entries holding gram g, ascending.
    std::vector<uint32_t> Offsets;
    std::vector<uint32_t> Postings;

    bool Built() const { return !Offsets.empty(); }
};

void BuildSpcIndex(const std::vector<SpcEntry>& entries, SpcIndex& index);

// The entries that may contain key: a superset of those that do, ascending. Only for a key
// of 1 to 15 characters and a built index.
std::span<const uint32_t> SpcCandidates(const SpcIndex& index, std::string_view key);

}  // namespace dak
