// The available-memory figure read from meminfo texts, including damaged ones.
#include <gtest/gtest.h>

#include "platform/Memory.h"

namespace dak {
namespace {

// Feeds literal meminfo texts to ParseMemAvailable and checks the byte count it returns, with 0
// for a text that holds no usable figure, then expects AvailableMemory to report more than zero on
// the running machine.
TEST(MemInfo, TakesMemAvailableInBytes) {
    struct Case {
        const char* Name;
        const char* Text;
        uint64_t Bytes;
    };
    // A kB figure is multiplied by 1024 and a bare one counts as bytes. MemFree stands in when
    // MemAvailable is absent, so 5 kB gives 5120.
    const Case cases[] = {
        {"usual",
         "MemTotal:       32768000 kB\nMemFree:         1000000 kB\n"
         "MemAvailable:   23264344 kB\nBuffers:          123 kB\n",
         23264344ull * 1024},
        {"older kernel", "MemTotal: 1000 kB\nMemFree:     5 kB\n", 5 * 1024},
        {"no unit", "MemAvailable: 5000\n", 5000},
        {"last line without newline", "MemFree: 1 kB\nMemAvailable: 7 kB", 7 * 1024},
        {"similar name", "MemAvailableX: 9 kB\nMemFree: 2 kB\n", 2 * 1024},
        {"no digits", "MemAvailable: kB\n", 0},
        {"odd unit", "MemAvailable: 12 MB\n", 0},
        {"too large", "MemAvailable: 99999999999999999999999 kB\n", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseMemAvailable(c.Text), c.Bytes) << c.Name;
}

TEST(MemInfo, ThisMachineReportsSomeMemory) { EXPECT_GT(AvailableMemory(), 0u); }

}  // namespace
}  // namespace dak
