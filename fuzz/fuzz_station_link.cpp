// Arbitrary bytes as what another computer sends on the station link. Before the
// handshake: no frame comes out, nothing but the refusal goes back, and the bytes never
// make a position join. After a real handshake: every frame is well formed and printable,
// there are never more frames than lines, and cutting the bytes anywhere changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/StationLinkCodec.h"

using dak::fuzz::Check;

namespace {
const std::string IdL = "0123456789abcdef", IdC = "fedcba9876543210";

dak::LinkNonce Nonce(uint8_t seed) {
    dak::LinkNonce n{};
    for (size_t i = 0; i < n.size(); ++i) n[i] = static_cast<uint8_t>(seed + i * 13);
    return n;
}

bool Feed(dak::StationLinkCodec& c, const uint8_t* data, size_t size,
          std::vector<dak::LinkFrame>& frames, std::string& out) {
    return c.Feed(data, size, frames, out);
}

void CheckFrames(const std::vector<dak::LinkFrame>& frames) {
    for (const auto& f : frames) {
        Check(dak::StationLinkCodec::PrintableText(f.Text));
        Check(f.Text.size() < dak::LinkFrameLimit);
        if (f.Type == dak::LinkFrame::Kind::Line) {
            Check(f.Text.compare(0, 3, "\\\\\\") == 0);
            Check(dak::StationLinkCodec::ValidId(f.Origin));
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t lines = 0;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';

    // A stranger: it never joins, and nothing of ours but a refusal goes back.
    for (auto role : {dak::LinkRole::Listener, dak::LinkRole::Connector}) {
        dak::StationLinkCodec c(role, "the shack key", IdL, Nonce(1));
        std::vector<dak::LinkFrame> frames;
        std::string out;
        bool ok = Feed(c, data, size, frames, out);
        Check(!c.Ready());
        Check(frames.empty());
        Check(ok != c.Failed());
        // A connector answers a greeting with its proof, once; either side may refuse after.
        const size_t answer = 5 + 64 + 1 + 16 + 1;
        if (role == dak::LinkRole::Connector && out.compare(0, 5, "AUTH ") == 0) {
            Check(out.size() >= answer && out[answer - 1] == '\n');
            out.erase(0, answer);
        }
        Check(out.empty() || out == "NO key\n");
        Check(out.find("the shack key") == std::string::npos);
    }

    // A position that has joined: the same bytes whole and in two pieces.
    dak::StationLinkCodec listener(dak::LinkRole::Listener, "k", IdL, Nonce(1));
    dak::StationLinkCodec connector(dak::LinkRole::Connector, "k", IdC, Nonce(77));
    std::vector<dak::LinkFrame> none;
    std::string toC = listener.Greeting(), toL = connector.Greeting();
    for (int round = 0; round < 4; ++round) {
        std::string outL, outC;
        listener.Feed(reinterpret_cast<const uint8_t*>(toL.data()), toL.size(), none, outL);
        connector.Feed(reinterpret_cast<const uint8_t*>(toC.data()), toC.size(), none, outC);
        toC = outL;
        toL = outC;
    }
    Check(listener.Ready() && connector.Ready());
    dak::StationLinkCodec split = listener;
    std::vector<dak::LinkFrame> whole, pieces;
    std::string out;
    Check(Feed(listener, data, size, whole, out));
    size_t cut = size > 0 ? data[0] % (size + 1) : 0;
    Check(Feed(split, data, cut, pieces, out));
    Check(Feed(split, data + cut, size - cut, pieces, out));
    Check(out.empty());
    Check(whole.size() <= lines);
    CheckFrames(whole);
    Check(whole.size() == pieces.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        Check(whole[i].Type == pieces[i].Type && whole[i].Seq == pieces[i].Seq &&
              whole[i].Origin == pieces[i].Origin && whole[i].Text == pieces[i].Text);
    }
    return 0;
}
