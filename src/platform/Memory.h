// How much memory the system can still give the program.
#pragma once

#include <cstdint>
#include <string_view>

namespace dak {

// Bytes available for new allocations without swapping (the kernel's MemAvailable); 0 when
// the figure cannot be read.
uint64_t AvailableMemory();
// The MemAvailable figure of a meminfo text in bytes (MemFree on kernels without it); 0 when
// the text holds neither.
uint64_t ParseMemAvailable(std::string_view meminfo);

}  // namespace dak
