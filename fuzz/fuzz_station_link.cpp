// Arbitrary bytes on the station link. From a stranger, before the greeting: no end ever
// joins, no frame comes out, and nothing goes back but a connector's own proof or the
// listener's refusal. On a joined connection: no frame comes out but the other end's own, in
// its order; and a real stream of sealed frames that the input edits (bytes changed, cut out
// or put in) gives exactly the real frames before the first edit, whole or in pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/LinkCrypto.h"
#include "platform/StationLinkCodec.h"

using dak::fuzz::Check;

namespace {
const std::string IdL = "0123456789abcdef", IdC = "fedcba9876543210";

dak::LinkNonce Nonce(uint8_t seed) {
    dak::LinkNonce n{};
    for (size_t i = 0; i < n.size(); ++i) n[i] = static_cast<uint8_t>(seed + i * 13);
    return n;
}

const dak::LinkKey& Key() {
    static const dak::LinkKey key = [] {
        dak::LinkKey k{};
        Check(dak::HashLinkKey("the shack key", k));
        return k;
    }();
    return key;
}

bool Feed(dak::StationLinkCodec& c, std::string_view bytes, std::vector<std::string>& frames,
          std::string& out) {
    return c.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), frames, out);
}

bool IsProofLine(std::string_view line) {
    if (line.size() != 5 + 64 + 1 || line.substr(0, 5) != "AUTH " || line.back() != '\n')
        return false;
    for (char c : line.substr(5, 64)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void Join(dak::StationLinkCodec& listener, dak::StationLinkCodec& connector) {
    std::vector<std::string> none;
    std::string toC = listener.Greeting(), toL = connector.Greeting();
    for (int round = 0; round < 4; ++round) {
        std::string outL, outC;
        Feed(listener, toL, none, outL);
        Feed(connector, toC, none, outC);
        toC = outL;
        toL = outC;
    }
    Check(listener.Ready() && connector.Ready() && none.empty());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // A stranger, to either end.
    for (auto role : {dak::LinkRole::Listener, dak::LinkRole::Connector}) {
        dak::StationLinkCodec c(role, Key(), role == dak::LinkRole::Listener ? IdL : IdC, Nonce(1));
        std::vector<std::string> frames;
        std::string out;
        bool ok = Feed(c, input, frames, out);
        Check(!c.Ready());
        Check(frames.empty());
        Check(ok != c.Failed());
        Check(ok == (c.Failure() == dak::LinkFailure::None));
        if (role == dak::LinkRole::Connector && IsProofLine(out.substr(0, 70))) out.erase(0, 70);
        Check(out.empty() || (role == dak::LinkRole::Listener && out == "NO key\n"));
    }

    // A real stream of five frames from the connector.
    dak::StationLinkCodec listener(dak::LinkRole::Listener, Key(), IdL, Nonce(1));
    dak::StationLinkCodec connector(dak::LinkRole::Connector, Key(), IdC, Nonce(77));
    Join(listener, connector);
    std::vector<std::string> real;
    std::string wire;
    for (int i = 0; i < 5; ++i) {
        real.push_back(std::string(static_cast<size_t>(i * 7), static_cast<char>('a' + i)));
        wire += connector.Seal(real.back());
    }

    // Arbitrary bytes on the joined connection: the only frames that can come out are the
    // connector's own, in its order (the input may hold a copy of them), never another.
    {
        dak::StationLinkCodec l = listener;
        std::vector<std::string> frames;
        std::string out;
        Feed(l, input, frames, out);
        Check(out.empty() && frames.size() <= real.size());
        for (size_t i = 0; i < frames.size(); ++i) Check(frames[i] == real[i]);
    }

    // The real stream, edited as the input says: each edit is three bytes (what, where, a
    // value) applied to the sealed stream.
    const std::string original = wire;
    for (size_t at = 0; at + 3 <= size && !wire.empty(); at += 3) {
        size_t where = data[at + 1] * wire.size() / 256;
        switch (data[at] % 3) {
            case 0:
                wire[where] = static_cast<char>(wire[where] ^ (data[at + 2] | 1));
                break;
            case 1:
                wire.erase(where, 1 + data[at + 2] % 8);
                break;
            default:
                wire.insert(where, 1, static_cast<char>(data[at + 2]));
                break;
        }
    }
    size_t same = 0;
    while (same < wire.size() && same < original.size() && wire[same] == original[same]) ++same;
    // The real frames that lie wholly before the first changed byte.
    size_t before = 0, end = 0;
    for (const auto& f : real) {
        end += 2 + f.size() + dak::SealOverhead;
        if (end > same) break;
        ++before;
    }
    dak::StationLinkCodec whole = listener, pieces = listener;
    std::vector<std::string> wholeFrames, pieceFrames;
    std::string out;
    Feed(whole, wire, wholeFrames, out);
    size_t cut = size > 0 ? data[0] % (wire.size() + 1) : 0;
    if (Feed(pieces, std::string_view(wire).substr(0, cut), pieceFrames, out))
        Feed(pieces, std::string_view(wire).substr(cut), pieceFrames, out);
    Check(out.empty());
    Check(wholeFrames == pieceFrames);
    Check(whole.Failure() == pieces.Failure());
    Check(wholeFrames.size() >= before);
    for (size_t i = 0; i < wholeFrames.size(); ++i) {
        Check(i < real.size() && wholeFrames[i] == real[i]);
    }
    if (wire == original) Check(wholeFrames == real && !whole.Failed());
    return 0;
}
