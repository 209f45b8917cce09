// The commit path: each kind of change described QSO by QSO as a destination sees it, the
// station link handed every change made here for the other positions, and the log file
// holding QsoList after every change.
#include <functional>
#include <tuple>

#include "core/ScoreFixture.h"
#include "core/log/LogCommit.h"
#include "core/station/StationLink.h"
#include "platform/Devices.h"

namespace dak {
namespace {

using test::MakeQso;

// A line with one other position on it, which keeps every frame it is sent.
struct OnePeerLine : StationLine {
    std::vector<StationEvent> Events;
    std::vector<std::string> Sent;
    bool Start(std::string&) override { return true; }
    void Stop() override {}
    void TakeEvents(std::vector<StationEvent>& out) override {
        for (auto& e : Events) out.push_back(e);
        Events.clear();
    }
    void Send(int, std::string frame) override { Sent.push_back(std::move(frame)); }
};

std::vector<QsoRecord> RecordsIn(const std::string& bytes) {
    std::vector<QsoRecord> records;
    for (size_t at = 0; at + QsoRecord::Size <= bytes.size(); at += QsoRecord::Size)
        records.push_back(QsoRecord::Decode(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
    return records;
}

class LogCommitTest : public test::ScoreTest {
  protected:
    std::vector<LogChange> Seen;
    OnePeerLine* Line = nullptr;

    LogCommitTest() {
        ResetLogCommit();
        ResetStationLink();
        Registry().StationLine =
            [this](const StationLineSettings&) -> std::unique_ptr<StationLine> {
            auto line = std::make_unique<OnePeerLine>();
            Line = line.get();
            return line;
        };
        Registry().Random = [](uint8_t* bytes, size_t size) {
            for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i);
            return true;
        };
        Settings().LinkAddress = "127.0.0.1:7373";
        Settings().LinkKey = "shack key";
        LogCommits().Watch = [this](const LogChange& c) { Seen.push_back(c); };
    }
    ~LogCommitTest() override {
        ResetStationLink();
        Registry().StationLine = nullptr;
        Registry().Random = nullptr;
        ResetLogCommit();
    }

    // The changes the other position has been sent.
    size_t HandedOver() {
        size_t n = 0;
        for (const std::string& f : Line->Sent) n += DecodeStationFrame(f).Changes.size();
        return n;
    }
    void PeerJoins() {
        StationEvent up;
        up.Type = StationEvent::Kind::Up;
        up.Connection = 1;
        up.PeerId = "00000000000000bb";
        up.Text = "10.0.0.2";
        Line->Events.push_back(up);
        StationLinkIdle();
        while (StationLinkPass()) {
        }
    }

    // The file holds the list's records; the multiplier marks are the list's to set.
    void ExpectFileHoldsTheList() {
        std::vector<QsoRecord> file = RecordsIn(test::ReadFile("LOG.bin")), list = Logged();
        for (auto* records : {&file, &list})
            for (auto& r : *records) r.NewMult = 0;
        EXPECT_EQ(file, list);
    }
};

TEST_F(LogCommitTest, EachKindIsDescribedByTheQsosItTouchedAndHandedOver) {
    const QsoRecord a = MakeQso("W1AA", "CT", 1, 100), b = MakeQso("W2BB", "NY", 3, 101),
                    c = MakeQso("W3CC", "PA", 1, 102);
    OpenWith({a, b, c});
    StartStationLink();
    ASSERT_TRUE(StationLink().Configured);
    PeerJoins();
    const QsoRecord d = MakeQso("W4DD", "FL", 1, 103), e = MakeQso("K5EE", "TX", 4, 104);
    QsoRecord bCorrected = b;
    bCorrected.SetExchange("NJ");
    struct Case {
        const char* What;
        std::function<void()> Commit;
        ChangeKind Kind;
        ChangeSource Source;
        size_t HandedOver;  // lines for the other positions
        // Each QSO of the change: before, after, the call as it was and as it is.
        std::vector<std::tuple<size_t, size_t, std::string, std::string>> Qsos;
        std::vector<std::string> LogAfter;
    } cases[] = {
        {"the entry line logs W4DD with the radio on 3.503 MHz",
         [&] { CommitAppend(d, 3503000, ChangeSource::EntryLine); },
         ChangeKind::Append,
         ChangeSource::EntryLine,
         1,
         {{NoQso, 3, "", "W4DD"}},
         {"W1AA", "W2BB", "W3CC", "W4DD"}},
        // Over the TNC, from a position outside the station: logged here, and the
        // station's other positions get it from here.
        {"another position logs K5EE",
         [&] { CommitAppend(e, 0, ChangeSource::Link); },
         ChangeKind::Append,
         ChangeSource::Link,
         1,
         {{NoQso, 4, "", "K5EE"}},
         {"W1AA", "W2BB", "W3CC", "W4DD", "K5EE"}},
        {"K5EE put in before W2BB",
         [&] { CommitInsert(1, e); },
         ChangeKind::Insert,
         ChangeSource::EditMode,
         1,
         {{NoQso, 1, "", "K5EE"}},
         {"W1AA", "K5EE", "W2BB", "W3CC", "W4DD", "K5EE"}},
        {"W2BB's exchange corrected",
         [&] { CommitCorrection(2, bCorrected); },
         ChangeKind::Correction,
         ChangeSource::EditMode,
         1,
         {{2, 2, "W2BB", "W2BB"}},
         {"W1AA", "K5EE", "W2BB", "W3CC", "W4DD", "K5EE"}},
        {"the first QSO deleted",
         [&] { CommitDelete(0); },
         ChangeKind::Delete,
         ChangeSource::EditMode,
         1,
         {{0, NoQso, "W1AA", ""}},
         {"K5EE", "W2BB", "W3CC", "W4DD", "K5EE"}},
        {"a QSO in the middle deleted",
         [&] { CommitDelete(2); },
         ChangeKind::Delete,
         ChangeSource::EditMode,
         1,
         {{2, NoQso, "W3CC", ""}},
         {"K5EE", "W2BB", "W4DD", "K5EE"}},
        // From W2BB on to 21 MHz: K5EE at the end is there already and is not moved.
        {"W2BB and all after it to 21 MHz",
         [&] { CommitBandMove(1, 4); },
         ChangeKind::BandMove,
         ChangeSource::EditMode,
         2,
         {{1, 1, "W2BB", "W2BB"}, {2, 2, "W4DD", "W4DD"}},
         {"K5EE", "W2BB", "W4DD", "K5EE"}},
        {"the last QSO deleted",
         [&] { CommitDelete(3); },
         ChangeKind::Delete,
         ChangeSource::EditMode,
         1,
         {{3, NoQso, "K5EE", ""}},
         {"K5EE", "W2BB", "W4DD"}},
    };
    uint64_t generation = LogCommits().Generation;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Seen.clear();
        size_t handed = HandedOver();
        c.Commit();
        EXPECT_EQ(LogCommits().Generation, ++generation);
        EXPECT_EQ(HandedOver() - handed, c.HandedOver);
        ASSERT_EQ(Seen.size(), 1u);
        const LogChange& change = Seen[0];
        EXPECT_EQ(change.Kind, c.Kind);
        EXPECT_EQ(change.Source, c.Source);
        ASSERT_EQ(change.Qsos.size(), c.Qsos.size());
        for (size_t i = 0; i < c.Qsos.size(); ++i) {
            const auto& [before, after, oldCall, newCall] = c.Qsos[i];
            const QsoChange& q = change.Qsos[i];
            EXPECT_EQ(q.Before, before);
            EXPECT_EQ(q.After, after);
            if (before != NoQso) {
                EXPECT_EQ(TrimmedCall(q.Old.Record), oldCall);
            }
            if (after != NoQso) {
                EXPECT_EQ(TrimmedCall(q.New.Record), newCall);
                // As the log holds it now.
                EXPECT_EQ(q.New.Record, LogFiles().Qsos[after].Record);
                EXPECT_EQ(q.New.FrequencyHz, LogFiles().Qsos[after].FrequencyHz);
            }
        }
        std::vector<std::string> calls;
        for (const auto& r : Logged()) calls.push_back(TrimmedCall(r));
        EXPECT_EQ(calls, c.LogAfter);
        ExpectFileHoldsTheList();
    }
}

TEST_F(LogCommitTest, AQsoKeepsItsFrequencyWhileItKeepsItsBand) {
    OpenWith({});
    CommitAppend(MakeQso("W1AA", "CT", 1, 100), 3503000, ChangeSource::EntryLine);
    CommitAppend(MakeQso("W2BB", "NY", 1, 101), 3504000, ChangeSource::EntryLine);
    QsoRecord corrected = LogFiles().Qsos[0].Record;
    corrected.SetExchange("MA");
    CommitCorrection(0, corrected);
    EXPECT_EQ(LogFiles().Qsos[0].FrequencyHz, 3503000u);
    ASSERT_EQ(Seen.back().Qsos.size(), 1u);
    EXPECT_EQ(Seen.back().Qsos[0].Old.FrequencyHz, 3503000u);
    corrected.Band = 2;  // another band: the radio's reading was not of this QSO's band
    CommitCorrection(0, corrected);
    EXPECT_EQ(LogFiles().Qsos[0].FrequencyHz, 0u);
    CommitBandMove(1, 3);
    EXPECT_EQ(LogFiles().Qsos[1].FrequencyHz, 0u);
    ASSERT_EQ(Seen.back().Qsos.size(), 1u);
    EXPECT_EQ(Seen.back().Qsos[0].Old.FrequencyHz, 3504000u);
    CommitInsert(0, MakeQso("K3CC", "PA", 1, 99));
    EXPECT_EQ(LogFiles().Qsos[0].FrequencyHz, 0u);  // the radio never read one for it
}

// A QSO from another position is not scored when it comes (the edit-mode key recalculates
// first); one from the entry line scrolls the log window with it.
TEST_F(LogCommitTest, TheWindowsFollowTheSourceOfAnAppend) {
    OpenWith({MakeQso("W1AA", "CT", 1, 100)});
    dak::Run().EntryRow = 21;
    dak::Run().LinkQsoLogged = false;
    CommitAppend(MakeQso("K5EE", "TX", 1, 104), 0, ChangeSource::Link);
    EXPECT_TRUE(dak::Run().LinkQsoLogged);
    dak::Run().LinkQsoLogged = false;
    WriteAt(7, 23, 15, "W4DD      ");  // the entry line as the QSO loop leaves it
    CommitAppend(MakeQso("W4DD", "FL", 1, 103), 0, ChangeSource::EntryLine);
    EXPECT_FALSE(dak::Run().LinkQsoLogged);
    EXPECT_EQ(test::ScreenText(22, 7, 16), "W4DD      ");  // scrolled up into the log
}

}  // namespace
}  // namespace dak
