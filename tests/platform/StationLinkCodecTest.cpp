// The station link's greeting and sealed frames, driven from both ends: fixed keys, random
// values and identities give fixed greetings, proofs and first frames (and those follow the
// construction the codec's header documents); a proof with any one byte changed is refused;
// every greeting that is not a real position's closes with its own reason; and an attacker
// on the wire gets nothing forged taken and leaves the real frames before it intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/LinkCrypto.h"
#include "platform/StationLinkCodec.h"

namespace dak {
namespace {

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}
std::string Hex(const LinkKey& k) {
    return Hex(std::string_view(reinterpret_cast<const char*>(k.data()), k.size()));
}

// The station key of "shack key", hashed once for the whole program.
const LinkKey& ShackKey() {
    static const LinkKey key = [] {
        LinkKey k{};
        EXPECT_TRUE(HashLinkKey("shack key", k));
        return k;
    }();
    return key;
}
const LinkKey& OtherKey() {
    static const LinkKey key = [] {
        LinkKey k{};
        EXPECT_TRUE(HashLinkKey("guessed key", k));
        return k;
    }();
    return key;
}

LinkNonce NonceOf(uint8_t seed) {
    LinkNonce n{};
    for (size_t i = 0; i < n.size(); ++i) n[i] = static_cast<uint8_t>(seed * 31 + i * 7);
    return n;
}

const std::string IdL = "0123456789abcdef", IdC = "fedcba9876543210";

bool Feed(StationLinkCodec& c, std::string_view bytes, std::vector<std::string>& frames,
          std::string& out) {
    return c.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), frames, out);
}

// Two ends of one connection, the greeting shuttled until both are quiet, every byte sent
// either way recorded.
struct Pair {
    StationLinkCodec Listener, Connector;
    std::vector<std::string> AtListener, AtConnector;
    std::string ToListener, ToConnector;  // every byte each was sent
    bool ListenerOk = true, ConnectorOk = true;

    Pair(const LinkKey& keyL, const LinkKey& keyC, uint8_t seed = 1)
        : Listener(LinkRole::Listener, keyL, IdL, NonceOf(seed)),
          Connector(LinkRole::Connector, keyC, IdC, NonceOf(seed + 100)) {
        std::string toC = Listener.Greeting(), toL = Connector.Greeting();
        for (int round = 0; round < 10 && (!toC.empty() || !toL.empty()); ++round) {
            ToConnector += toC;
            ToListener += toL;
            std::string outL, outC;
            if (ListenerOk) ListenerOk = Feed(Listener, toL, AtListener, outL);
            if (ConnectorOk) ConnectorOk = Feed(Connector, toC, AtConnector, outC);
            toC = outL;
            toL = outC;
        }
    }
};

TEST(StationLinkCodecTest, KnownAnswersFollowTheDocumentedConstruction) {
    // The station key: Argon2id of LINKKEY with the fixed parameters and salt.
    EXPECT_EQ(Hex(ShackKey()), "61229d9a7331667596ddcace918581c42bf33713ee60a9de299a6e698e2dd1d7");
    Pair p(ShackKey(), ShackKey());
    ASSERT_TRUE(p.Listener.Ready());
    ASSERT_TRUE(p.Connector.Ready());
    EXPECT_EQ(p.Listener.PeerId(), IdC);
    EXPECT_EQ(p.Connector.PeerId(), IdL);
    const std::string greetingL = p.Listener.Greeting(), greetingC = p.Connector.Greeting();
    EXPECT_EQ(greetingL, "DAKLINK 2 listen " + IdL + " " +
                             Hex(std::string_view(reinterpret_cast<const char*>(NonceOf(1).data()),
                                                  LinkNonceSize)) +
                             "\n");
    EXPECT_EQ(greetingC.substr(0, 18), "DAKLINK 2 connect ");

    // The proofs as the header documents them, computed here from the primitives.
    std::string message = "DAK station link 2\n" + IdL + "\n" + IdC + "\n";
    LinkNonce nl = NonceOf(1), nc = NonceOf(101);
    message.append(reinterpret_cast<const char*>(nl.data()), nl.size());
    message.append(reinterpret_cast<const char*>(nc.data()), nc.size());
    LinkKey session = KeyedHash(ShackKey(), message);
    std::string proofC = "AUTH " + Hex(DeriveSubkey(session, 1, "DAKLINK2")) + "\n";
    std::string proofL = "AUTH " + Hex(DeriveSubkey(session, 2, "DAKLINK2")) + "\n";
    EXPECT_EQ(p.ToListener, greetingC + proofC);
    EXPECT_EQ(p.ToConnector, greetingL + proofL);
    EXPECT_EQ(proofC, "AUTH 6df1f9bc319eee95fb2629d65b09a9bed81300f2d2f359f11ceb547fc79a146e\n");
    EXPECT_EQ(proofL, "AUTH 2e9939286e025bc545b6640f8e2d3a87e380ec85f33feed02c562ee12d594b3a\n");

    // The first frame each way: its length, then the frame sealed in its direction's stream.
    std::string fromC = p.Connector.Seal("first from the connector");
    std::string fromL = p.Listener.Seal("first from the listener");
    auto streamOf = [&](uint64_t key, uint64_t header) {
        FrameStream s;
        StreamHeader h{};
        LinkKey hk = DeriveSubkey(session, header, "DAKLINK2");
        std::copy_n(hk.begin(), h.size(), h.begin());
        s.Start(DeriveSubkey(session, key, "DAKLINK2"), h);
        return s;
    };
    FrameStream c = streamOf(3, 4), l = streamOf(5, 6);
    std::string lengthC = {0, static_cast<char>(24 + SealOverhead)};
    std::string lengthL = {0, static_cast<char>(23 + SealOverhead)};
    EXPECT_EQ(fromC, lengthC + c.Seal("first from the connector", lengthC));
    EXPECT_EQ(fromL, lengthL + l.Seal("first from the listener", lengthL));
    EXPECT_EQ(Hex(fromC),
              "0029ec0302f4496ed8ca9816c4cf82ff44a216d48a68d2b0043674c63a7729bdcf070b446343a8ff"
              "852bdb");
    EXPECT_EQ(Hex(fromL),
              "002800fa07102c3e2a8af805b9d0a46e1abc716d3235459b15b33997e1e7eff56d545f8d4c6629c0"
              "43cc");
    std::string out;
    ASSERT_TRUE(Feed(p.Listener, fromC, p.AtListener, out));
    ASSERT_TRUE(Feed(p.Connector, fromL, p.AtConnector, out));
    EXPECT_EQ(p.AtListener, std::vector<std::string>{"first from the connector"});
    EXPECT_EQ(p.AtConnector, std::vector<std::string>{"first from the listener"});
    EXPECT_TRUE(out.empty());
}

// A listener fed the connector's greeting and a proof; what it answered and how it ended.
struct ProofResult {
    bool Ok;
    LinkFailure Failure;
    std::string Out;
};
ProofResult ListenerTakes(const std::string& bytes) {
    StationLinkCodec listener(LinkRole::Listener, ShackKey(), IdL, NonceOf(1));
    std::vector<std::string> frames;
    std::string out;
    bool ok = Feed(listener, bytes, frames, out);
    EXPECT_TRUE(frames.empty());
    return {ok && listener.Ready(), listener.Failure(), out};
}

TEST(StationLinkCodecTest, AProofWithAnyOneByteChangedIsRefused) {
    Pair p(ShackKey(), ShackKey());
    ASSERT_TRUE(p.Listener.Ready());
    const std::string greetingC = p.Connector.Greeting();
    const std::string proof = p.ToListener.substr(greetingC.size());
    ASSERT_EQ(proof.size(), 5u + 64 + 1);
    ProofResult real = ListenerTakes(greetingC + proof);
    ASSERT_TRUE(real.Ok);
    ASSERT_EQ(real.Out.substr(0, 5), "AUTH ");
    // Every byte of the 32 the proof spells, changed in one bit, and in its other nibble.
    for (size_t byte = 0; byte < 32; ++byte) {
        for (size_t nibble = 0; nibble < 2; ++nibble) {
            std::string forged = proof;
            char& digit = forged[5 + 2 * byte + nibble];
            digit = digit == '0' ? '1' : '0';
            ProofResult r = ListenerTakes(greetingC + forged);
            EXPECT_FALSE(r.Ok) << "byte " << byte << " nibble " << nibble;
            EXPECT_EQ(r.Failure, LinkFailure::WrongKey) << "byte " << byte;
            // Refused, and the listener's own proof is never given to it.
            EXPECT_EQ(r.Out, "NO key\n") << "byte " << byte;
        }
    }
    // The listener's proof checked at the connector the same way: any byte changed fails,
    // and the connector then sends nothing more.
    const std::string greetingL = p.Listener.Greeting();
    const std::string proofL = p.ToConnector.substr(greetingL.size());
    for (size_t byte = 0; byte < 32; ++byte) {
        std::string forged = proofL;
        char& digit = forged[5 + 2 * byte];
        digit = digit == 'f' ? 'e' : 'f';
        StationLinkCodec connector(LinkRole::Connector, ShackKey(), IdC, NonceOf(101));
        std::vector<std::string> frames;
        std::string out;
        EXPECT_FALSE(Feed(connector, greetingL + forged, frames, out)) << "byte " << byte;
        EXPECT_EQ(connector.Failure(), LinkFailure::WrongKey);
        EXPECT_EQ(out, proof) << "the connector said more than its own proof";
        EXPECT_TRUE(connector.Seal("x").empty());
    }
}

TEST(StationLinkCodecTest, AWrongKeyIsRefusedOnBothSidesWithoutTheKeyCrossing) {
    Pair p(ShackKey(), OtherKey());
    EXPECT_FALSE(p.Listener.Ready());
    EXPECT_FALSE(p.Connector.Ready());
    EXPECT_EQ(p.Listener.Failure(), LinkFailure::WrongKey);
    EXPECT_EQ(p.Connector.Failure(), LinkFailure::KeyRefused);
    std::string wire = p.ToListener + p.ToConnector;
    for (const LinkKey* k : {&ShackKey(), &OtherKey()}) {
        std::string key(reinterpret_cast<const char*>(k->data()), k->size());
        EXPECT_EQ(wire.find(key), std::string::npos);
        EXPECT_EQ(wire.find(Hex(*k)), std::string::npos);
    }
    EXPECT_EQ(p.ToConnector.find("AUTH"), std::string::npos);
}

TEST(StationLinkCodecTest, EveryGreetingThatIsNotARealPositionsClosesWithItsReason) {
    const std::string nonce(64, 'a');
    StationLinkCodec self(LinkRole::Listener, ShackKey(), IdL, NonceOf(1));
    struct Case {
        const char* What;
        LinkRole Role;
        std::string Bytes;
        LinkFailure Why;
    } cases[] = {
        {"junk", LinkRole::Listener, "HELLO\n", LinkFailure::NotALink},
        {"the old greeting", LinkRole::Listener, "DAKLINK 1 " + std::string(32, 'a') + "\n",
         LinkFailure::NotALink},
        {"an overlong line", LinkRole::Listener, std::string(600, 'x'), LinkFailure::NotALink},
        {"an id too short", LinkRole::Listener, "DAKLINK 2 connect 0123 " + nonce + "\n",
         LinkFailure::NotALink},
        {"an upper-case id", LinkRole::Listener,
         "DAKLINK 2 connect FEDCBA9876543210 " + nonce + "\n", LinkFailure::NotALink},
        {"no role", LinkRole::Listener, "DAKLINK 2 " + IdC + " " + nonce + "\n",
         LinkFailure::NotALink},
        {"a frame before the greeting", LinkRole::Listener, std::string("\x00\x20", 2),
         LinkFailure::NotALink},
        {"a listener meets a listener", LinkRole::Listener,
         "DAKLINK 2 listen " + IdC + " " + nonce + "\n", LinkFailure::SameRole},
        {"a connector meets a connector", LinkRole::Connector,
         "DAKLINK 2 connect " + IdL + " " + nonce + "\n", LinkFailure::SameRole},
        {"its own identity", LinkRole::Listener,
         "DAKLINK 2 connect " + std::string(IdL) + " " + nonce + "\n", LinkFailure::OwnIdentity},
        {"its own value sent back", LinkRole::Listener,
         "DAKLINK 2 connect " + IdC + " " + self.Greeting().substr(34), LinkFailure::Echo},
        {"a proof that is not one", LinkRole::Listener,
         "DAKLINK 2 connect " + IdC + " " + nonce + "\nAUTH 12\n", LinkFailure::NotALink},
        {"a refusal", LinkRole::Connector, "NO key\n", LinkFailure::KeyRefused},
    };
    for (const auto& c : cases) {
        StationLinkCodec codec(c.Role, ShackKey(), c.Role == LinkRole::Listener ? IdL : IdC,
                               NonceOf(1));
        std::vector<std::string> frames;
        std::string out;
        bool ok = Feed(codec, c.Bytes + std::string("\n"), frames, out);
        EXPECT_FALSE(ok) << c.What;
        EXPECT_EQ(codec.Failure(), c.Why) << c.What;
        EXPECT_TRUE(frames.empty()) << c.What;
        EXPECT_EQ(out.find("AUTH"), std::string::npos) << c.What;
        // A failed codec takes nothing more, not even a real frame's bytes.
        EXPECT_FALSE(Feed(codec, "DAKLINK 2 connect " + IdC + " " + nonce + "\n", frames, out));
        EXPECT_TRUE(frames.empty()) << c.What;
    }
}

TEST(StationLinkCodecTest, AProofRecordedOnOneConnectionFailsOnAnother) {
    Pair first(ShackKey(), ShackKey(), 1);
    std::string proof = first.ToListener.substr(first.Connector.Greeting().size());
    // The same connector greeting, but the listener drew another value this time.
    StationLinkCodec listener(LinkRole::Listener, ShackKey(), IdL, NonceOf(9));
    std::vector<std::string> frames;
    std::string out;
    EXPECT_FALSE(Feed(listener, first.Connector.Greeting() + proof, frames, out));
    EXPECT_EQ(listener.Failure(), LinkFailure::WrongKey);
    // Nor does an identity that is not the one the proof was made for.
    std::string greeting = first.Connector.Greeting();
    greeting.replace(18, 16, "fedcba9876543211");
    ProofResult r = ListenerTakes(greeting + proof);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Failure, LinkFailure::WrongKey);
}

TEST(StationLinkCodecTest, FramesPassInOrderHoweverTheBytesArrive) {
    Pair p(ShackKey(), ShackKey());
    ASSERT_TRUE(p.Listener.Ready() && p.Connector.Ready());
    std::vector<std::string> sent = {"one", std::string(LinkFrameLimit, 'x'), "", "three"};
    std::string wire;
    for (const auto& f : sent) wire += p.Connector.Seal(f);
    EXPECT_TRUE(p.Connector.Seal(std::string(LinkFrameLimit + 1, 'x')).empty());
    std::string out;
    // A byte at a time, as a slow connection may hand them over.
    for (char c : wire) ASSERT_TRUE(Feed(p.Listener, std::string_view(&c, 1), p.AtListener, out));
    EXPECT_EQ(p.AtListener, sent);
    // The greeting's last line and the first frames in one piece: the frames still count.
    StationLinkCodec listener(LinkRole::Listener, ShackKey(), IdL, NonceOf(1));
    StationLinkCodec connector(LinkRole::Connector, ShackKey(), IdC, NonceOf(101));
    std::vector<std::string> atL, atC;
    std::string toL, toC;
    ASSERT_TRUE(Feed(connector, listener.Greeting(), atC, toL));
    ASSERT_TRUE(Feed(listener, connector.Greeting() + toL, atL, toC));
    ASSERT_TRUE(listener.Ready());
    toC += listener.Seal("right after the proof");
    ASSERT_TRUE(Feed(connector, toC, atC, toL));
    EXPECT_EQ(atC, std::vector<std::string>{"right after the proof"});
}

// An attacker between two joined ends who does something to the sealed bytes of five real
// frames: the receiving end takes exactly the real frames before the first one touched, and
// closes with its reason at that one.
TEST(StationLinkCodecTest, AnAttackerOnTheWireGetsNothingTakenAndNothingRealLost) {
    struct Case {
        const char* What;
        std::function<std::string(const std::vector<std::string>&)> Wire;
        size_t Taken;  // the real frames that must come through
        bool Closes;
    };
    auto join = [](const std::vector<std::string>& parts) {
        std::string s;
        for (const auto& p : parts) s += p;
        return s;
    };
    Pair forger(ShackKey(), ShackKey(), 7);  // another connection's frames, same station key
    std::string foreign = forger.Connector.Seal("!forged");
    std::vector<Case> cases = {
        {"untouched", [&](const auto& f) { return join(f); }, 5, false},
        {"a frame injected",
         [&](const auto& f) {
             return f[0] + f[1] + std::string("\x00\x20", 2) + std::string(32, 'Z') + f[2] + f[3] +
                    f[4];
         },
         2, true},
        {"a frame from another connection injected",
         [&](const auto& f) { return f[0] + foreign + f[1] + f[2] + f[3] + f[4]; }, 1, true},
        {"a byte of a frame altered",
         [&](const auto& f) {
             std::string s = f[2];
             s[6] ^= 0x01;
             return f[0] + f[1] + s + f[3] + f[4];
         },
         2, true},
        {"a frame's length altered",
         [&](const auto& f) {
             std::string s = f[3];
             s[1] = static_cast<char>(s[1] - 1);
             return f[0] + f[1] + f[2] + s + f[4];
         },
         3, true},
        {"a frame's check altered",
         [&](const auto& f) {
             std::string s = f[1];
             s.back() ^= 0x40;
             return f[0] + s + f[2] + f[3] + f[4];
         },
         1, true},
        {"a frame replayed", [&](const auto& f) { return f[0] + f[1] + f[1] + f[2]; }, 2, true},
        {"two frames swapped", [&](const auto& f) { return f[0] + f[2] + f[1] + f[3]; }, 1, true},
        {"a frame dropped", [&](const auto& f) { return f[0] + f[1] + f[3] + f[4]; }, 2, true},
        {"a length over the limit", [&](const auto& f) { return f[0] + std::string("\xff\xff"); },
         1, true},
        {"cut inside a frame",
         [&](const auto& f) { return f[0] + f[1] + f[2].substr(0, f[2].size() - 3); }, 2, false},
    };
    for (const auto& c : cases) {
        Pair p(ShackKey(), ShackKey(), 3);
        ASSERT_TRUE(p.Listener.Ready() && p.Connector.Ready());
        std::vector<std::string> real, sealed;
        for (int i = 0; i < 5; ++i) {
            real.push_back("frame " + std::to_string(i));
            sealed.push_back(p.Connector.Seal(real.back()));
        }
        std::string out;
        bool ok = Feed(p.Listener, c.Wire(sealed), p.AtListener, out);
        EXPECT_EQ(ok, !c.Closes) << c.What;
        EXPECT_EQ(p.Listener.Failure(), c.Closes ? LinkFailure::BadFrame : LinkFailure::None)
            << c.What;
        EXPECT_EQ(p.AtListener, std::vector<std::string>(real.begin(), real.begin() + c.Taken))
            << c.What;
        EXPECT_TRUE(out.empty()) << c.What;
    }
}

}  // namespace
}  // namespace dak
