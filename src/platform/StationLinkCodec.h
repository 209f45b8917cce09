// The station link's bytes on one TCP connection between two logging positions. The
// greeting: each end names its role, its identity and a fresh random value; both derive the
// connection's keys from the station's key and everything the greetings carried; the
// connecting end proves first that it holds the key, the listening end only after that.
// Every frame after the greeting is sealed with its direction's key at its place in the
// stream, so a frame forged, altered, repeated, reordered or dropped fails its check and
// closes the connection. Bytes in, frames out; it touches no socket, so the tests and the
// fuzz target drive it directly.
//
// On the wire:
//   greeting  "DAKLINK 2 listen|connect <id: 16 hex> <random value: 64 hex>\n"
//   proof     "AUTH <64 hex>\n"     (the connecting end's, then the listening end's)
//   refusal   "NO key\n"            (the listening end's answer to a proof that fails)
//   frame     2 bytes, the sealed length, big-endian; then the sealed frame, whose check
//             covers those two bytes as well
// Keys: session = BLAKE2b(station key; "DAK station link 2\n" listener id "\n" connector id
// "\n" listener's value, connector's value); from it, subkeys 1..6 in context "DAKLINK2":
// the connector's proof, the listener's proof, the key and stream header of frames from the
// connector, the key and stream header of frames from the listener.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LinkCrypto.h"

namespace dak {

enum class LinkRole : uint8_t { Listener, Connector };

// Why the codec closed a connection.
enum class LinkFailure : uint8_t {
    None,
    NotALink,     // the bytes are no station link's greeting or proof
    SameRole,     // the other end has this end's role: both listen, or both connect
    OwnIdentity,  // the other end has this position's own identity
    Echo,         // this end's own random value came back
    WrongKey,     // the other end's proof does not check: it does not hold LINKKEY
    KeyRefused,   // the other end refused this end's proof
    BadFrame,     // a frame failed its check: forged, altered, repeated, reordered or dropped
};

constexpr size_t LinkNonceSize = 32;
using LinkNonce = std::array<uint8_t, LinkNonceSize>;
constexpr size_t LinkIdSize = 16;        // hex digits of a position's identity
constexpr size_t LinkFrameLimit = 8192;  // plaintext bytes of one frame
constexpr size_t LinkGreetingLimit = 160;

class StationLinkCodec {
  public:
    // ownId: LinkIdSize lower-case hex digits naming this position; nonce: fresh random bytes.
    StationLinkCodec(LinkRole role, const LinkKey& stationKey, std::string ownId,
                     const LinkNonce& nonce);

    // What to send as soon as the connection is open.
    std::string Greeting() const;
    // Received bytes. The plaintext of every frame that checks goes to frames, in order; what
    // the greeting must answer goes to out. False once the connection must close (Failure()
    // says why); the frames that checked before the failure are real and stay in frames.
    bool Feed(const uint8_t* data, size_t size, std::vector<std::string>& frames, std::string& out);
    // A frame of at most LinkFrameLimit bytes sealed for the other end; empty before Ready()
    // or for a frame over the limit.
    std::string Seal(std::string_view frame);

    bool Ready() const { return state_ == State::Ready; }
    bool Failed() const { return state_ == State::Failed; }
    const std::string& PeerId() const { return peerId_; }
    LinkRole Role() const { return role_; }
    LinkFailure Failure() const { return failure_; }

    // LinkIdSize lower-case hex digits.
    static bool ValidId(std::string_view id);

  private:
    enum class State : uint8_t { Greeting, Proof, Ready, Failed };
    void Line(std::string_view line, std::string& out);
    void Hello(std::string_view line, std::string& out);
    void Proof(std::string_view line, std::string& out);
    void Frames(std::vector<std::string>& frames);
    void Fail(LinkFailure why);
    std::string ProofLine(bool listener) const;

    LinkRole role_;
    LinkKey stationKey_;
    std::string ownId_, peerId_;
    LinkNonce ownNonce_, peerNonce_{};
    LinkKey session_{};
    FrameStream sending_, receiving_;
    std::string line_;      // the greeting's line being received
    std::string incoming_;  // sealed bytes not yet a whole frame
    State state_ = State::Greeting;
    LinkFailure failure_ = LinkFailure::None;
};

}  // namespace dak
