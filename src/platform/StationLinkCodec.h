// The station link's bytes on a TCP connection between two logging positions: a greeting
// with a random challenge, the answer that proves each side holds LINKKEY, then one frame a
// line (a numbered link line, its acknowledgement, a reply). Bytes in, frames out; it
// touches no socket, so the tests and the fuzz target drive it directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dak {

enum class LinkRole : uint8_t { Listener, Connector };

struct LinkFrame {
    enum class Kind : uint8_t { Line, Ack, Reply };
    Kind Type = Kind::Line;
    uint64_t Seq = 0;    // Line: the sender's number for it; Ack: every line up to it taken
    std::string Origin;  // Line: the position the line was first logged at
    std::string Text;    // Line: the link line ("\\\!SQ,..."); Reply: the reply's words
};

constexpr size_t LinkNonceSize = 16;
constexpr size_t LinkFrameLimit = 512;  // bytes of one line, its end included
using LinkNonce = std::array<uint8_t, LinkNonceSize>;

class StationLinkCodec {
  public:
    // ownId: 16 lower-case hex digits naming this position; nonce: fresh random bytes.
    StationLinkCodec(LinkRole role, std::string key, std::string ownId, const LinkNonce& nonce);

    // What to send as soon as the connection is open.
    std::string Greeting() const;
    // Received bytes. Frames after the handshake go to frames; the handshake's own answers
    // to out. False once the connection must be closed; Failure() then says why, and out
    // may hold a last word for the peer.
    bool Feed(const uint8_t* data, size_t size, std::vector<LinkFrame>& frames, std::string& out);
    bool Ready() const { return state_ == State::Ready; }
    bool Failed() const { return state_ == State::Failed; }
    const std::string& PeerId() const { return peerId_; }
    const std::string& Failure() const { return failure_; }

    static std::string EncodeLine(uint64_t seq, std::string_view origin, std::string_view text);
    static std::string EncodeAck(uint64_t seq);
    static std::string EncodeReply(std::string_view text);
    // 16 lower-case hex digits.
    static bool ValidId(std::string_view id);
    // Printable ASCII only, so nothing from the link can reach the terminal raw.
    static bool PrintableText(std::string_view text);
    // A decimal number of 1..18 digits, so it never overflows.
    static bool ReadNumber(std::string_view text, uint64_t& value);
    // The first blank-separated word of text; text keeps what follows the blank.
    static std::string_view TakeWord(std::string_view& text);

  private:
    enum class State : uint8_t { Greeting, Answer, Ready, Failed };
    void Line(std::string_view line, std::vector<LinkFrame>& frames, std::string& out);
    void Frame(std::string_view line, std::vector<LinkFrame>& frames);
    std::string AnswerOf(LinkRole role, std::string_view id) const;
    void Fail(std::string why, std::string& out, bool tellPeer);

    LinkRole role_;
    std::string key_, ownId_, ownNonce_, peerNonce_, peerId_, failure_;
    std::string partial_;
    bool discarding_ = false;  // the rest of an overlong line is being skipped
    State state_ = State::Greeting;
};

}  // namespace dak
