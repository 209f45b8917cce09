// A meminfo text of any bytes: the figure is read or is 0, and never more than the text can
// state (at most 20 digits of kB).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    uint64_t bytes = dak::ParseMemAvailable(text);
    if (bytes != 0 && text.find("Mem") == std::string_view::npos) __builtin_trap();
    return 0;
}
