// An attacker on the wire between two positions, who holds no key of this connection: a
// frame put in (junk, or sealed on another connection of the same station), a byte changed,
// a frame sent twice, two swapped, one dropped, the connection cut after its greeting; on
// frames the test hands over, and in the middle of a real TCP connection of the station line.
// The receiving position takes the real frames before the attack and nothing after it, the
// connection closes with its reason, nothing forged reaches a log, and the next connection
// takes up from what was really received.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "formats/QsoKeys.h"
#include "support/Records.h"
#include "support/StationSim.h"

namespace dak {
namespace {

using test::MakeQso;
using test::SimStation;

// A change frame sealed by a connection of its own, between two ends that hold the key.
std::string ForgedChunk() {
    LinkNonce n1{}, n2{};
    n1[0] = 1;
    n2[0] = 2;
    StationLinkCodec l(LinkRole::Listener, test::SimStationKey(), "00000000000000e1", n1);
    StationLinkCodec c(LinkRole::Connector, test::SimStationKey(), "00000000000000e2", n2);
    std::vector<std::string> none;
    std::string toC = l.Greeting(), toL = c.Greeting();
    for (int round = 0; round < 4; ++round) {
        std::string outL, outC;
        l.Feed(reinterpret_cast<const uint8_t*>(toL.data()), toL.size(), none, outL);
        c.Feed(reinterpret_cast<const uint8_t*>(toC.data()), toC.size(), none, outC);
        toC = outL;
        toL = outC;
    }
    StationChange evil{{0xe1, 1}, {1, 0xe1}, {false, MakeQso("K9EVIL", "IL", 3), 0}};
    return l.Seal(EncodeChanges({evil}));
}

bool Holds(const std::map<QsoIdentity, QsoValue>& log, const std::string& call) {
    for (const auto& [id, v] : log) {
        if (TrimmedCall(v.Record) == call) return true;
    }
    return false;
}

TEST(StationAttackTest, NothingForgedIsTakenAndNothingRealLost) {
    using Wire = std::deque<std::string>;
    const std::string forged = ForgedChunk();
    struct Attack {
        const char* What;
        std::function<void(Wire&)> Do;
    } attacks[] = {
        {"a frame sealed on another connection put in",
         [&](Wire& w) { w.insert(w.begin() + 2, forged); }},
        {"junk put in",
         [](Wire& w) {
             w.insert(w.begin() + 1, std::string("\x00\x30", 2) + std::string(48, 'j'));
         }},
        {"a byte changed", [](Wire& w) { w[2][20] ^= 0x04; }},
        {"a frame's length changed", [](Wire& w) { w[3][1] ^= 0x01; }},
        {"a frame sent twice", [](Wire& w) { w.insert(w.begin() + 3, w[2]); }},
        {"two frames swapped", [](Wire& w) { std::swap(w[1], w[2]); }},
        {"a frame dropped", [](Wire& w) { w.erase(w.begin() + 1); }},
    };
    for (const auto& a : attacks) {
        SCOPED_TRACE(a.What);
        SimStation st(2, 21);
        st.Sealed = true;
        st.Link(0, 1);
        st.Start(0), st.Start(1), st.JoinAll();
        st.Settle();
        for (int i = 0; i < 6; ++i)
            st.LogQso(0, MakeQso("K" + std::to_string(i) + "REAL", "NH", 3), 7000000 + i);
        Wire& toB = st.Links[0].ToB;
        ASSERT_GE(toB.size(), 6u);
        a.Do(toB);
        st.Settle();
        // The connection closed at the attack, with its reason, once.
        EXPECT_FALSE(st.Links[0].Up);
        ASSERT_EQ(st.Closed.size(), 1u);
        EXPECT_EQ(st.Closed[0], LinkFailure::BadFrame);
        auto atB = st.LogOf(1);
        EXPECT_LT(atB.size(), 6u);
        EXPECT_FALSE(Holds(atB, "K9EVIL"));
        for (const auto& [id, v] : atB) EXPECT_EQ(st.LogOf(0).at(id), v);
        // The next connection brings what was lost; nothing forged ever came in.
        st.Join(0);
        st.Settle();
        EXPECT_EQ(st.LogOf(1), st.LogOf(0));
        EXPECT_EQ(st.LogOf(1).size(), 6u);
        EXPECT_FALSE(Holds(st.LogOf(0), "K9EVIL"));
        EXPECT_EQ(st.Closed.size(), 1u);
    }
    // Cut after the greeting, with the frames in flight: they come on the next connection.
    SimStation st(2, 22);
    st.Sealed = true;
    st.Link(0, 1);
    st.Start(0), st.Start(1), st.JoinAll();
    for (int i = 0; i < 6; ++i) st.LogQso(0, MakeQso("K" + std::to_string(i) + "CUT", "NH"), 0);
    st.Cut(0);
    EXPECT_TRUE(st.LogOf(1).empty());
    st.Join(0);
    st.Settle();
    EXPECT_EQ(st.LogOf(1), st.LogOf(0));
    EXPECT_TRUE(st.Closed.empty());
}

TEST(StationAttackTest, InTheMiddleOfARealConnectionNothingForgedIsTakenNorAnythingLost) {
    using Way = test::LinkProxy::Way;
    const std::string forged = ForgedChunk();
    struct Attack {
        const char* What;
        // What goes on in place of the frame attacked; held: a frame kept back for the next.
        std::function<std::vector<std::string>(const std::string& frame, std::string& held)> Do;
        bool Closes;
    } attacks[] = {
        {"a frame sealed on another connection put in",
         [&](const std::string& f, std::string&) {
             return std::vector<std::string>{forged, f};
         },
         true},
        {"junk put in",
         [](const std::string& f, std::string&) {
             return std::vector<std::string>{std::string("\x00\x30", 2) + std::string(48, 'j'), f};
         },
         true},
        {"a byte changed",
         [](std::string f, std::string&) {
             f[f.size() / 2] ^= 0x10;
             return std::vector<std::string>{f};
         },
         true},
        {"a frame sent twice",
         [](const std::string& f, std::string&) {
             return std::vector<std::string>{f, f};
         },
         true},
        {"a frame held back behind the next",
         [](const std::string& f, std::string& held) {
             held = f;
             return std::vector<std::string>{};
         },
         true},
        {"a frame dropped",
         [](const std::string&, std::string&) { return std::vector<std::string>{}; }, true},
    };
    for (const auto& a : attacks) {
        SCOPED_TRACE(a.What);
        SimStation st(2, 23, true);
        st.Link(0, 1);
        st.Start(0), st.Start(1), st.JoinAll();
        st.Settle();
        ASSERT_TRUE(st.AllJoined());
        // Armed: the next frame from the listening position to the other is attacked.
        std::atomic<int> state{1};  // 1 armed, 2 holding a frame, 0 done
        std::string held;
        st.Links[0].Proxy->SetTamper([&](Way way, size_t, const std::string& f) {
            if (way != Way::ToConnector || state == 0) return std::vector<std::string>{f};
            if (state == 2) {
                state = 0;
                return std::vector<std::string>{f, held};
            }
            std::vector<std::string> out = a.Do(f, held);
            state = held.empty() ? 0 : 2;
            return out;
        });
        for (int i = 0; i < 6; ++i)
            st.LogQso(0, MakeQso("K" + std::to_string(i) + "REAL", "NH", 3), 7000000 + i);
        st.Settle();
        EXPECT_EQ(state.load(), 0);
        // Closed once for the attack, and through again since: B holds every real QSO.
        ASSERT_FALSE(st.Closed.empty());
        EXPECT_EQ(st.Closed[0], LinkFailure::BadFrame);
        EXPECT_EQ(st.LogOf(1), st.LogOf(0));
        EXPECT_EQ(st.LogOf(1).size(), 6u);
        EXPECT_FALSE(Holds(st.LogOf(1), "K9EVIL"));
        EXPECT_FALSE(Holds(st.LogOf(0), "K9EVIL"));
    }
    // Cut after the greeting, frames on their way: they come on the next connection.
    SimStation st(2, 24, true);
    st.Link(0, 1);
    st.Start(0), st.Start(1), st.JoinAll();
    st.Settle();
    for (int i = 0; i < 6; ++i) st.LogQso(0, MakeQso("K" + std::to_string(i) + "CUT", "NH"), 0);
    st.Links[0].Proxy->Cut();
    st.Settle();
    EXPECT_EQ(st.LogOf(1), st.LogOf(0));
    EXPECT_EQ(st.LogOf(1).size(), 6u);
    EXPECT_TRUE(st.Closed.empty());
}

}  // namespace
}  // namespace dak
