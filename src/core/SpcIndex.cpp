// Every entry is filed under each of its 1-, 2- and 3-character grams, so the entries that
// contain a key all sit in the posting run of the key's rarest gram. Bytes are folded into
// 40 classes (callsign characters keep a class each); a fold only merges runs, and the
// caller tests every candidate with the exact rule, so the results never change. The gram
// table is dense (41 cubed slots) so that building it stays in the cache.
#include "core/SpcIndex.h"

#include <array>

#include "core/SpcList.h"

namespace dak {

namespace {

constexpr uint32_t ClassCount = 41;  // class 0 = no character
constexpr uint32_t GramCount = ClassCount * ClassCount * ClassCount;

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 'A' && c <= 'Z') {
            classes[c] = static_cast<uint8_t>(1 + c - 'A');
        } else if (c >= '0' && c <= '9') {
            classes[c] = static_cast<uint8_t>(27 + c - '0');
        } else if (c == '/') {
            classes[c] = 37;
        } else {
            classes[c] = static_cast<uint8_t>(38 + c % 3);
        }
    }
    return classes;
}
constexpr std::array<uint8_t, 256> Classes = MakeClasses();

uint32_t Class(char c) { return Classes[static_cast<uint8_t>(c)]; }

uint32_t Gram(std::string_view text, size_t at, size_t length) {
    uint32_t g = 0;
    for (size_t k = 0; k < 3; ++k) {
        g = g * ClassCount + (k < length ? Class(text[at + k]) : 0);
    }
    return g;
}

// Calls add(gram) for every gram of the text; a gram that occurs twice comes twice.
template <typename Add>
void ForEachGram(std::string_view text, Add add) {
    for (size_t length = 1; length <= 3; ++length) {
        for (size_t at = 0; at + length <= text.size(); ++at) add(Gram(text, at, length));
    }
}

}  // namespace

void BuildSpcIndex(const std::vector<SpcEntry>& entries, SpcIndex& index) {
    index.Offsets.assign(GramCount + 1, 0);
    // An entry is filed once under a gram however often the gram occurs in it: the entry
    // number last filed under each gram tells.
    std::vector<uint32_t> last(GramCount, UINT32_MAX);
    for (uint32_t i = 0; i < entries.size(); ++i) {
        ForEachGram(entries[i].View(), [&](uint32_t g) {
            if (last[g] == i) return;
            last[g] = i;
            ++index.Offsets[g + 1];
        });
    }
    for (uint32_t g = 0; g < GramCount; ++g) index.Offsets[g + 1] += index.Offsets[g];
    index.Postings.resize(index.Offsets[GramCount]);
    std::vector<uint32_t> fill(index.Offsets.begin(), index.Offsets.end() - 1);
    for (uint32_t i = 0; i < entries.size(); ++i) {
        ForEachGram(entries[i].View(), [&](uint32_t g) {
            uint32_t& at = fill[g];
            if (at > index.Offsets[g] && index.Postings[at - 1] == i) return;
            index.Postings[at++] = i;
        });
    }
}

std::span<const uint32_t> SpcCandidates(const SpcIndex& index, std::string_view key) {
    size_t length = key.size() < 3 ? key.size() : 3;
    std::span<const uint32_t> best;
    bool first = true;
    for (size_t at = 0; at + length <= key.size(); ++at) {
        uint32_t g = Gram(key, at, length);
        std::span<const uint32_t> run(index.Postings.data() + index.Offsets[g],
                                      index.Offsets[g + 1] - index.Offsets[g]);
        if (first || run.size() < best.size()) best = run;
        first = false;
    }
    return best;
}

}  // namespace dak
