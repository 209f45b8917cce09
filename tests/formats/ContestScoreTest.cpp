// The dupe key against the base call as QsoKeys.h gives it, and the set of keys through
// its growth.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>
#include <string>

#include "formats/ContestScore.h"
#include "formats/QsoKeys.h"
#include "support/Records.h"

namespace dak {
namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(DupeKey, OneStationOnOneBandWhateverItsSuffixOrCase) {
    struct Case {
        const char* A;
        const char* B;
        bool Same;
    } cases[] = {
        {"K1AR", "K1AR", true},
        {"K1AR", "K1AR/4", true},  // a portable suffix
        {"K1AR", "k1ar", true},
        {"JA1ABC/W6", "JA1ABC", true},        // either case
        {"W3/JA1ABC", "JA1ABC", false},       // a prefix stays
        {"W3/JA1ABC/P", "W3/JA1ABC", false},  // only the first "/" cuts
        {"K1AR/4", "K1AR/5", true},
        {"K1AB", "K1AR", false},
        {"N1XX", "N1XX X", true},  // the call ends at its first blank
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            DupeNumber(test::MakeQso(c.A, "MA", 3)) == DupeNumber(test::MakeQso(c.B, "MA", 3)),
            c.Same)
            << c.A << " " << c.B;
    }
    EXPECT_NE(DupeNumber(test::MakeQso("K1AR", "MA", 3)),
              DupeNumber(test::MakeQso("K1AR", "MA", 4)));
    // No valid QSO can share a key with these: no key at all.
    EXPECT_EQ(DupeNumber(test::MakeQso("", "MA", 3)), 0u);
    EXPECT_EQ(DupeNumber(test::MakeQso("K1?R", "MA", 3)), 0u);
    EXPECT_EQ(DupeNumber(test::MakeQso("K1AR", "MA", 6)), 0u);

    // On random calls the key tells apart exactly what the base call in capitals and the
    // band tell apart.
    std::mt19937 random(35);
    const std::string alphabet = "AKW019/ ka";
    std::vector<QsoRecord> records;
    for (int i = 0; i < 3000; ++i) {
        std::string call;
        for (size_t n = 1 + random() % 10; n > 0; --n) call += alphabet[random() % alphabet.size()];
        QsoRecord r = test::MakeQso(call, "MA", static_cast<int>(random() % 2));
        if (DupeNumber(r) != 0) records.push_back(r);
    }
    ASSERT_GT(records.size(), 1000u);
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        const QsoRecord& a = records[i];
        const QsoRecord& b =
            records[i + 1 + random() % std::min<size_t>(20, records.size() - i - 1)];
        bool same =
            a.Band == b.Band && Upper(BaseCall(TrimmedCall(a))) == Upper(BaseCall(TrimmedCall(b)));
        EXPECT_EQ(DupeNumber(a) == DupeNumber(b), same)
            << std::string(a.CallText()) << "|" << std::string(b.CallText());
    }
}

TEST(DupeKeys, EveryKeyIsNewOnceThroughEveryGrowth) {
    DupeKeys keys;
    for (uint64_t k = 1; k <= 100000; ++k) EXPECT_TRUE(keys.Insert(k * 0x10001)) << k;
    EXPECT_EQ(keys.Size(), 100000u);
    for (uint64_t k = 1; k <= 100000; ++k) EXPECT_FALSE(keys.Insert(k * 0x10001)) << k;
    EXPECT_EQ(keys.Size(), 100000u);
    EXPECT_TRUE(keys.Insert(7));
}

// A million QSOs of one contest: every count holds them (a 16-bit count of one band would
// have wrapped long before), and the score is the hand count.
TEST(ContestTally, CountsHoldAMillionQsos) {
    ContestTally tally;
    tally.Seen.Reserve(1000000);
    QsoRecord r = test::MakeQso("", "MA", 0);
    const char* states[] = {"MA", "CT", "NY", "ON", "NL", "NU"};
    // QSO i on band i % 6, every band through the six states in turn.
    for (int i = 0; i < 1000000; ++i) {
        r.SetCall("K" + std::to_string(i));
        r.SetExchange(states[i / 6 % 6]);
        r.Band = static_cast<uint8_t>(i % 6);
        tally.Add(r, 2024);
    }
    EXPECT_EQ(tally.Qsos(), 1000000);
    EXPECT_EQ(tally.BandQsos,
              (std::array<int32_t, BandCount>{166667, 166667, 166667, 166667, 166666, 166666}));
    EXPECT_EQ(tally.Dupes, 0);
    EXPECT_EQ(tally.Mults(), 6 * 6);
    EXPECT_EQ(tally.Total(), int64_t{3000000} * 36);
    r.SetCall("K999999");  // once more on its band: a dupe
    r.Band = 999999 % 6;
    EXPECT_EQ(tally.Add(r, 2024).How, Scored::Dupe);
}

}  // namespace
}  // namespace dak
