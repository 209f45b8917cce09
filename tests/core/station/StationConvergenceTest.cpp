// Four positions driven by a seeded random script: QSOs, corrections, deletes, inserts and
// band moves at any position; frames delayed and interleaved; single connections cut and
// joined again; positions killed between any two writes of their files (some then restart
// with a damaged station file); one position starting late; on one listener, a chain, or
// each to each; frames handed over by the test, or carried by the real station line over TCP
// on 127.0.0.1 with each connection through a forwarder that cuts it. In the end every log
// holds the same QSOs with the same fields and the same score, and that is every change any
// position acknowledged, the latest of each QSO: nothing lost, nothing doubled.
// DAK_STATION_SEEDS=n runs n seeds of each instead of the quick few.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/QsoKeys.h"
#include "support/Records.h"
#include "support/StationSim.h"

namespace dak {
namespace {

using test::SimStation;

const char* const Exchanges[] = {"MA", "NY", "CA", "ON", "TX", "OH", "BC", "FL"};
const uint32_t BandEdgeHz[] = {1800000, 3500000, 7000000, 14000000, 21000000, 28000000};

QsoRecord RandomQso(SimStation& st) {
    auto& r = st.Random;
    // Few calls, so the same station is worked at two positions on one band now and then.
    std::string call =
        "K" + std::to_string(r() % 10) + std::string(1, static_cast<char>('A' + r() % 4));
    QsoRecord q =
        test::MakeQso(call, Exchanges[r() % 8], static_cast<int>(r() % 6),
                      static_cast<int>(r() % 24 * 100 + r() % 60), static_cast<int>(r() % 11));
    q.RcvdS = static_cast<uint8_t>(r() % 9);
    q.Cq = static_cast<uint8_t>(r() % 2);
    q.Points = 0;
    return q;
}

void Correct(SimStation& st, QsoRecord& q) {
    auto& r = st.Random;
    switch (r() % 4) {
        case 0:
            q.Call[static_cast<size_t>(r() % 3)] = static_cast<char>('A' + r() % 26);
            break;
        case 1:
            q.SetExchange(Exchanges[r() % 8]);
            break;
        case 2:
            q.RcvdS = static_cast<uint8_t>(r() % 9);
            break;
        default:
            q.Power = static_cast<uint8_t>(r() % 11);
            break;
    }
}

int RandomUp(SimStation& st) {
    std::vector<int> up;
    for (const auto& p : st.Positions) {
        if (p.Up) up.push_back(p.Index);
    }
    return up.empty() ? -1 : up[st.Random() % up.size()];
}

// One seed's script; the topology follows from the seed.
void RunScript(uint64_t seed, int steps, bool sockets) {
    SCOPED_TRACE("seed " + std::to_string(seed) + (sockets ? " over sockets" : ""));
    SimStation st(4, seed, sockets);
    const int shape = static_cast<int>(seed % 3);
    if (shape == 0) {  // one listener
        st.Link(0, 1), st.Link(0, 2), st.Link(0, 3);
    } else if (shape == 1) {  // a chain
        st.Link(0, 1), st.Link(1, 2), st.Link(2, 3);
    } else {  // each to each, and two connections between the first two
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) st.Link(a, b);
        st.Link(1, 0);
    }
    st.CrashChance = 0.004;
    for (int p = 0; p < 3; ++p) st.Start(p);
    st.JoinAll();
    auto& r = st.Random;
    for (int step = 0; step < steps; ++step) {
        if (step == steps / 3) {  // the late one
            st.Start(3);
            st.JoinAll();
        }
        int p = RandomUp(st);
        if (p < 0) {
            st.Start(static_cast<int>(r() % 3));
            st.JoinAll();
            continue;
        }
        const auto& pos = st.Positions[static_cast<size_t>(p)];
        size_t logged = pos.Ids.size();
        unsigned roll = static_cast<unsigned>(r() % 100);
        if (roll < 24) {
            QsoRecord q = RandomQso(st);
            st.LogQso(p, q, r() % 2 ? BandEdgeHz[q.Band] + static_cast<uint32_t>(r() % 50000) : 0);
        } else if (roll < 34 && logged > 0) {
            size_t i = r() % logged;
            QsoRecord q = QsoRecord::Decode(
                reinterpret_cast<const uint8_t*>(pos.Files.Log.data() + i * QsoRecord::Size));
            Correct(st, q);
            st.Edit(p, i, q);
        } else if (roll < 39 && logged > 0) {
            st.Delete(p, r() % logged);
        } else if (roll < 43) {
            st.LogQso(p, RandomQso(st), 0, static_cast<int>(r() % (logged + 1)));
        } else if (roll < 45 && logged > 0) {
            st.MoveBand(p, r() % logged, static_cast<uint8_t>(r() % 6));
        } else if (roll < 72) {
            st.Deliver(static_cast<int>(1 + r() % 30));
        } else if (roll < 76) {
            st.Cut(r() % st.Links.size());
        } else if (roll < 82) {
            st.Join(r() % st.Links.size());
        } else if (roll < 84) {
            st.Kill(p);
            if (r() % 3 == 0) st.DamageStationFile(p, static_cast<int>(r() % 3));
        } else if (roll < 89) {
            for (const auto& q : st.Positions) {
                if (!q.Up && (q.Started || step >= steps / 3)) {
                    st.Start(q.Index);
                    break;
                }
            }
            st.JoinAll();
        } else {
            st.Tick(100 + r() % 12000);
        }
    }
    st.Converge();
    // The changes came over the connections, and the catch-up's lists too.
    EXPECT_GT(st.Delivered['C'], 0);
    EXPECT_GT(st.Delivered['L'], 0);
    std::printf("seed %llu%s: %d crashes, %d change frames, %d list frames\n",
                static_cast<unsigned long long>(seed), sockets ? " over sockets" : "", st.Crashes,
                st.Delivered['C'], st.Delivered['L']);

    const auto expected = st.Expected();
    ASSERT_FALSE(expected.empty());
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        auto log = st.LogOf(p);
        EXPECT_EQ(log.size(), expected.size());
        for (const auto& [id, value] : expected) {
            auto it = log.find(id);
            if (it == log.end()) {
                ADD_FAILURE() << "lacks QSO " << id.Position << "/" << id.Number << " "
                              << TrimmedCall(value.Record);
                continue;
            }
            EXPECT_EQ(it->second, value) << "QSO " << id.Position << "/" << id.Number;
        }
        for (const auto& [id, value] : log) {
            EXPECT_TRUE(expected.count(id)) << "holds QSO " << id.Position << "/" << id.Number
                                            << " that nobody logged or that was deleted";
        }
        EXPECT_EQ(test::ScoreOf(log), test::ScoreOf(expected));
        EXPECT_EQ(st.Positions[static_cast<size_t>(p)].Engine.Digest,
                  st.Positions[0].Engine.Digest);
    }
}

int Seeds(int quick) {
    const char* n = std::getenv("DAK_STATION_SEEDS");
    return n ? std::max(1, std::atoi(n)) : quick;
}

TEST(StationConvergenceTest, FourPositionsEndWithOneLogWhateverHappened) {
    for (int seed = 1; seed <= Seeds(6); ++seed) RunScript(static_cast<uint64_t>(seed), 500, false);
}

TEST(StationConvergenceTest, FourPositionsOverRealSocketsEndWithOneLog) {
    for (int seed = 1; seed <= Seeds(3); ++seed)
        RunScript(static_cast<uint64_t>(100 + seed), 250, true);
}

}  // namespace
}  // namespace dak
