// The station link's cryptography on libsodium.
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/LinkCrypto.h"

namespace dak {

namespace {
using State = crypto_secretstream_xchacha20poly1305_state;
static_assert(sizeof(State) <= 64, "the stream state must fit FrameStream's storage");
static_assert(crypto_secretstream_xchacha20poly1305_ABYTES == SealOverhead);
static_assert(crypto_secretstream_xchacha20poly1305_HEADERBYTES == StreamHeaderSize);
static_assert(crypto_secretstream_xchacha20poly1305_KEYBYTES == LinkKeySize);
static_assert(crypto_kdf_KEYBYTES == LinkKeySize && crypto_kdf_CONTEXTBYTES == 8);
static_assert(crypto_pwhash_SALTBYTES == 16);

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}
}  // namespace

bool StartLinkCrypto() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    return ok;
}

bool HashLinkKey(std::string_view typed, LinkKey& out) {
    if (!StartLinkCrypto() || LinkKeySalt.size() != crypto_pwhash_SALTBYTES) return false;
    return crypto_pwhash(out.data(), out.size(), typed.data(), typed.size(), Bytes(LinkKeySalt),
                         LinkKeyHashOps, LinkKeyHashMemory, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

LinkKey KeyedHash(const LinkKey& key, std::string_view message) {
    LinkKey out{};
    crypto_generichash(out.data(), out.size(), Bytes(message), message.size(), key.data(),
                       key.size());
    return out;
}

LinkKey DeriveSubkey(const LinkKey& key, uint64_t id, std::string_view context) {
    char ctx[crypto_kdf_CONTEXTBYTES] = {};
    std::memcpy(ctx, context.data(), std::min(context.size(), sizeof ctx));
    LinkKey out{};
    crypto_kdf_derive_from_key(out.data(), out.size(), id, ctx, key.data());
    return out;
}

bool SameKey(const LinkKey& a, const LinkKey& b) {
    return crypto_verify_32(a.data(), b.data()) == 0;
}

void RandomBytes(uint8_t* bytes, size_t size) {
    StartLinkCrypto();
    randombytes_buf(bytes, size);
}

FrameStream::FrameStream() { state_.fill(0); }

void FrameStream::Start(const LinkKey& key, const StreamHeader& header) {
    // The sending side starts its state from the header as the receiving side does: the
    // header is derived from the connection's fresh keys instead of drawn at random, so both
    // ends know it without sending it, and a connection's frames follow from its greeting.
    State s;
    crypto_secretstream_xchacha20poly1305_init_pull(&s, header.data(), key.data());
    std::memcpy(state_.data(), &s, sizeof s);
    sodium_memzero(&s, sizeof s);
}

std::string FrameStream::Seal(std::string_view plain, std::string_view extra) {
    State s;
    std::memcpy(&s, state_.data(), sizeof s);
    std::string sealed(plain.size() + SealOverhead, '\0');
    unsigned long long length = 0;
    crypto_secretstream_xchacha20poly1305_push(
        &s, reinterpret_cast<unsigned char*>(sealed.data()), &length, Bytes(plain), plain.size(),
        Bytes(extra), extra.size(), crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    std::memcpy(state_.data(), &s, sizeof s);
    sodium_memzero(&s, sizeof s);
    sealed.resize(length);
    return sealed;
}

bool FrameStream::Open(const uint8_t* sealed, size_t size, std::string_view extra,
                       std::string& plain) {
    if (size < SealOverhead) return false;
    State s;
    std::memcpy(&s, state_.data(), sizeof s);
    plain.assign(size - SealOverhead, '\0');
    unsigned long long length = 0;
    unsigned char tag = 0;
    bool ok = crypto_secretstream_xchacha20poly1305_pull(
                  &s, reinterpret_cast<unsigned char*>(plain.data()), &length, &tag, sealed, size,
                  Bytes(extra), extra.size()) == 0 &&
              tag == crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
    std::memcpy(state_.data(), &s, sizeof s);
    sodium_memzero(&s, sizeof s);
    if (!ok) {
        plain.clear();
        return false;
    }
    plain.resize(length);
    return true;
}

}  // namespace dak
