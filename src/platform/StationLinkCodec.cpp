// The greeting and the sealed frames of one connection. The listening end gives its proof
// only to a connector that has proved itself, so a stranger who connects learns nothing it
// could test guesses of LINKKEY against; both proofs and both streams depend on both random
// values and both identities, so nothing recorded on one connection passes on another.
#include "platform/StationLinkCodec.h"

namespace dak {

namespace {
constexpr std::string_view GreetingWord = "DAKLINK 2 ";
constexpr std::string_view ListenWord = "listen", ConnectWord = "connect";
constexpr std::string_view ProofWord = "AUTH ";
constexpr std::string_view RefusalLine = "NO key";
constexpr std::string_view SessionContext = "DAK station link 2\n";
constexpr std::string_view SubkeyContext = "DAKLINK2";
enum Subkey : uint64_t {
    ConnectorProof = 1,
    ListenerProof,
    ConnectorFrames,
    ConnectorHeader,
    ListenerFrames,
    ListenerHeader
};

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

// Hex digits (checked by the caller) into the bytes they spell.
void FromHex(std::string_view hex, uint8_t* out) {
    for (size_t i = 0; i < hex.size() / 2; ++i)
        out[i] = static_cast<uint8_t>(HexValue(hex[2 * i]) << 4 | HexValue(hex[2 * i + 1]));
}

std::string_view TakeWord(std::string_view& text) {
    size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return word;
}

StreamHeader HeaderOf(const LinkKey& subkey) {
    StreamHeader h{};
    for (size_t i = 0; i < h.size(); ++i) h[i] = subkey[i];
    return h;
}

std::string LengthBytes(size_t n) {
    return {static_cast<char>(n >> 8 & 0xFF), static_cast<char>(n & 0xFF)};
}
}  // namespace

StationLinkCodec::StationLinkCodec(LinkRole role, const LinkKey& stationKey, std::string ownId,
                                   const LinkNonce& nonce)
    : role_(role), stationKey_(stationKey), ownId_(std::move(ownId)), ownNonce_(nonce) {}

bool StationLinkCodec::ValidId(std::string_view id) { return IsHex(id, LinkIdSize); }

std::string StationLinkCodec::Greeting() const {
    return std::string(GreetingWord) +
           std::string(role_ == LinkRole::Listener ? ListenWord : ConnectWord) + " " + ownId_ +
           " " + Hex(ownNonce_.data(), ownNonce_.size()) + "\n";
}

void StationLinkCodec::Fail(LinkFailure why) {
    failure_ = why;
    state_ = State::Failed;
    line_.clear();
    incoming_.clear();
}

std::string StationLinkCodec::ProofLine(bool listener) const {
    LinkKey proof =
        DeriveSubkey(session_, listener ? ListenerProof : ConnectorProof, SubkeyContext);
    return std::string(ProofWord) + Hex(proof.data(), proof.size()) + "\n";
}

bool StationLinkCodec::Feed(const uint8_t* data, size_t size, std::vector<std::string>& frames,
                            std::string& out) {
    size_t i = 0;
    while (i < size && (state_ == State::Greeting || state_ == State::Proof)) {
        char c = static_cast<char>(data[i++]);
        if (c != '\n') {
            // Nothing this long is a greeting or a proof.
            if (line_.size() + 1 >= LinkGreetingLimit) Fail(LinkFailure::NotALink);
            line_ += c;
            continue;
        }
        std::string line = std::move(line_);
        line_.clear();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Line(line, out);
    }
    if (state_ == State::Ready && i < size) {
        incoming_.append(reinterpret_cast<const char*>(data + i), size - i);
        Frames(frames);
    }
    return state_ != State::Failed;
}

void StationLinkCodec::Line(std::string_view line, std::string& out) {
    if (line == RefusalLine) {
        Fail(LinkFailure::KeyRefused);
    } else if (state_ == State::Greeting) {
        Hello(line, out);
    } else {
        Proof(line, out);
    }
}

void StationLinkCodec::Hello(std::string_view line, std::string& out) {
    if (line.substr(0, GreetingWord.size()) != GreetingWord) {
        Fail(LinkFailure::NotALink);
        return;
    }
    std::string_view rest = line.substr(GreetingWord.size());
    std::string_view role = TakeWord(rest);
    std::string_view id = TakeWord(rest);
    std::string_view nonce = rest;
    if ((role != ListenWord && role != ConnectWord) || !ValidId(id) ||
        !IsHex(nonce, 2 * LinkNonceSize)) {
        Fail(LinkFailure::NotALink);
        return;
    }
    FromHex(nonce, peerNonce_.data());
    if ((role == ListenWord) == (role_ == LinkRole::Listener)) {
        Fail(LinkFailure::SameRole);
        return;
    }
    if (peerNonce_ == ownNonce_) {
        Fail(LinkFailure::Echo);
        return;
    }
    if (id == ownId_) {
        Fail(LinkFailure::OwnIdentity);
        return;
    }
    peerId_ = std::string(id);
    bool listener = role_ == LinkRole::Listener;
    const LinkNonce& listenerNonce = listener ? ownNonce_ : peerNonce_;
    const LinkNonce& connectorNonce = listener ? peerNonce_ : ownNonce_;
    std::string message(SessionContext);
    message += (listener ? ownId_ : peerId_) + "\n" + (listener ? peerId_ : ownId_) + "\n";
    message.append(reinterpret_cast<const char*>(listenerNonce.data()), listenerNonce.size());
    message.append(reinterpret_cast<const char*>(connectorNonce.data()), connectorNonce.size());
    session_ = KeyedHash(stationKey_, message);
    LinkKey fromListener = DeriveSubkey(session_, ListenerFrames, SubkeyContext);
    LinkKey fromConnector = DeriveSubkey(session_, ConnectorFrames, SubkeyContext);
    StreamHeader listenerHeader = HeaderOf(DeriveSubkey(session_, ListenerHeader, SubkeyContext));
    StreamHeader connectorHeader = HeaderOf(DeriveSubkey(session_, ConnectorHeader, SubkeyContext));
    sending_.Start(listener ? fromListener : fromConnector,
                   listener ? listenerHeader : connectorHeader);
    receiving_.Start(listener ? fromConnector : fromListener,
                     listener ? connectorHeader : listenerHeader);
    state_ = State::Proof;
    if (!listener) out += ProofLine(false);
}

void StationLinkCodec::Proof(std::string_view line, std::string& out) {
    std::string_view rest = line;
    if (rest.substr(0, ProofWord.size()) != ProofWord ||
        !IsHex(rest.substr(ProofWord.size()), 2 * LinkKeySize)) {
        Fail(LinkFailure::NotALink);
        return;
    }
    LinkKey given{};
    FromHex(rest.substr(ProofWord.size()), given.data());
    bool listener = role_ == LinkRole::Listener;
    // The other end's proof: the connector's when this end listens.
    LinkKey wanted =
        DeriveSubkey(session_, listener ? ConnectorProof : ListenerProof, SubkeyContext);
    if (!SameKey(given, wanted)) {
        // Only the listening end says so: a connector that fails goes quietly.
        if (listener) out += std::string(RefusalLine) + "\n";
        Fail(LinkFailure::WrongKey);
        return;
    }
    if (listener) out += ProofLine(true);
    state_ = State::Ready;
}

void StationLinkCodec::Frames(std::vector<std::string>& frames) {
    size_t at = 0;
    std::string plain;
    while (incoming_.size() - at >= 2) {
        const auto* p = reinterpret_cast<const uint8_t*>(incoming_.data() + at);
        size_t n = static_cast<size_t>(p[0]) << 8 | p[1];
        if (n < SealOverhead || n > LinkFrameLimit + SealOverhead) {
            Fail(LinkFailure::BadFrame);
            return;
        }
        if (incoming_.size() - at < 2 + n) break;
        if (!receiving_.Open(p + 2, n, std::string_view(incoming_.data() + at, 2), plain)) {
            Fail(LinkFailure::BadFrame);
            return;
        }
        frames.push_back(std::move(plain));
        at += 2 + n;
    }
    incoming_.erase(0, at);
}

std::string StationLinkCodec::Seal(std::string_view frame) {
    if (state_ != State::Ready || frame.size() > LinkFrameLimit) return {};
    std::string length = LengthBytes(frame.size() + SealOverhead);
    return length + sending_.Seal(frame, length);
}

}  // namespace dak
