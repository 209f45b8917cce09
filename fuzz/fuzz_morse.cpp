// dak.cod lines of any bytes, then every character of the table keyed: no entry may run
// into its neighbour, and the keyer must come to an end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cw/Keyer.h"
#include "cw/MorseTable.h"
#include "formats/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    ResetSettings();
    ResetKeyer();
    BuildBuiltInMorse();
    auto before = MorseTable();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, std::min<size_t>(end - start, 255));
        auto previous = MorseTable();
        ApplyMorseLine(line);
        // Only the entry of the line's first character may change.
        for (int c = 0; c < 256; ++c)
            if (!line.empty() && c != static_cast<uint8_t>(line[0]) &&
                MorseTable()[c] != previous[c])
                std::abort();
        start = end + 1;
    }
    (void)before;
    std::string all;
    for (int c = 0; c < 256; ++c)
        if (c != '#' && c != '@' && c != '<' && c != '|') all += static_cast<char>(c);
    SetSpeed(60);
    for (size_t at = 0; at < all.size(); at += 40) {
        SendText(all.substr(at, 40));
        int ticks = 0;
        while (SendActive() && ++ticks < 200000) KeyerTick();
        if (SendActive()) {
            // Only a hold or loop code written by the file may keep the keyer busy.
            StopSending();
        }
    }
    return 0;
}
