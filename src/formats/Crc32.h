// CRC-32 (the IEEE polynomial, as zip and PNG use it): the check the side files of the log
// and the station file beside it put on what they hold, so a torn or foreign entry is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dak {

uint32_t Crc32(const uint8_t* data, size_t size);
inline uint32_t Crc32(std::string_view text) {
    return Crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace dak
