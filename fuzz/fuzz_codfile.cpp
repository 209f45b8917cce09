// Any bytes as dak.cod, read through the file reader as the program reads it at start: the
// table it gives is the one its lines give when applied one by one (each line cut to 255
// bytes, LF or CR LF ending it), so the reader neither loses nor joins nor splits a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cw/MorseTable.h"
#include "platform/Files.h"
#include "support/TestPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static test::TempDir dir;
    static bool once = [] {
        SetInstalledDataDir("no-installed-copy");
        return true;
    }();
    (void)once;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    test::WriteFile("dak.cod", std::string(text));
    BuildBuiltInMorse();
    LoadMorseFile();
    MorseTableType fromFile = MorseTable();

    BuildBuiltInMorse();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r' && line.size() <= 256) line.remove_suffix(1);
        ApplyMorseLine(line.substr(0, 255));
        start = end + 1;
    }
    if (fromFile != MorseTable()) __builtin_trap();
    return 0;
}
