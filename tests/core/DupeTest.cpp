// The dupe check on a small log, its edit-mode rule, the dupe display and the exchange fill;
// and the index that answers them held against a walk of the whole log, on random logs and
// random changes.
#include <random>

#include "ScoreFixture.h"
#include "core/LogLine.h"
#include "core/log/LogCommit.h"
#include "formats/TextLog.h"
#include "platform/KeyTranslator.h"

namespace dak {
namespace {

using test::AttrText;
using test::MakeQso;
using test::ScoreTest;
using test::ScreenText;

class DupeTest : public ScoreTest {
  protected:
    DupeTest() {
        OpenWith({MakeQso("W1AW", "MA", 1, 1201), MakeQso("K1ABC/P", "CT", 3, 1202),
                  MakeQso("W1AW", "ME", 3, 1203), MakeQso("VE3/K2XX", "ON", 4, 1204)});
    }
    static QsoRecord Entry(const std::string& call, int band, int mode = 1) {
        QsoRecord q;
        q.Clear();
        q.SetCall(call);
        q.Band = static_cast<uint8_t>(band);
        q.Mode = static_cast<uint8_t>(mode);  // as the entry line sets it: the contest's mode
        return q;
    }
};

TEST_F(DupeTest, SameStationSameBandIsADupe) {
    struct Case {
        const char* Call;
        int Band;
        bool Dupe;
        bool OtherBand;
        int DupeTime;  // TimeHhmm of the node the walk stopped at
    } cases[] = {
        {"W1AW", 1, true, false, 1201},    // the first QSO; nothing before it
        {"W1AW", 3, true, true, 1203},     // 3.5 MHz seen on the way
        {"W1AW", 5, false, true, 1204},    // worked on two other bands
        {"W1AW/7", 1, true, false, 1201},  // a suffix after the fourth character goes
        {"K1ABC", 3, true, false, 1202},   // so K1ABC/P is K1ABC
        {"K1ABC/QRP", 3, true, false, 1202},
        {"K2XX", 4, false, false, 1204},  // VE3/K2XX keeps its prefix
        {"VE3/K2XX", 4, true, false, 1204},
        {"W1A", 1, false, false, 1204},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Call);
        EXPECT_EQ(DupeCheck(Entry(c.Call, c.Band)), c.Dupe);
        EXPECT_EQ(Dupes().WorkedOtherBand, c.OtherBand);
        ASSERT_LT(Dupes().DupeNode, LogFiles().Qsos.Count());
        EXPECT_EQ(LogFiles().Qsos[Dupes().DupeNode].Record.TimeHhmm, c.DupeTime);
    }
}

// A log of both modes (made before one log was one contest): the same station on the same
// band in the other mode is no dupe, and its exchange is still there to fill in.
TEST_F(DupeTest, EachModeOfALogOfBothIsItsOwnContest) {
    QsoRecord phone = MakeQso("K1AR", "MA", 4, 1300);
    phone.Mode = 0;
    AddToQsoList(phone);
    EXPECT_FALSE(DupeCheck(Entry("K1AR", 4, 1)));
    EXPECT_TRUE(Dupes().WorkedOtherBand);
    EXPECT_TRUE(DupeCheck(Entry("K1AR", 4, 0)));
    EXPECT_FALSE(DupeCheck(Entry("W1AW", 1, 0)));  // worked on 3.5 MHz, but in CW
    EXPECT_TRUE(DupeCheck(Entry("W1AW", 1, 1)));
}

TEST_F(DupeTest, AnEmptyLogHasNoDupesAndStopsAtTheHead) {
    ResetLogFiles();
    OpenWith({}, "EMPTY");
    EXPECT_FALSE(DupeCheck(Entry("W1AW", 1)));
    EXPECT_EQ(Dupes().DupeNode, NoQso);
    EXPECT_FALSE(Dupes().WorkedOtherBand);
}

TEST_F(DupeTest, EditModeSkipsTheQsoBeingEdited) {
    Screen().EditMode = true;
    Dupes().EditedPosition = 3;                 // W1AW on 7 MHz
    EXPECT_FALSE(DupeCheck(Entry("W1AW", 3)));  // unchanged: only itself
    EXPECT_FALSE(Dupes().WorkedOtherBand);      // never set while editing
    EXPECT_TRUE(DupeCheck(Entry("W1AW", 1)));   // moved onto 3.5 MHz, where it is logged
    ASSERT_LT(Dupes().DupeNode, LogFiles().Qsos.Count());
    EXPECT_EQ(LogFiles().Qsos[Dupes().DupeNode].Record.TimeHhmm, 1201);
    EXPECT_FALSE(DupeCheck(Entry("W1AW", 4)));
    Dupes().EditedPosition = 1;  // the 3.5 MHz QSO edited: the 7 MHz one now counts
    EXPECT_TRUE(DupeCheck(Entry("W1AW", 3)));
    EXPECT_FALSE(DupeCheck(Entry("W1AW", 1)));
}

TEST_F(DupeTest, FillExchangeTakesTheEarliestQso) {
    SetTextWindow(2, 3, 31, 23);
    QsoRecord q = Entry("W1AW/7", 5);
    q.SetExchange("XYZ");
    ASSERT_FALSE(DupeCheck(q));
    ASSERT_TRUE(Dupes().WorkedOtherBand);
    FillExchange(q);
    EXPECT_EQ(std::string(q.ExchangeText()), "MA  ");  // the whole code, the typed Z too
    EXPECT_EQ(ScreenText(23, 21, 23), "MA ");
    // Three-letter codes come back whole: LAB is not Louisiana, NWT not NW.
    for (const char* code : {"LAB", "NWT", "YUK"}) {
        OpenWith({MakeQso("VO2AA", code, 1, 1300)});
        QsoRecord other = Entry("VO2AA", 2);
        ASSERT_FALSE(DupeCheck(other));
        FillExchange(other);
        EXPECT_EQ(std::string(other.ExchangeText()), std::string(code) + " ");
    }
    QsoRecord unknown = Entry("N0NE", 5);
    FillExchange(unknown);
    EXPECT_EQ(std::string(unknown.ExchangeText()), "    ");
}

// The same station logged by another position while its exchange was being typed here: the
// entry line's QSO is then the dupe, refused with the other position's QSO shown, and the
// next QSO is entered as ever.
TEST_F(DupeTest, AStationAnotherPositionLoggedMeanwhileIsRefusedOnEnter) {
    SetTextWindow(2, 3, 31, 23);
    QsoRecord q = Entry("", 1);
    q.Power = 9;
    q.RcvdS = 8;
    std::string shown;
    int stage = 0;
    Platform.Keys.Type("W2XX");
    Platform.Keys.Push(Key::Space);
    Platform.Keys.OnEmpty = [&] {
        switch (stage++) {
            case 0:  // in the exchange field: the other position's QSO arrives between keys
                AppendLinkBuffer("\\\\\\!SQ,0101,W2XX,599,NY,3.5");
                Platform.Keys.Push(0x8500);  // F11, bound to nothing: the wait goes on
                break;
            case 1:
                Platform.Keys.Type("NY");
                Platform.Keys.Push(Key::Enter);
                break;
            case 2:  // the dupe display waits for its key
                shown = ScreenText(24, 1, 32);
                Platform.Keys.Push(Key::Space);
                break;
            default:
                Platform.Keys.Type("W3YY");
                Platform.Keys.Push(Key::Space);
                Platform.Keys.Type("PA");
                Platform.Keys.Push(Key::Enter);
                Platform.Keys.OnEmpty = nullptr;
        }
    };
    EnterQso(q);
    EXPECT_EQ(std::string(q.CallText()), "W3YY      ");
    EXPECT_NE(shown.find("0101-W2XX-------599NY--3.5"), std::string::npos) << shown;
    EXPECT_EQ(Replies().back(), "$$$SQ\r\nQSO recorded");
    size_t w2xx = 0;
    for (const auto& r : Logged()) w2xx += TrimmedCall(r) == "W2XX";
    EXPECT_EQ(w2xx, 1u);
}

// The dupe check as it was done before the index: a walk of the log from its first QSO.
struct Walked {
    bool Dupe = false;
    bool OtherBand = false;
    size_t StoppedAt = NoQso;
};

Walked WalkTheLog(const std::vector<QsoRecord>& log, const QsoRecord& r, bool editing,
                  size_t editedPosition) {
    Walked w;
    const std::string key = BaseCall(TrimmedCall(r));
    for (size_t i = 0; i < log.size(); ++i) {
        w.StoppedAt = i;
        if (BaseCall(TrimmedCall(log[i])) != key) continue;
        if (IsPhone(log[i].Mode) == IsPhone(r.Mode) && log[i].Band == r.Band) {
            if (!editing || i + 1 != editedPosition) {
                w.Dupe = true;
                return w;
            }
        } else if (!editing) {
            w.OtherBand = true;
        }
    }
    return w;
}

// The exchange of the earliest QSO with the station, as the walk found it.
std::string WalkedFill(const std::vector<QsoRecord>& log, const QsoRecord& r) {
    std::string exchange(r.ExchangeText());
    const std::string key = BaseCall(TrimmedCall(r));
    for (const QsoRecord& q : log) {
        if (BaseCall(TrimmedCall(q)) != key) continue;
        for (size_t i = 0; i < 3; ++i) exchange[i] = q.Exchange[i];
        break;
    }
    return exchange;
}

// Few stations under many spellings (portable suffixes, a prefix, none at all), damaged bands
// and modes among them, so that keys meet often and in every way.
class DupeIndexAgainstTheWalk : public ScoreTest {
  protected:
    std::mt19937 Random{20260217};

    QsoRecord AnyQso() {
        static const char* const calls[] = {
            "W1AW",     "W1AW/P",   "W1AW/QRP", "K1ABC", "K1ABC/7", "VE3/K1ABC", "K2XX",
            "VE3/K2XX", "W1A/W1AW", "AA1",      "AA1/M", "",        "N0NE"};
        static const char* const exchanges[] = {"MA", "CT", "LAB", "ON", ""};
        QsoRecord q =
            MakeQso(calls[Random() % std::size(calls)], exchanges[Random() % std::size(exchanges)],
                    static_cast<int>(Random() % 8), static_cast<int>(Random() % 2400));
        q.Mode = static_cast<uint8_t>(Random() % 4);  // phone 0 and 2, CW 1 and 3
        return q;
    }

    size_t AnyPosition(size_t count) { return count == 0 ? 0 : Random() % count; }

    void ExpectTheWalksAnswers(const std::string& after) {
        const std::vector<QsoRecord> log = Logged();
        for (int probe = 0; probe < 12; ++probe) {
            QsoRecord r = AnyQso();
            bool editing = probe % 2 == 1;
            size_t edited = editing ? Random() % (log.size() + 1) : 0;  // 0: no QSO
            SCOPED_TRACE(after + ": " + std::string(r.CallText()) + " band " +
                         std::to_string(r.Band) + " mode " + std::to_string(r.Mode) +
                         (editing ? " editing " + std::to_string(edited) : ""));
            Walked w = WalkTheLog(log, r, editing, edited);
            Screen().EditMode = editing;
            Dupes().EditedPosition = edited;
            ASSERT_EQ(DupeCheck(r), w.Dupe);
            ASSERT_EQ(Dupes().WorkedOtherBand, w.OtherBand);
            ASSERT_EQ(Dupes().DupeNode, w.StoppedAt);
            Screen().EditMode = false;
            Dupes().EditedPosition = 0;
            std::string fill = WalkedFill(log, r);
            FillExchange(r);
            ASSERT_EQ(std::string(r.ExchangeText()), fill);
        }
    }
};

TEST_F(DupeIndexAgainstTheWalk, OnRandomLogsThroughRandomChanges) {
    SetTextWindow(2, 3, 31, 23);
    int kinds[5] = {};
    for (int round = 0; round < 4; ++round) {
        ResetLogFiles();
        std::vector<QsoRecord> start;
        for (size_t n = Random() % 40; start.size() < n;) start.push_back(AnyQso());
        OpenWith(start, "LOG" + std::to_string(round));
        ExpectTheWalksAnswers("the log at start");
        for (int step = 0; step < 120 && !HasFailure(); ++step) {
            const size_t count = LogFiles().Qsos.Count();
            int kind = count == 0 ? 0 : static_cast<int>(Random() % 5);
            ++kinds[kind];
            switch (kind) {
                case 0:
                    CommitAppend(AnyQso(), 0,
                                 Random() % 2 ? ChangeSource::EntryLine : ChangeSource::Link);
                    break;
                case 1:
                    CommitInsert(AnyPosition(count), AnyQso());
                    break;
                case 2:
                    CommitCorrection(AnyPosition(count), AnyQso());
                    break;
                case 3:
                    CommitDelete(AnyPosition(count));
                    break;
                default:
                    CommitBandMove(AnyPosition(count), static_cast<uint8_t>(Random() % 6));
            }
            ExpectTheWalksAnswers("change " + std::to_string(step) + " of kind " +
                                  std::to_string(kind));
        }
    }
    for (int n : kinds) EXPECT_GT(n, 40);
}

class ShowDupeTest : public DupeTest {
  protected:
    std::string Row24, Row23;
    std::string Row24Attr, Row23Attr;
    ShowDupeTest() {
        SetTextWindow(2, 3, 31, 23);
        WriteAt(1, 24, 4, std::string(80, '-'));
        // While ShowDupe waits for its key, the screen shows the dupe.
        Platform.Keys.OnEmpty = [this] {
            Row23 = ScreenText(23, 2, 31);
            Row23Attr = AttrText(23, 7, 16);
            Row24 = ScreenText(24, 1, 32);
            Row24Attr = AttrText(24, 2, 5);
            Platform.Keys.Push(KeyCodeForChar('x'));
        };
    }
};

TEST_F(ShowDupeTest, ShowsTheEarlierQsoOnRow24UntilAKey) {
    QsoRecord q = Entry("W1AW", 3);
    ASSERT_TRUE(DupeCheck(q));
    ShowDupe(q);
    EXPECT_EQ(Row23.substr(5, 10), "W1AW      ");
    EXPECT_EQ(Row23Attr, "0D 0D 0D 0D 0D 0D 0D 0D 0D 0D");
    // Time, call, report, exchange and band of the earlier QSO; blanks leave the line.
    EXPECT_EQ(Row24, "-1203-W1AW-------599ME--14------");
    EXPECT_EQ(Row24Attr, "0E 0E 0E 0E");
    ASSERT_EQ(Platform.Sound.Beeps.size(), 1u);
    EXPECT_EQ(Platform.Sound.Beeps[0].Hz, 750);
    EXPECT_EQ(Platform.Sound.Beeps[0].Ms, 400);
    EXPECT_EQ(ScreenText(24, 1, 32), std::string(32, '-'));  // row 24 restored
    EXPECT_TRUE(Video().CursorShown);
}

TEST_F(ShowDupeTest, PhoneReportAndNoBeep) {
    ResetLogFiles();
    QsoRecord phone = MakeQso("JA1XYZ", "NY", 0, 7);
    phone.Mode = 0;
    phone.RcvdS = 6;
    OpenWith({phone}, "PHONE");
    dak::Run().DupeBeep = false;
    QsoRecord q = Entry("JA1XYZ", 0, 0);
    ASSERT_TRUE(DupeCheck(q));
    uint64_t before = Platform.Time.SleptMs;
    ShowDupe(q);
    EXPECT_EQ(Row24, "-0007-JA1XYZ----- 57NY--1.9-----");
    EXPECT_TRUE(Platform.Sound.Beeps.empty());
    EXPECT_GE(Platform.Time.SleptMs - before, 400u);
}

TEST_F(ShowDupeTest, NoAudioDeviceIsSilent) {
    dak::Platform().Sound = nullptr;
    QsoRecord q = Entry("W1AW", 1);
    ASSERT_TRUE(DupeCheck(q));
    ShowDupe(q);
    EXPECT_EQ(Row24.substr(1, 4), "1201");
    EXPECT_TRUE(Platform.Sound.Beeps.empty());
}

TEST_F(ShowDupeTest, EditModeShowsTheCallInTheHighlight) {
    Screen().EditMode = true;
    Dupes().EditedPosition = 3;
    QsoRecord q = Entry("W1AW", 1);
    ASSERT_TRUE(DupeCheck(q));
    ShowDupe(q);
    EXPECT_EQ(Row23Attr, "4D 4D 4D 4D 4D 4D 4D 4D 4D 4D");
}

}  // namespace
}  // namespace dak
