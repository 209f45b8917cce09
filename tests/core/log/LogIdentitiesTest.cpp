// The identity side file beside the log (NAME.qid): what the start gives each QSO from it, the
// table of positions the QSOs hold their identities by, and the entry written ahead of its
// record, so no crash ever leaves a record without the identity it was logged under.
#include "core/CoreFixture.h"
#include "core/log/LogCommit.h"
#include "core/log/LogIdentities.h"

namespace dak {
namespace {

using test::MakeQso;
using test::ReadFile;

constexpr uint64_t PosA = 0xa1a1a1a1a1a1a1a1ull, PosB = 0xb2b2b2b2b2b2b2b2ull;

std::string EntryBytes(const QsoRecord& r, const IdentityEntry& e,
                       const QsoRecord* before = nullptr, const ChangeVersion& beforeVersion = {}) {
    IdentityBytes b = EncodeIdentity(r, e, before, beforeVersion);
    return {b.begin(), b.end()};
}

class LogIdentitiesTest : public test::CoreTest {
  protected:
    const std::vector<QsoRecord> Qsos{MakeQso("W1AA", "CT"), MakeQso("W2BB", "NY"),
                                      MakeQso("W3CC", "PA")};
    const std::vector<IdentityEntry> Ids{
        {{PosA, 1}, {1000, PosA}}, {{PosB, 7}, {2000, PosA}}, {{PosA, 2}, {3000, PosB}}};

    std::string SideOf(size_t n) {
        std::string side;
        for (size_t i = 0; i < n; ++i) side += EntryBytes(Qsos[i], Ids[i]);
        return side;
    }
};

TEST_F(LogIdentitiesTest, TheStartGivesEachQsoItsIdentityAndSaysWhetherTheFileIsInStep) {
    struct Case {
        const char* What;
        std::string Side;
        bool InStep;
        std::vector<IdentityMatch> Hows;
    } cases[] = {
        {"whole", SideOf(3), true, {IdentityMatch::Fits, IdentityMatch::Fits, IdentityMatch::Fits}},
        // The last entry never reached the disk: the QSO has none.
        {"short",
         SideOf(2),
         false,
         {IdentityMatch::Fits, IdentityMatch::Fits, IdentityMatch::None}},
        // An entry written for other contents: the identity stands, its version is not known.
        {"stale",
         SideOf(1) + EntryBytes(MakeQso("W2BX", "NY"), Ids[1]) + EntryBytes(Qsos[2], Ids[2]),
         false,
         {IdentityMatch::Fits, IdentityMatch::Stale, IdentityMatch::Fits}},
        // A correction whose record was never written: the QSO keeps the version it had.
        {"before",
         SideOf(1) +
             EntryBytes(MakeQso("W2BX", "NY"), {Ids[1].Id, {2500, PosB}}, &Qsos[1],
                        Ids[1].Version) +
             EntryBytes(Qsos[2], Ids[2]),
         false,
         {IdentityMatch::Fits, IdentityMatch::Fits, IdentityMatch::Fits}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        test::WriteFile("LOG.qid", c.Side);
        OpenWith(Qsos);
        EXPECT_EQ(LogIdentities().InStep, c.InStep);
        for (size_t i = 0; i < Qsos.size(); ++i) {
            const QsoNodeIdentity& n = LogFiles().Qsos[i].Identity;
            ASSERT_EQ(NodeMatch(n), c.Hows[i]) << i;
            if (c.Hows[i] == IdentityMatch::None) continue;
            IdentityEntry e = EntryIdentity(n);
            EXPECT_EQ(e.Id, Ids[i].Id) << i;
            if (c.Hows[i] == IdentityMatch::Fits) {
                EXPECT_EQ(e.Version, Ids[i].Version) << i;
            }
        }
        // Two positions met, each held once, whatever the entries name them by.
        EXPECT_EQ(LogIdentities().Positions, (std::vector<uint64_t>{0, PosA, PosB}));
        EXPECT_EQ(FindIdentity(Ids[2].Id), c.Hows[2] == IdentityMatch::None ? NoQso : 2u);
        EXPECT_EQ(FindIdentity(Ids[0].Id), 0u);
        EXPECT_EQ(FindIdentity({PosB, 8}), NoQso);
        EXPECT_EQ(FindIdentity({0xc3, 1}), NoQso);
        ResetLogFiles();
        ::unlink("LOG.bin");
        ::unlink("LOG.qid");
    }
}

// A log without a station link writes no identity file; one with identities keeps it in step
// through every change, entry for record, whatever rewrote the log.
TEST_F(LogIdentitiesTest, EveryChangeKeepsTheEntriesWithTheirRecords) {
    OpenWith({MakeQso("K1XX", "MA")});
    CommitAppend(MakeQso("K2XX", "NY"), 0, ChangeSource::EntryLine);
    CommitCorrection(0, MakeQso("K1XY", "MA"));
    EXPECT_FALSE(FileExists("LOG.qid"));
    ResetLogFiles();
    ::unlink("LOG.bin");

    test::WriteFile("LOG.qid", SideOf(3));
    OpenWith(Qsos);
    QsoRecord moved = Qsos[1];
    moved.SetCall("W2BX");
    CommitCorrection(1, moved);
    CommitDelete(0);
    CommitInsert(1, MakeQso("K9NEW", "IL"));
    const std::pair<std::string, IdentityEntry> expected[] = {
        {"W2BX", Ids[1]}, {"K9NEW", {}}, {"W3CC", Ids[2]}};
    // The QSO put in here has no identity without the link: an entry that is none.
    std::string side = ReadFile("LOG.qid");
    ASSERT_EQ(side.size(), 3 * IdentityEntrySize);
    EXPECT_FALSE(IdentityIntact(reinterpret_cast<const uint8_t*>(side.data()) + IdentityEntrySize));
    std::string log = ReadFile("LOG.bin");
    for (size_t i : {0u, 2u}) {
        QsoRecord r =
            QsoRecord::Decode(reinterpret_cast<const uint8_t*>(log.data()) + i * QsoRecord::Size);
        const auto* entry = reinterpret_cast<const uint8_t*>(side.data()) + i * IdentityEntrySize;
        EXPECT_EQ(TrimmedCall(r), expected[i].first);
        EXPECT_TRUE(IdentityFits(r, entry)) << i;
        EXPECT_EQ(DecodeIdentity(entry), expected[i].second) << i;
    }
}

}  // namespace
}  // namespace dak
