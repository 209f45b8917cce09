// The identity side file: the bytes its two checks look at, one at a time, and how the
// records of a log find their identities when a crash or a copy left the two files out of
// step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/IdentityFile.h"
#include "support/Records.h"

namespace dak {
namespace {

using test::MakeQso;

IdentityEntry Entry(uint32_t number, uint64_t time = 1000) {
    return {{0x1122334455667788ull, number}, {time + number, 0x99aabbccddeeff00ull}};
}

std::string Bytes(const IdentityBytes& b) { return {b.begin(), b.end()}; }

TEST(IdentityFileTest, TheRecordCheckLooksAtEverySharedByteAndNoOther) {
    QsoRecord r = MakeQso("JA1ABC/W6", "CA", 3, 2359);
    r.RcvdS = 5;
    r.Cq = 1;
    r.MemoNo = 7;
    IdentityBytes entry = EncodeIdentity(r, Entry(1));
    ASSERT_TRUE(IdentityFits(r, entry.data()));
    QsoRecord::Bytes b = r.Encode();
    for (size_t i = 0; i < QsoRecord::Size; ++i) {
        for (uint8_t bit : {0x01, 0x80}) {
            QsoRecord::Bytes changed = b;
            changed[i] ^= bit;
            bool own = i >= 22 && i <= 25;  // points, new multiplier, memo number
            EXPECT_EQ(IdentityFits(QsoRecord::Decode(changed.data()), entry.data()), own)
                << "record byte " << i << " bit " << int(bit);
        }
    }
    // The half of an entry that remembers the record before its change looks at the same
    // bytes.
    QsoRecord corrected = r;
    corrected.SetCall("JA1ABD/W6");
    IdentityBytes change = EncodeIdentity(corrected, Entry(2), &r, Entry(1).Version);
    ASSERT_TRUE(IdentityFitsBefore(r, change.data()));
    EXPECT_FALSE(IdentityFits(r, change.data()));
    EXPECT_EQ(VersionBefore(change.data()), Entry(1).Version);
    for (size_t i = 0; i < QsoRecord::Size; ++i) {
        QsoRecord::Bytes changed = b;
        changed[i] ^= 0x02;
        bool own = i >= 22 && i <= 25;
        EXPECT_EQ(IdentityFitsBefore(QsoRecord::Decode(changed.data()), change.data()), own)
            << "record byte " << i;
    }
    // A new QSO's entry has no record before it, whatever the record.
    EXPECT_FALSE(IdentityFitsBefore(r, entry.data()));
    // Every byte of the entry is covered by its own check.
    for (size_t i = 0; i < IdentityEntrySize; ++i) {
        IdentityBytes changed = entry;
        changed[i] ^= 0x10;
        EXPECT_FALSE(IdentityIntact(changed.data())) << "entry byte " << i;
        EXPECT_FALSE(IdentityFits(r, changed.data())) << "entry byte " << i;
    }
    EXPECT_EQ(DecodeIdentity(entry.data()), Entry(1));
    // An entry without a position or a number is none, whatever its check says.
    for (IdentityEntry e : {IdentityEntry{{0, 5}, {}}, IdentityEntry{{5, 0}, {}}})
        EXPECT_FALSE(IdentityIntact(EncodeIdentity(r, e).data()));
}

// A log of four QSOs with their side file in step, and what a crash or a hand may leave.
struct MatchCase {
    const char* What;
    std::vector<int> Log;     // the records in the log: indexes into the four
    std::vector<int> Side;    // the entries in the side file, in order: -1 a damaged one
    std::vector<int> Expect;  // each record's entry, -1 none
    std::string Tail = "";    // bytes after the whole entries
    // Its entry is of a change that did not reach the record: found with the version before.
    int UnfinishedEdit = -1;
    int ChangedRecord = -1;  // its entry knows neither its contents: found stale
};

TEST(IdentityFileTest, EveryRecordFindsItsOwnIdentityAndNoOther) {
    std::vector<QsoRecord> qsos = {MakeQso("W1AW", "CT", 1, 1201), MakeQso("K3LR", "PA", 1, 1202),
                                   MakeQso("N6TR", "OR", 3, 1203), MakeQso("VE3EJ", "ON", 4, 1204)};
    const std::vector<MatchCase> cases = {
        {"in step", {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"the side file rewritten without QSO 1, the log not yet",
         {0, 1, 2, 3},
         {0, 2, 3},
         {0, -1, 2, 3}},
        {"the log rewritten without QSO 1, the side file not yet",
         {0, 2, 3},
         {0, 1, 2, 3},
         {0, 2, 3}},
        {"QSO 2 inserted in the side file, not yet in the log", {0, 1, 3}, {0, 1, 2, 3}, {0, 1, 3}},
        {"the last entry written, its record not yet", {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2}},
        {"a torn entry at the end", {0, 1, 2, 3}, {0, 1, 2}, {0, 1, 2, -1}, "\x01\x02\x03"},
        {"a damaged entry", {0, 1, 2, 3}, {0, -1, 2, 3}, {0, -1, 2, 3}},
        {"no side file", {0, 1, 2, 3}, {}, {-1, -1, -1, -1}},
        {"the same identity in two entries", {0, 1, 2, 3}, {0, 1, 1, 3}, {0, 1, -1, 3}},
        {"an edit written to the entry, not yet to the record",
         {0, 1, 2, 3},
         {0, 1, 2, 3},
         {0, 1, 2, 3},
         "",
         2},
        {"a record changed by hand", {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, "", -1, 1},
    };
    for (const auto& c : cases) {
        std::vector<QsoRecord> log;
        for (int i : c.Log) log.push_back(qsos[static_cast<size_t>(i)]);
        std::string side;
        for (int i : c.Side) {
            if (i < 0) {
                IdentityBytes b = EncodeIdentity(qsos[0], Entry(9));
                b[13] ^= 0x04;
                side += Bytes(b);
                continue;
            }
            QsoRecord written = qsos[static_cast<size_t>(i)];
            IdentityEntry e = Entry(static_cast<uint32_t>(i) + 1);
            if (i == c.UnfinishedEdit) {
                // The correction's entry: the record as it stood, at the version it had.
                written.SetCall("W6YX");
                side += Bytes(EncodeIdentity(written, {e.Id, {5000, 77}},
                                             &qsos[static_cast<size_t>(i)], e.Version));
                continue;
            }
            if (i == c.ChangedRecord) written.SetCall("W6YX");
            side += Bytes(EncodeIdentity(written, e));
        }
        side += c.Tail;
        std::vector<MatchedIdentity> got = MatchIdentities(log, side);
        ASSERT_EQ(got.size(), log.size()) << c.What;
        for (size_t r = 0; r < log.size(); ++r) {
            int want = c.Expect[r];
            bool stale = want == c.ChangedRecord;
            if (want < 0) {
                EXPECT_EQ(got[r].How, IdentityMatch::None) << c.What << ": record " << r;
                continue;
            }
            EXPECT_EQ(got[r].How, stale ? IdentityMatch::Stale : IdentityMatch::Fits)
                << c.What << ": record " << r;
            IdentityEntry e = Entry(static_cast<uint32_t>(want) + 1);
            // A stale entry gives the identity; its version no longer says anything.
            if (stale) e.Version = ChangeVersion{};
            EXPECT_EQ(got[r].Entry, e) << c.What << ": record " << r;
        }
    }
}

TEST(IdentityFileTest, RecordsOfTheSameContentsKeepTheirOwnEntries) {
    // Two QSOs with the same station in the same minute, logged at two positions in a cut:
    // each keeps its identity, in step or moved.
    QsoRecord a = MakeQso("W1AW", "CT", 1, 1201);
    std::vector<QsoRecord> log = {a, MakeQso("K3LR", "PA"), a};
    std::string side = Bytes(EncodeIdentity(a, Entry(1))) +
                       Bytes(EncodeIdentity(log[1], Entry(2))) + Bytes(EncodeIdentity(a, Entry(3)));
    std::vector<MatchedIdentity> got = MatchIdentities(log, side);
    EXPECT_EQ(got[0].Entry, Entry(1));
    EXPECT_EQ(got[2].Entry, Entry(3));
    // The log rewritten without K3LR, the side file not yet: both still distinct.
    got = MatchIdentities({a, a}, side);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].How, IdentityMatch::Fits);
    EXPECT_EQ(got[1].How, IdentityMatch::Fits);
    EXPECT_NE(got[0].Entry.Id, got[1].Entry.Id);
}

}  // namespace
}  // namespace dak
