// The SPC file as arbitrary bytes: read as the logger reads it, then searched through the
// index for keys taken from the bytes; every answer must be the plain walk's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/SpcList.h"
#include "formats/Settings.h"
#include "support/TestPlatform.h"

namespace {

// Gives the positions in the order the search yields them. The caller compares whole vectors, so
// an entry found twice or out of order fails just as a missed one does.
std::vector<uint32_t> Indexed(std::string_view key) {
    std::vector<uint32_t> out;
    dak::SpcSearch search(key);
    // The subtraction below needs e to point into Entries itself, so the list must not change
    // during a search.
    while (const dak::SpcEntry* e = search.Next())
        out.push_back(static_cast<uint32_t>(e - dak::SpcList().Entries.data()));
    return out;
}

// Tests every entry without the index, so its positions rise and none repeats.
std::vector<uint32_t> Plain(std::string_view key) {
    std::vector<uint32_t> out;
    const auto& entries = dak::SpcList().Entries;
    for (uint32_t i = 0; i < entries.size(); ++i)
        if (dak::SpcFits(entries[i].View(), key)) out.push_back(i);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static test::TempDir dir;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    test::WriteFile("DAK.SPC", bytes);
    ResetSettings();
    ResetSpcList();
    SpcList().FallbackFile.clear();
    LoadSpcList();
    for (const auto& e : SpcList().Entries) {
        if (e.Length == 0 || e.Length > SpcEntryLength) __builtin_trap();
        if (e.Text[0] == ';' || e.Text[0] == '#') __builtin_trap();
    }
    // Neither substr can throw, even on empty input, since size / 2 never exceeds size; three
    // bytes give a last key of two.
    std::vector<std::string> keys{"1", "W1", "K1A", bytes.substr(0, 3), bytes.substr(size / 2, 5)};
    for (const auto& e : SpcList().Entries) {
        // Five keys are there already, so at most seven come from entries.
        if (keys.size() >= 12) break;
        keys.emplace_back(e.View().substr(e.Length / 2));
    }
    for (const auto& key : keys) {
        if (Indexed(key) != Plain(key)) __builtin_trap();
    }
    return 0;
}
