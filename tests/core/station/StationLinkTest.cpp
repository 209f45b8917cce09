// The station link at one position, the real log and commit path behind it, against another
// position that is the replication engine itself, joined by a line the test delivers: a QSO
// from there checked, logged with its own power and frequency and counted at once; its edits
// and deletes reaching the same QSO; two QSOs of one station kept and counted once; nothing
// committed in edit mode; the numbering and the catch-up across restarts; what a crash left
// at start; one sync for a batch, the identities ahead of the records; texts; the window.
#include <algorithm>
#include <map>

#include "core/ScoreFixture.h"
#include "core/log/LogCommit.h"
#include "core/log/LogIdentities.h"
#include "core/station/ReceivedCheck.h"
#include "core/station/StationFile.h"
#include "core/station/StationLink.h"
#include "formats/FrequencyFile.h"
#include "platform/Devices.h"
#include "platform/Files.h"
#include "platform/KeyTranslator.h"
#include "screen/Notes.h"

namespace dak {
namespace {

using test::MakeQso;
using test::ReadFile;
using test::ScreenText;

constexpr uint64_t Me = 0xaaaaaaaaaaaaaaaaull, B = 0xbbbbbbbbbbbbbbbbull;
constexpr int ToB = 1;  // the connection to B, at this position and at B

struct PeerLine : StationLine {
    std::vector<StationEvent> Events;
    std::vector<std::pair<int, std::string>> Sent;
    bool Start(std::string&) override { return true; }
    void Stop() override {}
    void TakeEvents(std::vector<StationEvent>& out) override {
        for (auto& e : Events) out.push_back(e);
        Events.clear();
    }
    void Send(int connection, std::string frame) override {
        Sent.emplace_back(connection, std::move(frame));
    }
};

class StationLinkTest : public test::ScoreTest {
  protected:
    PeerLine* Line = nullptr;
    StationEngine Peer;  // position B
    uint64_t PeerMs = 1'708'128'000'000;
    std::vector<RefusalNote> PeerRefusals;
    std::vector<StationText> PeerTexts;
    std::map<QsoIdentity, StationChange> PeerLog;  // what B committed

    StationLinkTest() {
        OpenWith({MakeQso("W1AW", "MA", 1, 1201)});
        ResetStationLink();
        ResetLogCommit();
        Registry().StationLine = [this](const StationLineSettings& s) {
            EXPECT_EQ(s.Endpoints.size(), 1u);
            EXPECT_EQ(s.OwnId.size(), 16u);
            auto line = std::make_unique<PeerLine>();
            Line = line.get();
            return std::unique_ptr<StationLine>(std::move(line));
        };
        Registry().Random = [](uint8_t* bytes, size_t size) {
            std::fill(bytes, bytes + size, 0xaa);
            return true;
        };
        Settings().LinkAddress = ":7373";
        Settings().LinkKey = "shack key";
        Texts().Lang = Language::English;
        StartPeer();
    }
    ~StationLinkTest() override {
        ResetStationLink();
        Registry().StationLine = nullptr;
        Registry().Random = nullptr;
    }

    void StartPeer() {
        StartEngine(Peer, [](const QsoRecord& r) { return CheckReceivedQso(r, 1); });
        LoadEngine(Peer, {}, {}, B, PeerMs);
        PeerLog.clear();
    }

    void Event(StationEvent::Kind kind, int connection, std::string frame = {}) {
        StationEvent e;
        e.Type = kind;
        e.Connection = connection;
        e.PeerId = PositionText(B);
        e.Text = "10.0.0.2";
        e.Frame = std::move(frame);
        Line->Events.push_back(e);
    }
    // What B's engine answers goes to this position; what B must commit, B commits.
    void FromPeer(EngineOutput out) {
        for (auto& f : out.Frames) Event(StationEvent::Kind::Frame, ToB, std::move(f.Bytes));
        for (auto& r : out.Refused) PeerRefusals.push_back(r);
        for (auto& t : out.Texts) PeerTexts.push_back(t);
        if (out.Apply.empty()) return;
        std::vector<AppliedChange> done;
        for (const auto& c : out.Apply) {
            PeerLog[c.Id] = c;
            done.push_back({c, true});
        }
        FromPeer(Applied(Peer, done));
    }
    // Frames both ways until both ends are quiet.
    void Settle() {
        for (int round = 0; round < 1000; ++round) {
            StationLinkIdle();
            while (StationLinkPass()) {
            }
            if (Line->Sent.empty() && Line->Events.empty()) return;
            auto sent = std::move(Line->Sent);
            Line->Sent.clear();
            for (auto& [connection, frame] : sent) {
                EXPECT_EQ(connection, ToB);
                FromPeer(FrameIn(Peer, ToB, frame, PeerMs += 10));
            }
        }
        ADD_FAILURE() << "the frames never stop";
    }
    void Join() {
        Event(StationEvent::Kind::Up, ToB);
        StationLinkIdle();
        while (StationLinkPass()) {
        }
        FromPeer(PeerUp(Peer, ToB, Me, PeerMs));
        Settle();
    }
    void Cut() {
        Event(StationEvent::Kind::Down, ToB);
        Settle();
        PeerDown(Peer, ToB);
    }
    // B logs, corrects or deletes a QSO.
    QsoIdentity PeerLogs(const QsoRecord& r, uint32_t hz) {
        StationChange c = NewQso(Peer, {false, r, hz}, PeerMs += 1000);
        PeerLog[c.Id] = c;
        FromPeer(Committed(Peer, c));
        Settle();
        return c.Id;
    }
    void PeerEdits(const QsoIdentity& id, const QsoRecord& r) {
        StationChange c;
        ASSERT_TRUE(EditQso(Peer, id, {false, r, 0}, PeerMs += 1000, c));
        PeerLog[c.Id] = c;
        FromPeer(Committed(Peer, c));
        Settle();
    }
    void PeerDeletes(const QsoIdentity& id) {
        StationChange c;
        ASSERT_TRUE(DeleteQso(Peer, id, PeerMs += 1000, c));
        PeerLog[c.Id] = c;
        FromPeer(Committed(Peer, c));
        Settle();
    }
    size_t Count(const std::string& call) {
        size_t n = 0;
        for (const auto& q : Logged()) n += TrimmedCall(q) == call;
        return n;
    }
    // Each QSO of this log by its identity, as its files give it.
    std::map<QsoIdentity, QsoRecord> OnDisk() {
        std::string log = ReadFile("LOG.bin");
        std::vector<QsoRecord> records;
        for (size_t at = 0; at + QsoRecord::Size <= log.size(); at += QsoRecord::Size)
            records.push_back(QsoRecord::Decode(reinterpret_cast<const uint8_t*>(log.data() + at)));
        std::vector<MatchedIdentity> m = MatchIdentities(records, ReadFile("LOG.qid"));
        std::map<QsoIdentity, QsoRecord> out;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(m[i].How, IdentityMatch::Fits) << i;
            out[m[i].Entry.Id] = records[i];
        }
        return out;
    }
    void Restart() {
        ResetStationLink();
        ResetLogFiles();
        ResetScore();
        OpenWith({});
        Recalculate();
        StartStationLink();
        ASSERT_TRUE(StationLink().Configured);
    }
};

TEST_F(StationLinkTest, AQsoFromAnotherPositionIsCheckedLoggedAsMadeThereAndCountedAtOnce) {
    dak::Run().BandPower = {9, 9, 9, 9, 9, 9};
    Recalculate();
    StartStationLink();
    ASSERT_TRUE(StationLink().Configured);
    // The QSO already in the log is this position's, under its new identity.
    EXPECT_EQ(EntryIdentity(LogFiles().Qsos[0].Identity).Id, (QsoIdentity{Me, 1}));
    Join();
    EXPECT_EQ(ScreenText(1, 69, 80), "LINK UP 1   ");
    EXPECT_EQ(Peer.Qsos.count({Me, 1}), 1u);  // B caught up with W1AW
    const int64_t before = TotalScore();
    QsoRecord k1ar = MakeQso("K1AR", "NH", 3, 1203, 5);
    QsoIdentity id = PeerLogs(k1ar, 14025300);
    ASSERT_EQ(Count("K1AR"), 1u);
    const QsoNode& q = LogFiles().Qsos[1];
    EXPECT_EQ(q.Record.Power, 5);         // B's power, not this position's 500 W
    EXPECT_EQ(q.FrequencyHz, 14025300u);  // and B's radio
    EXPECT_EQ(q.Record.Points, 3);
    EXPECT_EQ(q.Record.NewMult, 1);   // NH on 14 is new here
    EXPECT_GT(TotalScore(), before);  // counted without a recalculation
    EXPECT_NE(ScreenText(22, 2, 31).find("K1AR"), std::string::npos);  // in the log window
    EXPECT_EQ(MatchFrequencies(Logged(), ReadFile("LOG.frq"))[1], 14025300u);
    auto disk = OnDisk();
    ASSERT_EQ(disk.count(id), 1u);
    EXPECT_EQ(disk[id].Power, 5);
    EXPECT_EQ(disk[id].NewMult, 1);  // written with its marks
    // One the entry line would refuse: not logged, and B is told why.
    PeerLogs(MakeQso("K9BAD", "ZZ", 3, 1204), 0);
    EXPECT_EQ(Count("K9BAD"), 0u);
    ASSERT_EQ(PeerRefusals.size(), 1u);
    EXPECT_EQ(PeerRefusals[0].Why, QsoRefusal::Exchange);
    EXPECT_EQ(PeerRefusals[0].At, Me);
    // A QSO logged here goes to B, and what came from B never goes back to it.
    Line->Sent.clear();
    CommitAppend(MakeQso("W2XX", "NY", 3, 1205), 0, ChangeSource::EntryLine);
    ASSERT_EQ(Line->Sent.size(), 1u);
    StationFrame f = DecodeStationFrame(Line->Sent[0].second);
    ASSERT_EQ(f.Changes.size(), 1u);
    EXPECT_EQ(TrimmedCall(f.Changes[0].Value.Record), "W2XX");
    Settle();
    EXPECT_EQ(PeerLog.count({Me, 2}), 1u);
    for (const auto& [c, frame] : Line->Sent)
        for (const auto& ch : DecodeStationFrame(frame).Changes) EXPECT_NE(ch.Id, id);
}

TEST_F(StationLinkTest, EditsAndDeletesFromAnotherPositionReachTheSameQso) {
    StartStationLink();
    Join();
    QsoIdentity id = PeerLogs(MakeQso("W1DUP", "CT", 3, 1203), 0);
    PeerLogs(MakeQso("K3LR", "PA", 3, 1204), 0);
    // A memo made here stays with the QSO here.
    QsoRecord withMemo = LogFiles().Qsos[1].Record;
    withMemo.MemoNo = 1;
    CommitCorrection(1, withMemo);
    Settle();
    QsoRecord corrected = MakeQso("W1DUQ", "CT", 3, 1203);
    PeerEdits(id, corrected);
    ASSERT_EQ(Count("W1DUP"), 0u);
    ASSERT_EQ(Count("W1DUQ"), 1u);
    EXPECT_EQ(TrimmedCall(LogFiles().Qsos[1].Record), "W1DUQ");  // in its place
    EXPECT_EQ(LogFiles().Qsos[1].Record.MemoNo, 1);
    EXPECT_EQ(TrimmedCall(OnDisk().at(id)), "W1DUQ");
    // The dupe sheet follows: W1DUQ is a dupe on 14 now, W1DUP is not.
    QsoRecord entry = MakeQso("W1DUQ", "CT", 3, 1210);
    EXPECT_TRUE(DupeCheck(entry));
    entry.SetCall("W1DUP");
    EXPECT_FALSE(DupeCheck(entry));
    PeerDeletes(id);
    EXPECT_EQ(Count("W1DUQ"), 0u);
    EXPECT_EQ(Logged().size(), 2u);
    EXPECT_EQ(OnDisk().count(id), 0u);
    // The delete is in the station file, so a restart never takes the QSO back.
    StationFileContents file = ReadStationFile("LOG.lnk");
    ASSERT_EQ(file.Deleted.size(), 1u);
    EXPECT_EQ(file.Deleted[0].Id, id);
}

TEST_F(StationLinkTest, TwoQsosOfOneStationMadeApartAreBothKeptAndCountedOnce) {
    StartStationLink();
    CommitAppend(MakeQso("K2XX", "NY", 1, 1210), 0, ChangeSource::EntryLine);
    Recalculate();
    const int64_t score = TotalScore();
    ASSERT_GT(score, 0);
    PeerLogs(MakeQso("K2XX", "NY", 1, 1211), 0);  // while the two were apart
    EXPECT_EQ(Count("K2XX"), 1u);
    Join();
    EXPECT_EQ(Count("K2XX"), 2u);
    EXPECT_EQ(TotalScore(), score);
    EXPECT_EQ(LogFiles().Qsos[2].Record.Points, 0);  // the later one, a dupe
    EXPECT_EQ(PeerLog.size(), 3u);                   // B holds both, and W1AW
}

TEST_F(StationLinkTest, InEditModeTheStationsChangesWaitTillItEnds) {
    StartStationLink();
    Join();
    Screen().EditMode = true;
    PeerLogs(MakeQso("K1AR", "NH", 3, 1203), 0);
    EXPECT_EQ(Count("K1AR"), 0u);
    // A change made here in edit mode goes out meanwhile.
    QsoRecord w1aw = LogFiles().Qsos[0].Record;
    w1aw.SetExchange("CT");
    CommitCorrection(0, w1aw);
    Settle();
    EXPECT_EQ(std::string(PeerLog.at({Me, 1}).Value.Record.ExchangeText()), "CT  ");
    Screen().EditMode = false;
    Settle();
    EXPECT_EQ(Count("K1AR"), 1u);
}

// Numbers go on past every one given before, however often the position restarts, and a
// position that was away meanwhile is made whole from the log: nothing waits in a queue.
TEST_F(StationLinkTest, TheNumberingAndTheCatchUpHoldAcrossRestartsTwice) {
    StartStationLink();
    std::vector<QsoIdentity> ids = {{Me, 1}};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        for (int i = 0; i < 2; ++i) {
            CommitAppend(MakeQso("K" + std::to_string(run) + "R" + std::string(1, 'A' + i), "NH", 3,
                                 1300 + run * 10 + i),
                         0, ChangeSource::EntryLine);
            const QsoList& list = LogFiles().Qsos;
            ids.push_back(EntryIdentity(list[list.Count() - 1].Identity).Id);
        }
        if (run < 2) Restart();
    }
    for (size_t i = 1; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i].Position, Me);
        EXPECT_GT(ids[i].Number, ids[i - 1].Number);
    }
    // B never saw any of them.
    Join();
    ASSERT_EQ(PeerLog.size(), ids.size());
    for (const auto& id : ids) EXPECT_EQ(PeerLog.count(id), 1u);
    // A lost station file costs the position its identity, never a number given twice.
    Cut();
    ::unlink("LOG.lnk");
    Registry().Random = [](uint8_t* bytes, size_t size) {
        std::fill(bytes, bytes + size, 0xcc);
        return true;
    };
    Restart();
    EXPECT_EQ(StationLink().Engine.OwnId, 0xccccccccccccccccull);
    CommitAppend(MakeQso("K9NEW", "IL", 3, 1400), 0, ChangeSource::EntryLine);
    const QsoList& list = LogFiles().Qsos;
    EXPECT_EQ(EntryIdentity(list[list.Count() - 1].Identity).Id,
              (QsoIdentity{0xccccccccccccccccull, 1}));
    Join();
    EXPECT_EQ(PeerLog.size(), ids.size() + 1);
}

TEST_F(StationLinkTest, AtStartEveryQsoHasAnIdentityAndWhatACrashLeftIsFinished) {
    CommitAppend(MakeQso("K1AR", "NH", 3, 1203), 0, ChangeSource::EntryLine);
    CommitAppend(MakeQso("K3LR", "PA", 3, 1204), 0, ChangeSource::EntryLine);
    ASSERT_FALSE(FileExists("LOG.qid"));  // logged without the link
    StartStationLink();
    auto disk = OnDisk();
    EXPECT_EQ(disk.size(), 3u);
    for (const auto& [id, r] : disk) EXPECT_EQ(id.Position, Me);
    // A crash between the station file's delete and the log's: the record goes at start.
    QsoIdentity k3lr{};
    for (const auto& [id, r] : disk)
        if (TrimmedCall(r) == "K3LR") k3lr = id;
    StationEngine& e = StationLink().Engine;
    StationChange del;
    ASSERT_TRUE(DeleteQso(e, k3lr, 1'708'200'000'000, del));
    IoFailure failure;
    ASSERT_TRUE(
        SaveStationFile("LOG.lnk", e.OwnId, e.Reserved, StationFileDeletes(e, &del), failure));
    Restart();
    EXPECT_EQ(Count("K3LR"), 0u);
    EXPECT_EQ(Logged().size(), 2u);
    EXPECT_EQ(OnDisk().size(), 2u);
    ASSERT_FALSE(Notes().Recent.empty());
    EXPECT_EQ(Notes().Recent.back().Text,
              "link: 1 QSOs a crash left half deleted taken out of the log");
}

// A batch from another position is written with one sync of each file: every identity on the
// disk before the first record, so no crash leaves a record without the identity that makes it
// the same QSO everywhere.
TEST_F(StationLinkTest, ABatchIsSyncedOnceWithItsIdentitiesAheadOfItsRecords) {
    StartStationLink();
    for (int i = 0; i < 50; ++i) {
        StationChange c = NewQso(
            Peer, {false, MakeQso("K" + std::to_string(i) + "ZZ", "OH", 2, 1400), 0}, PeerMs += 10);
        FromPeer(Committed(Peer, c));
    }
    std::vector<std::string> trace;
    TraceFileOps(&trace);
    Join();
    TraceFileOps(nullptr);
    EXPECT_EQ(Logged().size(), 51u);
    auto count = [&](const std::string& op) { return std::count(trace.begin(), trace.end(), op); };
    EXPECT_EQ(count("sync LOG.qid"), 1);
    EXPECT_EQ(count("sync LOG.bin"), 1);
    auto lastEntry = std::find(trace.rbegin(), trace.rend(), "write LOG.qid");
    auto entriesSynced = std::find(trace.begin(), trace.end(), "sync LOG.qid");
    auto firstRecord = std::find(trace.begin(), trace.end(), "write LOG.bin");
    ASSERT_NE(firstRecord, trace.end());
    EXPECT_LT(lastEntry.base() - trace.begin(), entriesSynced - trace.begin());
    EXPECT_LT(entriesSynced, firstRecord);
    EXPECT_EQ(OnDisk().size(), 51u);
}

TEST_F(StationLinkTest, TextsGoToTheOtherPositionsAndComeFromThem) {
    StartStationLink();
    Join();
    Platform.Keys.Type("qsy to 14025");
    Platform.Keys.Push(Key::Enter);
    TextMessageBox();
    Settle();
    ASSERT_EQ(PeerTexts.size(), 1u);
    EXPECT_EQ(PeerTexts[0].Text, "qsy to 14025");
    EXPECT_EQ(PeerTexts[0].Position, Me);
    FromPeer(SendText(Peer, "need ny on 21", PeerMs));
    Settle();
    ASSERT_FALSE(Notes().Recent.empty());
    EXPECT_EQ(Notes().Recent.back().Text, "NEED NY ON 21 (10.0.0.2)");
}

TEST_F(StationLinkTest, TheStationWindowShowsEveryPositionItKnows) {
    StartStationLink();
    Join();
    PeerLogs(MakeQso("K1AR", "NH", 3, 1203), 0);
    FromPeer(SetOwnStatus(Peer, 3, 1, PeerMs));
    Settle();
    std::string rows[3];
    Platform.Keys.OnEmpty = [&] {
        const int at[] = {5, 7, 8};
        for (int i = 0; i < 3; ++i) rows[i] = ScreenText(at[i], 12, 66);
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push(Key::Esc);
    };
    ShowStationWindow();
    EXPECT_EQ(rows[0], "Position                Band   Mode    QSOs  Last  Now ");
    EXPECT_EQ(rows[1].substr(0, 13), "this position");
    EXPECT_NE(rows[1].find("    1  1201 "), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find("yes"), std::string::npos) << rows[1];
    EXPECT_EQ(rows[2], "10.0.0.2                14     CW         1  1203  yes ");
    // Gone, and silent for a minute: known still, no longer reachable.
    Cut();
    Platform.Time.Utc.Minute += 1;
    Platform.Keys.OnEmpty = [&] {
        rows[2] = ScreenText(8, 12, 66);
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push(Key::Esc);
    };
    ShowStationWindow();
    EXPECT_EQ(rows[2], "10.0.0.2                14     CW         1  1203  no  ");
}

TEST_F(StationLinkTest, WithoutAKeyTheLinkStaysOff) {
    Settings().LinkKey.clear();
    StartStationLink();
    EXPECT_FALSE(StationLink().Configured);
    EXPECT_EQ(Line, nullptr);
    ASSERT_FALSE(Notes().Recent.empty());
    EXPECT_EQ(Notes().Recent.back().Text, "link: LINK needs a LINKKEY in dak.cfg; the link is off");
    CommitAppend(MakeQso("K1AR", "NH"), 0, ChangeSource::EntryLine);  // no identity, no file
    EXPECT_FALSE(FileExists("LOG.qid"));
}

}  // namespace
}  // namespace dak
