// The station file read back as written, and every way a disk or a hand may damage it; the
// frames decoded as encoded and refused when they do not add up; and what a QSO from
// another position must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/ScoreFixture.h"
#include "core/station/ReceivedCheck.h"
#include "core/station/StationFile.h"
#include "core/station/StationFrames.h"

namespace dak {
namespace {

const std::vector<Tombstone> Deletes = {
    {{0x0123456789abcdefull, 7}, {1700000000123ull, 0xfedcba9876543210ull}, 0xdeadbeef},
    {{0x1111111111111111ull, 4294967295u}, {18446744073709551ull, 1}, 0},
};

TEST(StationFileTest, ItIsReadBackAsWrittenAndEveryDamageIsKnown) {
    test::TempDir dir;
    IoFailure failure;
    ASSERT_TRUE(SaveStationFile("S.lnk", 0x00000000000000aaull, 301, Deletes, failure));
    StationFileContents c = ReadStationFile("S.lnk");
    EXPECT_TRUE(c.Found);
    EXPECT_FALSE(c.Damaged);
    EXPECT_EQ(c.OwnId, 0xaaull);
    EXPECT_EQ(c.Reserved, 301u);
    EXPECT_EQ(c.Deleted, Deletes);
    const std::string whole = test::ReadFile("S.lnk");
    EXPECT_EQ(whole.substr(0, 30), "DAKSTATION 1 00000000000000aa ");

    const size_t second = whole.find('\n') + 1, third = whole.find('\n', second) + 1;
    struct Case {
        const char* What;
        std::string Bytes;
        bool Found;
        size_t DeletesLeft;
        bool IdLeft;
    } cases[] = {
        {"none", "", false, 0, false},
        {"empty", "", true, 0, false},
        {"cut inside the last line", whole.substr(0, whole.size() - 5), true, 1, true},
        {"cut inside the first line", whole.substr(0, 10), true, 0, false},
        {"a byte of the identity changed", std::string(whole).replace(20, 1, "b"), true, 2, false},
        {"a byte of a delete changed", std::string(whole).replace(second + 5, 1, "9"), true, 1,
         true},
        {"a check changed", std::string(whole).replace(third - 2, 1, "x"), true, 1, true},
        {"a line put in", whole + "D 1 2 3 4\n", true, 2, true},
        {"the old queue file", "DAKLINK QUEUE 1 00000000000000aa\nN 5\n", true, 0, false},
    };
    for (const auto& k : cases) {
        std::remove("S.lnk");
        if (k.Found) test::WriteFile("S.lnk", k.Bytes);
        StationFileContents d = ReadStationFile("S.lnk");
        EXPECT_EQ(d.Found, k.Found) << k.What;
        EXPECT_EQ(d.Damaged, k.Found) << k.What;  // every case but the missing file is damage
        EXPECT_EQ(d.Deleted.size(), k.DeletesLeft) << k.What;
        EXPECT_EQ(d.OwnId != 0, k.IdLeft) << k.What;
        for (const auto& t : d.Deleted)
            EXPECT_NE(std::find(Deletes.begin(), Deletes.end(), t), Deletes.end()) << k.What;
    }
}

TEST(StationFileTest, FramesDecodeAsEncodedAndNothingThatDoesNotAddUp) {
    QsoRecord r = test::MakeQso("JA1ABC", "ON", 2);
    r.MemoNo = 12;  // each position's own: it does not travel
    std::vector<StationChange> changes = {{{5, 6}, {7, 8}, {false, r, 7025000}},
                                          {{9, 10}, {11, 12}, {true, r, 1}}};
    StationFrame f = DecodeStationFrame(EncodeChanges(changes));
    ASSERT_EQ(f.Kind, FrameKind::Changes);
    ASSERT_EQ(f.Changes.size(), 2u);
    EXPECT_EQ(f.Changes[0], (StationChange{{5, 6}, {7, 8}, SharedValue({false, r, 7025000})}));
    EXPECT_EQ(f.Changes[0].Value.Record.MemoNo, 0);
    EXPECT_EQ(f.Changes[1].Value, (QsoValue{true, {}, 0}));  // a delete carries nothing else
    StationSummary s{3, std::vector<uint64_t>(SummaryBuckets, 0)};
    s.Digest[255] = 0x8877665544332211ull;
    f = DecodeStationFrame(EncodeSummary(s));
    ASSERT_EQ(f.Kind, FrameKind::Summary);
    EXPECT_EQ(f.Summary.Held, 3u);
    EXPECT_EQ(f.Summary.Digest, s.Digest);
    std::vector<ListEntry> entries = {{{1, 2}, {3, 4}, 5}, {{6, 7}, {8, 9}, 10}};
    f = DecodeStationFrame(EncodeList(200, true, entries));
    ASSERT_EQ(f.Kind, FrameKind::List);
    EXPECT_EQ(f.Bucket, 200);
    EXPECT_TRUE(f.Last);
    EXPECT_EQ(f.Entries, entries);
    f = DecodeStationFrame(EncodeRefusal({{1, 2}, {3, 4}, 5, QsoRefusal::Exchange}));
    ASSERT_EQ(f.Kind, FrameKind::Refusal);
    EXPECT_EQ(f.Refusal.At, 5u);
    EXPECT_EQ(f.Refusal.Why, QsoRefusal::Exchange);
    f = DecodeStationFrame(EncodeStatus({77, 88, 3, 1}));
    ASSERT_EQ(f.Kind, FrameKind::Status);
    EXPECT_EQ(f.Status.Position, 77u);
    EXPECT_EQ(f.Status.Band, 3);

    std::string one = EncodeChanges({changes[0]});
    for (std::string bad : {std::string(), std::string("X"), one.substr(0, one.size() - 1),
                            one + "x", std::string(one).replace(1, 1, "\x02"),
                            std::string(one).replace(31, 1, "\x02"),  // deleted neither 0 nor 1
                            EncodeSummary(s).substr(1), EncodeList(1, true, entries) + "y",
                            std::string(EncodeList(1, true, entries)).replace(2, 1, "\x05"),
                            std::string(EncodeRefusal({{1, 2}, {3, 4}, 5, QsoRefusal::Call}))
                                .replace(37, 1, "\x00", 1),
                            EncodeStatus({1, 2, 3, 4}) + "z"}) {
        EXPECT_EQ(DecodeStationFrame(bad).Kind, FrameKind::None) << bad.size();
    }
}

TEST(StationFileTest, AQsoFromAnotherPositionPassesWhatTheEntryLineChecks) {
    test::TempDir dir;
    ParseStateTable(test::ShippedStateLines());
    QsoRecord good = test::MakeQso("K1AR/3", "LAB", 3, 2359);
    EXPECT_EQ(CheckReceivedQso(good, 1), QsoRefusal::None);
    // A dupe is no reason: the same QSO twice passes.
    EXPECT_EQ(CheckReceivedQso(good, 1), QsoRefusal::None);
    struct Case {
        const char* What;
        std::function<void(QsoRecord&)> Change;
        QsoRefusal Why;
    } cases[] = {
        {"a blank callsign", [](QsoRecord& q) { q.SetCall(""); }, QsoRefusal::Call},
        {"a callsign after a blank", [](QsoRecord& q) { q.SetCall(" K1AR"); }, QsoRefusal::Call},
        {"a callsign with a gap", [](QsoRecord& q) { q.SetCall("K1 AR"); }, QsoRefusal::Call},
        {"a lower-case callsign", [](QsoRecord& q) { q.SetCall("k1ar"); }, QsoRefusal::Call},
        {"a control byte", [](QsoRecord& q) { q.SetCall("K1\x1b[2J"); }, QsoRefusal::Call},
        {"no state or province", [](QsoRecord& q) { q.SetExchange("ZZ"); }, QsoRefusal::Exchange},
        {"a blank exchange", [](QsoRecord& q) { q.SetExchange(""); }, QsoRefusal::Exchange},
        {"a fourth exchange character", [](QsoRecord& q) { q.SetExchange("MAXX"); },
         QsoRefusal::Exchange},
        {"band 6", [](QsoRecord& q) { q.Band = 6; }, QsoRefusal::Band},
        {"phone in a CW log", [](QsoRecord& q) { q.Mode = 0; }, QsoRefusal::Mode},
        {"mode 3", [](QsoRecord& q) { q.Mode = 3; }, QsoRefusal::Mode},
        {"24:00", [](QsoRecord& q) { q.TimeHhmm = 2400; }, QsoRefusal::Time},
        {"12:60", [](QsoRecord& q) { q.TimeHhmm = 1260; }, QsoRefusal::Time},
        {"a negative time", [](QsoRecord& q) { q.TimeHhmm = -1; }, QsoRefusal::Time},
        {"30 February", [](QsoRecord& q) { q.Day = 30; }, QsoRefusal::Time},
        {"month 13", [](QsoRecord& q) { q.Month = 13; }, QsoRefusal::Time},
        {"day 0", [](QsoRecord& q) { q.Day = 0; }, QsoRefusal::Time},
        {"S10", [](QsoRecord& q) { q.RcvdS = 9; }, QsoRefusal::Report},
        {"power 11", [](QsoRecord& q) { q.Power = 11; }, QsoRefusal::Power},
        {"a CQ mark of 2", [](QsoRecord& q) { q.Cq = 2; }, QsoRefusal::Flag},
    };
    for (const auto& c : cases) {
        QsoRecord q = good;
        c.Change(q);
        EXPECT_EQ(CheckReceivedQso(q, 1), c.Why) << c.What;
    }
    QsoRecord phone = good;
    phone.Mode = 0;
    EXPECT_EQ(CheckReceivedQso(phone, 0), QsoRefusal::None);
    // Its own power is kept, whatever this position works with.
    QsoRecord low = good;
    low.Power = 0;
    EXPECT_EQ(CheckReceivedQso(low, 1), QsoRefusal::None);
}

}  // namespace
}  // namespace dak
