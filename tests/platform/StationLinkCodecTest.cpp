// The hash under the handshake against published test vectors, and the handshake and
// framing driven from both ends: the right key joins, a wrong one is refused on both sides
// without the key ever crossing, and nothing a peer sends breaks the framing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Sha256.h"
#include "platform/StationLinkCodec.h"

namespace dak {
namespace {

std::string Hex(const Sha256Digest& d) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

TEST(Sha256Test, PublishedVectors) {
    struct Case {
        std::string Message, Digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        Sha256 h;
        h.Update(c.Message);
        EXPECT_EQ(Hex(h.Final()), c.Digest) << c.Message;
    }
    // A million bytes fed in uneven pieces.
    Sha256 h;
    std::string piece(997, 'a');
    size_t left = 1000000;
    while (left > 0) {
        size_t n = std::min(left, piece.size());
        h.Update(std::string_view(piece).substr(0, n));
        left -= n;
    }
    EXPECT_EQ(Hex(h.Final()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256Test, HmacVectorsOfRfc4231) {
    EXPECT_EQ(Hex(HmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Hex(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(Hex(HmacSha256(std::string(131, '\xaa'),
                             "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

LinkNonce NonceOf(uint8_t seed) {
    LinkNonce n{};
    for (size_t i = 0; i < n.size(); ++i) n[i] = static_cast<uint8_t>(seed * 31 + i * 7);
    return n;
}

const std::string IdL = "0123456789abcdef", IdC = "fedcba9876543210";

// Two ends of one connection, with everything each sends recorded.
struct Pair {
    StationLinkCodec Listener, Connector;
    std::vector<LinkFrame> AtListener, AtConnector;
    std::string Wire;  // every byte sent either way
    bool ListenerOk = true, ConnectorOk = true;

    Pair(const std::string& keyL, const std::string& keyC, uint8_t seed = 1)
        : Listener(LinkRole::Listener, keyL, IdL, NonceOf(seed)),
          Connector(LinkRole::Connector, keyC, IdC, NonceOf(seed + 100)) {
        std::string toC = Listener.Greeting(), toL = Connector.Greeting();
        // Shuttles until both are quiet.
        for (int round = 0; round < 10 && (!toC.empty() || !toL.empty()); ++round) {
            Wire += toC + toL;
            std::string outL, outC;
            if (ListenerOk) ListenerOk = Feed(Listener, toL, AtListener, outL);
            if (ConnectorOk) ConnectorOk = Feed(Connector, toC, AtConnector, outC);
            toC = outL;
            toL = outC;
        }
    }
    static bool Feed(StationLinkCodec& c, const std::string& bytes, std::vector<LinkFrame>& frames,
                     std::string& out) {
        return c.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), frames, out);
    }
};

TEST(StationLinkCodecTest, TheSameKeyJoinsAndFramesPass) {
    Pair p("shack key", "shack key");
    ASSERT_TRUE(p.Listener.Ready()) << p.Listener.Failure();
    ASSERT_TRUE(p.Connector.Ready()) << p.Connector.Failure();
    EXPECT_EQ(p.Listener.PeerId(), IdC);
    EXPECT_EQ(p.Connector.PeerId(), IdL);
    EXPECT_EQ(p.Wire.find("shack key"), std::string::npos);

    std::string bytes = StationLinkCodec::EncodeLine(7, IdC, "\\\\\\!SQ,1234,W1AW,599,MA,14") +
                        StationLinkCodec::EncodeAck(6) +
                        StationLinkCodec::EncodeReply("W1AW 14 dupe");
    std::string out;
    // Byte by byte, as a slow connection may hand them over.
    for (char c : bytes) {
        ASSERT_TRUE(p.Listener.Feed(reinterpret_cast<const uint8_t*>(&c), 1, p.AtListener, out));
    }
    ASSERT_EQ(p.AtListener.size(), 3u);
    EXPECT_EQ(p.AtListener[0].Type, LinkFrame::Kind::Line);
    EXPECT_EQ(p.AtListener[0].Seq, 7u);
    EXPECT_EQ(p.AtListener[0].Origin, IdC);
    EXPECT_EQ(p.AtListener[0].Text, "\\\\\\!SQ,1234,W1AW,599,MA,14");
    EXPECT_EQ(p.AtListener[1].Type, LinkFrame::Kind::Ack);
    EXPECT_EQ(p.AtListener[1].Seq, 6u);
    EXPECT_EQ(p.AtListener[2].Type, LinkFrame::Kind::Reply);
    EXPECT_EQ(p.AtListener[2].Text, "W1AW 14 dupe");
    EXPECT_TRUE(out.empty());
}

TEST(StationLinkCodecTest, AWrongKeyIsRefusedOnBothSides) {
    Pair p("shack key", "guessed key");
    EXPECT_FALSE(p.Listener.Ready());
    EXPECT_FALSE(p.Connector.Ready());
    EXPECT_EQ(p.Listener.Failure(), "wrong LINKKEY");
    EXPECT_EQ(p.Connector.Failure(), "refused by the other position: wrong LINKKEY");
    EXPECT_EQ(p.Wire.find("shack key"), std::string::npos);
    EXPECT_EQ(p.Wire.find("guessed key"), std::string::npos);
    // The listener never gave an answer of its own to the connection that failed.
    EXPECT_EQ(p.Wire.find("AUTH", p.Wire.find("AUTH") + 1), std::string::npos);
}

TEST(StationLinkCodecTest, AnAnswerFromAnotherConnectionDoesNotPass) {
    // The connector's answer recorded on one connection, replayed on a second one whose
    // listener chose another challenge.
    Pair first("shack key", "shack key", 1);
    size_t at = first.Wire.find("AUTH");
    std::string answer = first.Wire.substr(at, first.Wire.find('\n', at) - at + 1);
    StationLinkCodec listener(LinkRole::Listener, "shack key", IdL, NonceOf(9));
    std::vector<LinkFrame> frames;
    std::string out;
    std::string replay =
        StationLinkCodec(LinkRole::Connector, "x", IdC, NonceOf(101)).Greeting() + answer;
    EXPECT_FALSE(Pair::Feed(listener, replay, frames, out));
    EXPECT_EQ(listener.Failure(), "wrong LINKKEY");

    // Its own greeting sent back to it (a reflection) is refused before any answer.
    StationLinkCodec connector(LinkRole::Connector, "shack key", IdC, NonceOf(3));
    out.clear();
    EXPECT_FALSE(Pair::Feed(connector, connector.Greeting(), frames, out));
    EXPECT_EQ(out.find("AUTH"), std::string::npos);
}

TEST(StationLinkCodecTest, WhatIsNotALinkMessageIsIgnoredOrRefused) {
    // Before the handshake anything else closes the connection.
    for (std::string bytes :
         {std::string("HELLO\n"), std::string("L 1 0123456789abcdef \\\\\\!TM,x\n"),
          std::string(600, 'x')}) {
        StationLinkCodec c(LinkRole::Listener, "k", IdL, NonceOf(1));
        std::vector<LinkFrame> frames;
        std::string out;
        EXPECT_FALSE(Pair::Feed(c, bytes, frames, out)) << bytes.substr(0, 20);
        EXPECT_EQ(c.Failure().rfind("not a station link", 0), 0u) << c.Failure();
        EXPECT_TRUE(frames.empty());
    }
    // After it, a line that is none of the frames is dropped and the next one still counts.
    Pair p("k", "k");
    ASSERT_TRUE(p.Listener.Ready());
    std::string junk =
        "Z what\n"
        "L 1 0123456789abcdef no backslashes\n"
        "L x 0123456789abcdef \\\\\\!TM,a\n"
        "L 2 NOTANID \\\\\\!TM,a\n"
        "L 3 0123456789abcdef \\\\\\!TM,\x1b[2J\n"
        "A 99999999999999999999\n" +
        std::string(2000, 'y') + "\n" + "L 4 0123456789abcdef \\\\\\!TM,still here\r\n";
    std::string out;
    ASSERT_TRUE(Pair::Feed(p.Listener, junk, p.AtListener, out));
    ASSERT_EQ(p.AtListener.size(), 1u);
    EXPECT_EQ(p.AtListener[0].Seq, 4u);
    EXPECT_EQ(p.AtListener[0].Text, "\\\\\\!TM,still here");
}

}  // namespace
}  // namespace dak
