// SHA-256 and HMAC-SHA-256 (FIPS 180-4, RFC 2104): the station link's challenge and answer
// prove that both sides hold the same LINKKEY without ever sending it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dak {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
  public:
    Sha256();
    void Update(const uint8_t* data, size_t size);
    void Update(std::string_view text) {
        Update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    Sha256Digest Final();

  private:
    void Block(const uint8_t* block);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buffer_{};
    size_t used_ = 0;
    uint64_t length_ = 0;  // bytes hashed so far
};

Sha256Digest HmacSha256(std::string_view key, std::string_view message);

// Compares two digests in a time that does not depend on where they differ.
bool SameDigest(const Sha256Digest& a, const Sha256Digest& b);

}  // namespace dak
