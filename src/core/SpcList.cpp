#include "core/SpcList.h"

#include <algorithm>
#include <new>

#include "formats/Settings.h"
#include "platform/Files.h"

namespace dak {

SpcListState& SpcList() {
    static SpcListState state{{}, {}, {}, DistributionCallList()};
    return state;
}

void ResetSpcList() { SpcList() = SpcListState{{}, {}, {}, DistributionCallList()}; }

void AddSpcLine(std::string_view line) {
    auto& entries = SpcList().Entries;
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    if (entries.size() >= SpcMaxEntries) return;
    SpcEntry e;
    e.Length = static_cast<uint8_t>(std::min(line.size(), SpcEntryLength));
    std::copy_n(line.data(), e.Length, e.Text.data());
    entries.push_back(e);
}

void FinishSpcList() {
    auto& s = SpcList();
    s.Entries.shrink_to_fit();
    BuildSpcIndex(s.Entries, s.Index);
}

namespace {

std::string SpcFileToRead() {
    std::string own = FindDataFile(Settings().SpcFileName);
    // The fallback serves only when this file does not exist; one that exists but fails to open
    // leaves the list empty.
    if (FileExists(own)) return own;
    return SpcList().FallbackFile;
}

void ReadSpcFile() {
    auto& s = SpcList();
    std::string path = SpcFileToRead();
    TextReader reader;
    if (path.empty() || !reader.Open(path)) return;
    std::string line;
    while (s.Entries.size() < SpcMaxEntries && reader.ReadLine(line, 255)) AddSpcLine(line);
    reader.Close();
    s.Source = path;
    FinishSpcList();
}

void ClearSpcEntries() {
    auto& s = SpcList();
    s.Entries = {};
    s.Index = {};
    s.Source.clear();
}

}  // namespace

void LoadSpcList() {
    ClearSpcEntries();
    try {
        ReadSpcFile();
    } catch (const std::bad_alloc&) {
        // Not enough memory for the list: super check runs without one.
        ClearSpcEntries();
    }
}

bool SpcFits(std::string_view entry, std::string_view key) {
    // The offset counts from zero, so 9 is the tenth position.
    size_t at = entry.find(key);
    return at != std::string_view::npos && at < 10;
}

SpcSearch::SpcSearch(std::string_view key) : key_(key) {
    const auto& s = SpcList();
    // A key longer than an entry fits nothing: no candidates. An empty key fits every entry.
    if (s.Index.Built() && !key_.empty()) {
        if (key_.size() <= SpcEntryLength) candidates_ = SpcCandidates(s.Index, key_);
        // Set for a key over 15 bytes too, so that Next ends at once on the empty run instead of
        // scanning the list.
        indexed_ = true;
    }
}

const SpcEntry* SpcSearch::Next() {
    const auto& entries = SpcList().Entries;
    if (indexed_) {
        while (at_ < candidates_.size()) {
            const SpcEntry& e = entries[candidates_[at_++]];
            // The run belongs to one gram of the key: for "K1AB" it may be that of "K1A", which
            // also holds "K1AX".
            if (SpcFits(e.View(), key_)) return &e;
        }
        return nullptr;
    }
    while (at_ < entries.size()) {
        const SpcEntry& e = entries[at_++];
        if (SpcFits(e.View(), key_)) return &e;
    }
    return nullptr;
}

}  // namespace dak
