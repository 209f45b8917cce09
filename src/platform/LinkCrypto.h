// The station link's cryptography, all of it from libsodium (the implementation is in
// platform/linux): LINKKEY hashed into the station's key, the keys of one connection derived
// from it, a comparison that takes the same time wherever two keys differ, the system's
// random bytes, and the sealed frames of one direction of a connection.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dak {

constexpr size_t LinkKeySize = 32;
using LinkKey = std::array<uint8_t, LinkKeySize>;

// Starts the library once; false when it cannot start (then nothing below may be used).
bool StartLinkCrypto();

// The station's key from LINKKEY as typed: Argon2id with fixed parameters and a fixed salt
// (LinkKeyHashOps passes over LinkKeyHashMemory bytes, salt "DAK station link"), the same at
// every position, so the key typed alike gives the same station key everywhere. The cost is
// a few milliseconds: it slows a guesser who recorded a greeting without holding dak up.
constexpr unsigned long long LinkKeyHashOps = 3;
constexpr size_t LinkKeyHashMemory = 8u << 20;
constexpr std::string_view LinkKeySalt = "DAK station link";
bool HashLinkKey(std::string_view typed, LinkKey& out);

// BLAKE2b-256 of message under key.
LinkKey KeyedHash(const LinkKey& key, std::string_view message);
// Subkey number id of key (the library's key derivation) in an 8-character context.
LinkKey DeriveSubkey(const LinkKey& key, uint64_t id, std::string_view context);
// Whether a and b are the same, in a time that does not depend on where they differ.
bool SameKey(const LinkKey& a, const LinkKey& b);
// The system's random bytes (never fails once the library has started).
void RandomBytes(uint8_t* bytes, size_t size);

// The bytes a sealed frame adds to its plaintext (its tag and its check).
constexpr size_t SealOverhead = 17;
// The start of a stream of frames: XChaCha20-Poly1305 with a key and a 24-byte header.
constexpr size_t StreamHeaderSize = 24;
using StreamHeader = std::array<uint8_t, StreamHeaderSize>;

// One direction of a connection: each frame sealed in turn, so a frame checks only at its
// own place in the stream; one dropped, repeated or moved makes every frame after it fail.
class FrameStream {
  public:
    FrameStream();
    void Start(const LinkKey& key, const StreamHeader& header);
    // The frame sealed with extra (bytes that are checked with it but not sent inside it).
    std::string Seal(std::string_view plain, std::string_view extra);
    // The frame opened into plain; false when it fails its check (the stream is then spent).
    bool Open(const uint8_t* sealed, size_t size, std::string_view extra, std::string& plain);

  private:
    alignas(8) std::array<uint8_t, 64> state_;  // the library's stream state, copied in and out
};

}  // namespace dak
