#include "core/log/LogFrequencies.h"

#include <vector>

#include "formats/FrequencyFile.h"

namespace dak {

namespace {

void AppendEntry(std::string& bytes, const QsoNode& node) {
    FrequencyEntry e = EncodeFrequency(node.Record, node.FrequencyHz);
    bytes.append(e.begin(), e.end());
}

bool HasFrequency(const QsoNode& node) { return node.FrequencyHz != 0; }

// Every QSO's frequency where its entry fits its record; the rest have none.
void Load(std::string_view bytes, QsoList& list) {
    std::vector<QsoRecord> records;
    records.reserve(list.Count());
    for (const QsoNode& n : list) records.push_back(n.Record);
    std::vector<uint32_t> hz = MatchFrequencies(records, bytes);
    size_t i = 0;
    for (QsoNode& n : list) n.FrequencyHz = hz[i++];
}

}  // namespace

const SideFile FrequencySideFile = {
    ".frq", TextName::SideFileFrequencies, FrequencyEntrySize, AppendEntry, HasFrequency, Load};

std::string FrequencyFileName() { return SideFileName(FrequencySideFile); }
std::string FrequencyBackupFileName() { return SideBackupFileName(FrequencySideFile); }

}  // namespace dak
