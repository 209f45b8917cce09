// The memory the system can still give the program: MemAvailable of the kernel's report.
#include <sys/sysinfo.h>

#include <fstream>
#include <string>

#include "platform/VoiceDevice.h"

namespace dak {

uint64_t AvailableMemoryBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    while (meminfo >> key >> kilobytes) {
        if (key == "MemAvailable:") return kilobytes * 1024;
        meminfo.ignore(256, '\n');
    }
    // Kernels without MemAvailable: the free memory as the system counts it.
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    return static_cast<uint64_t>(info.freeram) * info.mem_unit;
}

}  // namespace dak
