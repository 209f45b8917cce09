// The station log's rules, each on a small station of its own: changes made apart settle
// the same everywhere, dupes made apart are both kept, a change crosses each connection
// once, a late position is made whole through any other, a QSO that fails the check is
// refused and its maker told, and a crash at any write of a change loses nothing that was
// acknowledged.
#include <gtest/gtest.h>

#include <functional>

#include "formats/QsoKeys.h"
#include "support/Records.h"
#include "support/StationSim.h"

namespace dak {
namespace {

using test::MakeQso;
using test::SimStation;

QsoRecord RecordAt(const SimStation& st, int p, size_t i) {
    const auto& log = st.Positions[static_cast<size_t>(p)].Files.Log;
    return QsoRecord::Decode(reinterpret_cast<const uint8_t*>(log.data() + i * QsoRecord::Size));
}

// Every log equal, and equal to what was acknowledged.
void ExpectOneLog(const SimStation& st) {
    auto expected = st.Expected();
    for (size_t p = 0; p < st.Positions.size(); ++p)
        EXPECT_EQ(st.LogOf(static_cast<int>(p)), expected) << "position " << p;
}

struct Apart {
    const char* What;
    int64_t SkewB;     // B's clock against A's
    uint64_t Between;  // ms from A's change to B's
    bool DeleteA, DeleteB;
    bool BWins;
};

TEST(StationEngineTest, ChangesOfOneQsoMadeApartSettleTheSameEverywhere) {
    const Apart cases[] = {
        {"the later correction wins", 0, 1000, false, false, true},
        {"the clocks decide: a correction made later at a clock behind loses", -5000, 1000, false,
         false, false},
        {"a delete later than a correction wins", 0, 1000, false, true, true},
        {"a correction later than the delete brings the QSO back", 0, 1000, true, false, true},
        {"the earlier of two corrections loses", 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SimStation st(2, 7);
        st.SkewMs = {0, c.SkewB};
        st.Link(0, 1);
        st.Start(0), st.Start(1), st.JoinAll();
        ASSERT_TRUE(st.LogQso(0, MakeQso("W1DUP", "MA", 3), 14025000));
        st.Settle();
        st.Cut(0);
        st.Tick(60000);
        QsoRecord a = MakeQso("W1DUQ", "MA", 3), b = MakeQso("W1DUP", "NH", 3);
        // The last case: B's correction made first, A's a second later.
        if (c.Between == 0) {
            st.Edit(1, 0, b);
            st.Tick(1000);
            c.DeleteA ? st.Delete(0, 0) : st.Edit(0, 0, a);
        } else {
            c.DeleteA ? st.Delete(0, 0) : st.Edit(0, 0, a);
            st.Tick(c.Between);
            c.DeleteB ? st.Delete(1, 0) : st.Edit(1, 0, b);
        }
        st.Converge();
        auto log0 = st.LogOf(0);
        EXPECT_EQ(log0, st.LogOf(1));
        bool deleted = c.BWins ? c.DeleteB : c.DeleteA;
        ASSERT_EQ(log0.size(), deleted ? 0u : 1u);
        if (!deleted) {
            EXPECT_EQ(log0.begin()->second.Record, SharedValue({false, c.BWins ? b : a, 0}).Record);
            EXPECT_EQ(log0.begin()->second.Hz, 14025000u);  // the frequency travels with it
        }
    }
    // A correction made after seeing another always wins over it, even from a clock behind.
    SimStation st(2, 8);
    st.SkewMs = {0, -60000};
    st.Link(0, 1);
    st.Start(0), st.Start(1), st.JoinAll();
    st.LogQso(0, MakeQso("W1DUP", "MA", 3), 0);
    st.Settle();
    st.Edit(0, 0, MakeQso("W1DUQ", "MA", 3));
    st.Settle();
    st.Edit(1, 0, MakeQso("W1DUQ", "ME", 3));
    st.Converge();
    EXPECT_EQ(RecordAt(st, 0, 0).ExchangeText().substr(0, 2), "ME");
    EXPECT_EQ(st.LogOf(0), st.LogOf(1));
}

TEST(StationEngineTest, OneStationOnOneBandWorkedApartIsKeptTwiceAndCountedOnce) {
    SimStation st(2, 9);
    st.Link(0, 1);
    st.Start(0), st.Start(1);
    st.LogQso(0, MakeQso("W1AW", "CT", 3, 1200), 0);
    st.LogQso(1, MakeQso("W1AW", "CT", 3, 1201), 0);
    st.LogQso(1, MakeQso("W1AW", "CT", 4, 1202), 0);
    st.Converge();
    auto log = st.LogOf(0);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log, st.LogOf(1));
    // Two band-QSOs, one multiplier on each band.
    EXPECT_EQ(test::ScoreOf(log), 2 * 3 * 2);
}

TEST(StationEngineTest, AChangeCrossesEachConnectionOnceInAnyShape) {
    struct Shape {
        const char* What;
        std::vector<std::pair<int, int>> Links;
        int MostChangeFrames;
    } shapes[] = {
        {"a chain", {{0, 1}, {1, 2}, {2, 3}}, 3},
        {"one listener", {{0, 1}, {0, 2}, {0, 3}}, 3},
        // A ring with a chord, and two connections between the same two positions.
        {"loops", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 0}}, 12},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.What);
        SimStation st(4, 10);
        for (auto [a, b] : s.Links) st.Link(a, b);
        st.Converge();
        for (int round = 0; round < 3; ++round) {
            st.Delivered.clear();
            st.LogQso(round, MakeQso("K" + std::to_string(round) + "AA", "NY", 2), 0);
            st.Settle();
            EXPECT_GE(st.Delivered['C'], 3);
            EXPECT_LE(st.Delivered['C'], s.MostChangeFrames);
        }
        for (int p = 1; p < 4; ++p) EXPECT_EQ(st.LogOf(p), st.LogOf(0));
    }
}

TEST(StationEngineTest, ALatePositionIsMadeWholeThroughAnyOther) {
    SimStation st(3, 11);
    st.Link(0, 1), st.Link(1, 2);
    st.Start(0), st.Start(1), st.JoinAll();
    for (int i = 0; i < 300; ++i) {
        st.LogQso(i % 2,
                  MakeQso("K" + std::to_string(i % 10) + "X" + std::string(1, 'A' + i / 10 % 26),
                          "OH", i % 6, 1000 + i % 60),
                  0);
        if (i % 25 == 0) st.Settle();
    }
    st.Edit(0, 10, MakeQso("N6TR", "OR", 3));
    st.Delete(1, 20);
    st.MoveBand(0, 100, 5);
    st.Settle();
    // The first position is gone when the late one starts: all comes through the second.
    st.Kill(0);
    st.Start(2);
    st.JoinAll();
    st.Settle();
    EXPECT_EQ(st.LogOf(2), st.LogOf(1));
    EXPECT_EQ(st.LogOf(2).size(), 299u);
    st.Converge();
    ExpectOneLog(st);
    // In step, a summary round lists nothing and sends nothing.
    st.Delivered.clear();
    st.Tick(SummaryEveryMs);
    st.Settle();
    EXPECT_GT(st.Delivered['S'], 0);
    EXPECT_EQ(st.Delivered['L'], 0);
    EXPECT_EQ(st.Delivered['C'], 0);
}

TEST(StationEngineTest, AQsoThatFailsTheCheckIsRefusedAndItsMakerTold) {
    SimStation st(3, 12);
    st.Check = [](int p, const QsoRecord& r) {
        return p == 2 && r.ExchangeText().substr(0, 2) == "XX" ? QsoRefusal::Exchange
                                                               : QsoRefusal::None;
    };
    st.Link(0, 1), st.Link(1, 2);
    st.Converge();
    st.LogQso(0, MakeQso("K9EVIL", "XX", 3), 0);
    st.LogQso(0, MakeQso("K1AR", "NH", 3), 0);
    st.Settle();
    EXPECT_EQ(st.LogOf(0).size(), 2u);
    EXPECT_EQ(st.LogOf(1).size(), 2u);  // judged for itself in the middle
    ASSERT_EQ(st.LogOf(2).size(), 1u);
    EXPECT_EQ(TrimmedCall(st.LogOf(2).begin()->second.Record), "K1AR");
    // The refusal came back through the middle position, once, to the QSO's maker.
    ASSERT_EQ(st.Refusals.size(), 1u);
    EXPECT_EQ(st.Refusals[0].At, st.Positions[2].Engine.OwnId);
    EXPECT_EQ(st.Refusals[0].Why, QsoRefusal::Exchange);
    EXPECT_EQ(TrimmedCall(st.Refusals[0].Record), "K9EVIL");
    // Held there for the station, it is not offered again at every summary.
    st.Delivered.clear();
    st.Tick(SummaryEveryMs);
    st.Settle();
    EXPECT_EQ(st.Delivered['C'], 0);
    EXPECT_EQ(st.Refusals.size(), 1u);
    // Corrected so that it passes, it is logged there too.
    st.Edit(0, 0, MakeQso("K9EVIL", "IL", 3));
    st.Settle();
    EXPECT_EQ(st.LogOf(2), st.LogOf(0));
}

// A crash before each write that a change makes (the station file, the side file's entry,
// the record), then the position's start and the catch-up: the change is whole everywhere
// when it was acknowledged, absent everywhere when it was not.
TEST(StationEngineTest, ACrashAtAnyWriteOfAChangeLosesNothingAcknowledged) {
    // Each runs with the crash set to come before its k-th write; true once it got through.
    struct Operation {
        const char* What;
        std::function<bool(SimStation&, int)> Run;
    };
    auto at = [](SimStation& st, int k) { st.CrashAtWrite = st.Writes + k; };
    const Operation operations[] = {
        {"a new QSO", [&](SimStation& st,
                          int k) { return at(st, k), st.LogQso(0, MakeQso("N5DD", "TX", 4), 0); }},
        {"an insert",
         [&](SimStation& st, int k) {
             return at(st, k), st.LogQso(0, MakeQso("N5DD", "TX", 4), 0, 1);
         }},
        {"a correction",
         [&](SimStation& st, int k) { return at(st, k), st.Edit(0, 1, MakeQso("K3LZ", "PA", 2)); }},
        {"a delete", [&](SimStation& st, int k) { return at(st, k), st.Delete(0, 1); }},
        {"a band move", [&](SimStation& st, int k) { return at(st, k), st.MoveBand(0, 0, 5); }},
        {"a QSO from the other position",
         [&](SimStation& st, int k) {
             st.LogQso(1, MakeQso("VE3EJ", "ON", 1), 0);
             st.Join(0);
             at(st, k);
             st.Settle();
             return st.Positions[0].Up;
         }},
    };
    for (const auto& op : operations) {
        for (int k = 1;; ++k) {
            SCOPED_TRACE(std::string(op.What) + ", crash before write " + std::to_string(k));
            SimStation st(2, 13);
            st.Link(0, 1);
            st.Start(0), st.Start(1), st.JoinAll();
            st.LogQso(0, MakeQso("W1AW", "CT", 1), 0);
            st.LogQso(0, MakeQso("K3LR", "PA", 1), 0);
            st.LogQso(1, MakeQso("N6TR", "OR", 3), 0);
            st.Settle();
            st.Cut(0);
            // A correction only this position has yet: what a crash after it must not lose.
            st.Edit(0, 0, MakeQso("W1AW", "RI", 1));
            st.Edit(0, 1, MakeQso("K3LR", "DE", 1));
            bool done = op.Run(st, k);
            st.Converge();
            ExpectOneLog(st);
            if (done) break;
            ASSERT_LT(k, 20);
        }
    }
}

TEST(StationEngineTest, APositionThatLostItsLogGetsItBackAndNeverGivesANumberTwice) {
    SimStation st(2, 14);
    st.Link(0, 1);
    st.Start(0), st.Start(1), st.JoinAll();
    for (int i = 0; i < 5; ++i) st.LogQso(0, MakeQso("K" + std::to_string(i) + "LOG", "MA"), 0);
    st.Settle();
    std::set<QsoIdentity> before;
    for (const auto& [id, v] : st.LogOf(0)) before.insert(id);
    // Its log and side files gone, its station file kept; a QSO logged before the others
    // are back takes a number none of the lost ones had.
    st.Kill(0);
    st.Positions[0].Files = {};
    st.Start(0);
    st.LogQso(0, MakeQso("K9NEW", "IL"), 0);
    st.JoinAll();
    st.Settle();
    EXPECT_EQ(st.LogOf(0).size(), 6u);
    auto log = st.LogOf(1);
    EXPECT_EQ(log.size(), 6u);
    for (const auto& [id, v] : log) {
        if (TrimmedCall(v.Record) == "K9NEW") {
            EXPECT_FALSE(before.count(id));
        }
    }
    // A damaged station file costs the position its identity, never a QSO.
    st.Kill(0);
    st.DamageStationFile(0, 1);
    uint64_t old = st.Positions[0].LastId;
    st.Start(0);
    EXPECT_NE(st.Positions[0].Engine.OwnId, old);
    st.LogQso(0, MakeQso("K9NEX", "IL"), 0);
    st.Converge();
    ExpectOneLog(st);
    EXPECT_EQ(st.LogOf(0).size(), 7u);
    for (const auto& [id, v] : st.LogOf(0)) {
        if (TrimmedCall(v.Record) == "K9NEX") {
            EXPECT_EQ(id.Position, st.Positions[0].Engine.OwnId);
        }
    }
}

}  // namespace
}  // namespace dak
