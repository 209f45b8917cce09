// The handshake: each side greets with a fresh nonce; the connecting side answers first with
// HMAC-SHA-256(LINKKEY, its role, both nonces, its id), the listening side checks it and
// only then gives its own answer, which the connecting side checks. The role is inside the
// answer, so an answer taken from one connection never passes on another, and each nonce is
// used once.
#include "platform/StationLinkCodec.h"

#include "platform/Sha256.h"

namespace dak {

namespace {
constexpr std::string_view GreetingWord = "DAKLINK 1 ";
constexpr std::string_view AnswerWord = "AUTH ";
constexpr std::string_view RefusalWord = "NO ";
// Three backslashes in memory, each escaped here; Frame drops a link line whose text does not
// start with them.
constexpr std::string_view LinkMark = "\\\\\\";
constexpr size_t IdSize = 16;

std::string Hex(const uint8_t* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Capitals are refused, so an id or nonce has one spelling and can be compared as text.
bool IsHex(std::string_view text, size_t size) {
    if (text.size() != size) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Right only for digits IsHex has passed: '7' gives 7 and 'b' gives 11.
int HexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// 64 hex digits (checked by the caller) as the digest they spell.
Sha256Digest DigestOf(std::string_view hex) {
    Sha256Digest d{};
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<uint8_t>(HexValue(hex[2 * i]) << 4 | HexValue(hex[2 * i + 1]));
    return d;
}

}  // namespace

StationLinkCodec::StationLinkCodec(LinkRole role, std::string key, std::string ownId,
                                   const LinkNonce& nonce)
    : role_(role),
      key_(std::move(key)),
      ownId_(std::move(ownId)),
      ownNonce_(Hex(nonce.data(), nonce.size())) {}

std::string StationLinkCodec::Greeting() const {
    return std::string(GreetingWord) + ownNonce_ + "\n";
}

bool StationLinkCodec::ValidId(std::string_view id) { return IsHex(id, IdSize); }

// A byte above 0x7F is refused whether char is signed (it is negative, so below 0x20) or unsigned
// (above 0x7E).
bool StationLinkCodec::PrintableText(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// Eighteen nines still fit in 64 bits. On a bad digit value is left partly built, so use it only
// after true.
bool StationLinkCodec::ReadNumber(std::string_view text, uint64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// "A 12" gives "A" and leaves "12"; with no blank the whole text is the word and nothing is left.
// Two blanks in a row give an empty word, which the callers' checks then refuse.
std::string_view StationLinkCodec::TakeWord(std::string_view& text) {
    size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return word;
}

// Joins the fields unchecked: a line feed inside text would split the frame in two, and a receiver
// skips a line of more than 511 bytes before its line feed.
std::string StationLinkCodec::EncodeLine(uint64_t seq, std::string_view origin,
                                         std::string_view text) {
    return "L " + std::to_string(seq) + " " + std::string(origin) + " " + std::string(text) + "\n";
}
std::string StationLinkCodec::EncodeAck(uint64_t seq) { return "A " + std::to_string(seq) + "\n"; }
std::string StationLinkCodec::EncodeReply(std::string_view text) {
    return "R " + std::string(text) + "\n";
}

// Builds the answer for either role, so one method serves both to prove this side and to check the
// peer. It needs peerNonce_, so it is called only once the greeting has been taken.
std::string StationLinkCodec::AnswerOf(LinkRole role, std::string_view id) const {
    bool mine = role == role_;
    // The challenge is the nonce of the side that checks, the response that of the side that
    // proves. With connector nonce X and listener nonce Y, both ends hash Y then X for the
    // connector's answer, and X then Y for the listener's.
    const std::string& challenge = mine ? peerNonce_ : ownNonce_;
    const std::string& response = mine ? ownNonce_ : peerNonce_;
    std::string message =
        role == LinkRole::Connector ? "dak link connector\n" : "dak link listener\n";
    message += challenge + "\n" + response + "\n" + std::string(id);
    Sha256Digest mac = HmacSha256(key_, message);
    return Hex(mac.data(), mac.size());
}

// Failed is final: Feed takes no further bytes and keeps returning false. With tellPeer the peer
// gets "NO key", which its own Line reports as a refusal.
void StationLinkCodec::Fail(std::string why, std::string& out, bool tellPeer) {
    if (tellPeer) out += std::string(RefusalWord) + "key\n";
    failure_ = std::move(why);
    state_ = State::Failed;
}

// Bytes may be cut anywhere: an unfinished line stays in partial_ until a later call brings its
// line feed.
bool StationLinkCodec::Feed(const uint8_t* data, size_t size, std::vector<LinkFrame>& frames,
                            std::string& out) {
    for (size_t i = 0; i < size && state_ != State::Failed; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\n') {
            // The line feed of an overlong line only ends the skipping; its text is already gone.
            if (!discarding_) {
                if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
                // Line gets a view into partial_, so whatever it keeps must be copied before the
                // clear below.
                Line(partial_, frames, out);
            }
            partial_.clear();
            discarding_ = false;
            continue;
        }
        if (discarding_) continue;
        // The line feed counts towards the limit: 511 bytes are kept, and a 512th that is not a
        // line feed makes the line too long.
        if (partial_.size() + 1 >= LinkFrameLimit) {
            // Before the handshake nothing this long is ours; after it, the line is ignored.
            if (state_ != State::Ready) {
                Fail(
                    "not a station link (a line over " + std::to_string(LinkFrameLimit) + " bytes)",
                    out, false);
                break;
            }
            partial_.clear();
            discarding_ = true;
            continue;
        }
        partial_ += c;
    }
    return state_ != State::Failed;
}

void StationLinkCodec::Line(std::string_view line, std::vector<LinkFrame>& frames,
                            std::string& out) {
    if (state_ == State::Ready) {
        Frame(line, frames);
        return;
    }
    // Tested ahead of the state, since a refusal can arrive where a greeting or an answer is
    // expected.
    if (line.substr(0, RefusalWord.size()) == RefusalWord) {
        Fail("refused by the other position: wrong LINKKEY", out, false);
        return;
    }
    if (state_ == State::Greeting) {
        if (line.substr(0, GreetingWord.size()) != GreetingWord ||
            !IsHex(line.substr(GreetingWord.size()), LinkNonceSize * 2)) {
            Fail("not a station link", out, false);
            return;
        }
        peerNonce_ = std::string(line.substr(GreetingWord.size()));
        // A peer that merely echoes our greeting stops here, before any answer is computed from
        // two equal nonces.
        if (peerNonce_ == ownNonce_) {
            Fail("its challenge repeats ours", out, false);
            return;
        }
        state_ = State::Answer;
        // Only the connector speaks now; the listener stays silent until it has checked this
        // answer.
        if (role_ == LinkRole::Connector)
            out += std::string(AnswerWord) + AnswerOf(role_, ownId_) + " " + ownId_ + "\n";
        return;
    }
    // State::Answer: the peer's proof.
    std::string_view rest = line;
    // TakeWord drops the blank, so the word is compared without AnswerWord's trailing one.
    if (TakeWord(rest) != AnswerWord.substr(0, AnswerWord.size() - 1)) {
        Fail("not a station link", out, false);
        return;
    }
    std::string_view mac = TakeWord(rest);
    // The id is everything after the second blank, so extra words make it longer than 16 and
    // ValidId refuses it.
    std::string_view id = rest;
    if (!IsHex(mac, 64) || !ValidId(id)) {
        Fail("not a station link", out, false);
        return;
    }
    LinkRole peerRole = role_ == LinkRole::Listener ? LinkRole::Connector : LinkRole::Listener;
    // The expected answer is made for the peer's role and the id it claims, so our own answer sent
    // back, or a changed id, does not match.
    if (!SameDigest(DigestOf(AnswerOf(peerRole, id)), DigestOf(mac))) {
        Fail("wrong LINKKEY", out, true);
        return;
    }
    // Compared only after the proof, so the id is known to come from a holder of the key; a
    // position connected to its own listener ends here.
    if (id == ownId_) {
        Fail("it is this position itself", out, false);
        return;
    }
    peerId_ = std::string(id);
    // The listener proves itself last. The connector sends nothing more, as its answer went out
    // with the greeting's reply.
    if (role_ == LinkRole::Listener)
        out += std::string(AnswerWord) + AnswerOf(role_, ownId_) + " " + ownId_ + "\n";
    state_ = State::Ready;
}

void StationLinkCodec::Frame(std::string_view line, std::vector<LinkFrame>& frames) {
    // Anything that is not one of the three frames, or carries a byte a screen would take
    // as a control, is not a link message: ignored.
    if (!PrintableText(line)) return;
    std::string_view rest = line;
    std::string_view kind = TakeWord(rest);
    LinkFrame f;
    if (kind == "L") {
        std::string_view seq = TakeWord(rest);
        std::string_view origin = TakeWord(rest);
        // A malformed frame is dropped whole and the connection stays open; f is local, so a
        // half-filled one never reaches frames.
        if (!ReadNumber(seq, f.Seq) || !ValidId(origin) || rest.substr(0, 3) != LinkMark) return;
        f.Type = LinkFrame::Kind::Line;
        f.Origin = std::string(origin);
        f.Text = std::string(rest);
    } else if (kind == "A") {
        if (!ReadNumber(rest, f.Seq)) return;
        f.Type = LinkFrame::Kind::Ack;
    } else if (kind == "R") {
        f.Type = LinkFrame::Kind::Reply;
        f.Text = std::string(rest);
    } else {
        return;
    }
    frames.push_back(std::move(f));
}

}  // namespace dak
