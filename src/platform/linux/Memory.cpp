// The available-memory figure from the kernel's meminfo table.
#include "platform/Memory.h"

#include <optional>
#include <string>

#include "platform/Files.h"

namespace dak {

namespace {
// "Name:   1234 kB" as bytes, when line is that entry.
std::optional<uint64_t> EntryBytes(std::string_view line, std::string_view name) {
    if (line.substr(0, name.size()) != name || line.substr(name.size(), 1) != ":") return {};
    size_t i = name.size() + 1;
    while (i < line.size() && line[i] == ' ') ++i;
    uint64_t value = 0;
    bool digits = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        if (value > (UINT64_MAX - 9) / 10) return {};  // no machine has that much
        value = value * 10 + static_cast<uint64_t>(line[i] - '0');
        digits = true;
    }
    if (!digits) return {};
    while (i < line.size() && line[i] == ' ') ++i;
    std::string_view unit = line.substr(i);
    if (unit == "kB") {
        if (value > UINT64_MAX / 1024) return {};
        value *= 1024;
    } else if (!unit.empty()) {
        return {};
    }
    return value;
}
}  // namespace

uint64_t ParseMemAvailable(std::string_view meminfo) {
    std::optional<uint64_t> available, free;
    while (!meminfo.empty()) {
        size_t end = meminfo.find('\n');
        std::string_view line = meminfo.substr(0, end);
        meminfo = end == std::string_view::npos ? std::string_view{} : meminfo.substr(end + 1);
        if (!available) available = EntryBytes(line, "MemAvailable");
        if (!free) free = EntryBytes(line, "MemFree");
    }
    return available ? *available : free.value_or(0);
}

uint64_t AvailableMemory() {
    TextReader reader;
    if (!reader.Open("/proc/meminfo")) return 0;
    std::string text, line;
    while (reader.ReadLine(line) && text.size() < 65536) text += line + "\n";
    reader.Close();
    return ParseMemAvailable(text);
}

}  // namespace dak
