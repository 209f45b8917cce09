// The exchange predicted from the call history: what the field shows for a typed call, the
// order of the fills (the log's QSO on another band first), typing over a prediction,
// Enter logging it as shown, the start notices, and the states beside the super check calls.
#include <filesystem>

#include "ScoreFixture.h"
#include "core/ExchangePrediction.h"
#include "core/LogLine.h"
#include "core/SpcList.h"
#include "core/SuperCheck.h"
#include "formats/SystemTexts.h"
#include "platform/KeyTranslator.h"

namespace dak {
namespace {

using test::AttrText;
using test::MakeQso;
using test::ScreenText;

constexpr int EntryScreenRow = 23;

class PredictionTest : public test::ScoreTest {
  protected:
    QsoRecord Qso;

    PredictionTest() {
        ResetPrediction();
        Texts().Lang = Language::English;
        Qso.Clear();
        Qso.Band = 3;
        Qso.Mode = 1;
        Qso.RcvdS = 8;
        SetTextWindow(2, 3, 31, 23);
    }
    ~PredictionTest() override {
        ResetPrediction();
        ResetTexts();
        ResetSpcList();
        ResetSuperChecks();
    }

    std::string History(const std::string& text) {
        test::WriteFile("history.csv", text);
        Settings().HistoryFileName = "history.csv";
        return LoadCallHistory();
    }

    // The exchange field as the operator sees it: its three cells and whether they stand in
    // the prediction's colour.
    struct Field {
        std::string Text;
        bool Predicted;
        bool operator==(const Field&) const = default;
        friend void PrintTo(const Field& f, std::ostream* os) {
            *os << '"' << f.Text << '"' << (f.Predicted ? " predicted" : "");
        }
    };
    static Field Shown() {
        return {ScreenText(EntryScreenRow, 21, 23), AttrText(EntryScreenRow, 21, 23) == "1E 1E 1E"};
    }

    // Runs EnterQso over the keys, one key a wait, looking at the field at every wait; the
    // keys must complete the QSO.
    std::vector<Field> Enter(const std::vector<KeyCode>& keys,
                             const std::function<void(size_t)>& beforeKey = nullptr) {
        std::vector<Field> seen;
        size_t next = 0;
        Platform.Keys.OnEmpty = [&] {
            seen.push_back(Shown());
            if (next >= keys.size()) return;  // the program ends: a test never hangs
            if (beforeKey) beforeKey(next);
            Platform.Keys.Push(keys[next++]);
        };
        EnterQso(Qso);
        Platform.Keys.OnEmpty = nullptr;
        return seen;
    }
};

std::vector<KeyCode> Typed(const std::string& text) {
    std::vector<KeyCode> keys;
    for (char c : text) keys.push_back(KeyCodeForChar(c));
    return keys;
}

std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(PredictionTest, TheFieldShowsWhatTheHistoryKnowsForTheCallTyped) {
    History(
        "!!Order!!,Call,Exch1\n"
        "K1AR,MA\nVE2XX,PQ\nVO1XX,NFLD\nW1DX,DX\nW2KW,100\nK3XX/P,CT\n");
    struct Case {
        const char* Typed;
        Field Expected;
    } cases[] = {
        {"K1AR", {"MA ", true}},
        {"K1AR/4", {"MA ", true}},  // the base call's entry, a suffix after the fourth place
        {"K3XX/P", {"CT ", true}},  // its own entry
        {"VE2XX", {"PQ ", true}},   // an old code, as the entry line resolves it
        {"VO1XX", {"NL ", true}},   // a form too long for the field: the table's code
        {"W1DX", {"   ", false}},   // no state or province of the contest
        {"W2KW", {"   ", false}},
        {"K1A", {"   ", false}},  // no station of the history
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Qso.Clear();
        ShowExchange(Qso);
        dak::Run().CallPos = 1;
        for (KeyCode k : Typed(c.Typed)) Platform.Keys.Push(k);
        Platform.Keys.Push(Key::Enter);
        CallField(Qso);
        EXPECT_EQ(Shown(), c.Expected);
        EXPECT_EQ(ExchangePredicted(Qso), c.Expected.Predicted);
    }
}

TEST_F(PredictionTest, EnterLogsThePredictionAsShownAtTheTimeTheCallsignFieldIsLeft) {
    History("K1AR MA\n");
    Platform.Time.Utc = {2024, 2, 17, 12, 0, 0};
    auto seen = Enter(Typed("K1AR") + std::vector<KeyCode>{Key::Enter}, [&](size_t key) {
        if (key == 4) Platform.Time.Utc.Minute = 5;  // the operator listens a while
    });
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[4], (Field{"MA ", true}));  // seen before Enter
    EXPECT_EQ(std::string(Qso.ExchangeText()), "MA  ");
    // A prediction is no exchange of the operator's: the time is the moment the field was
    // left, as for an empty exchange.
    EXPECT_EQ(Qso.TimeHhmm, 1205);
    // The line goes into the log in the log's colours.
    EXPECT_EQ(Shown(), (Field{"MA ", false}));
    EXPECT_FALSE(ExchangePredicted(Qso));
}

TEST_F(PredictionTest, AQsoOnAnotherBandBeatsTheHistory) {
    OpenWith({MakeQso("W1AW", "ME", 1, 1201)});
    History("W1AW CT\nK1AR MA\n");
    auto seen = Enter(Typed("W1AW") + std::vector<KeyCode>{Key::Space, Key::Enter});
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i], (Field{"   ", false})) << "wait " << i;
    EXPECT_EQ(seen[5], (Field{"ME ", false}));  // filled from the log, nothing to confirm
    EXPECT_EQ(std::string(Qso.ExchangeText()), "ME  ");
}

TEST_F(PredictionTest, TypingReplacesThePredictionWhole) {
    History("K1AR MA\n");
    auto seen = Enter(Typed("K1AR") + std::vector<KeyCode>{Key::Space} + Typed("CT") +
                      std::vector<KeyCode>{Key::Enter});
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[5], (Field{"MA ", true}));  // in the exchange field, cursor on its start
    EXPECT_EQ(seen[6], (Field{"C  ", false}));
    EXPECT_EQ(std::string(Qso.ExchangeText()), "CT  ");

    // Typed the same as predicted, it is the operator's all the same.
    Qso.Clear();
    ShowExchange(Qso);
    dak::Run().CallPos = 1;
    dak::Run().ExchPos = 1;
    seen = Enter(Typed("K1AR") + std::vector<KeyCode>{Key::Space} + Typed("MA") +
                 std::vector<KeyCode>{Key::Enter});
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[5], (Field{"MA ", true}));
    EXPECT_EQ(seen[7], (Field{"MA ", false}));

    // An editing key takes the prediction as the operator's text to edit.
    Qso.Clear();
    ShowExchange(Qso);
    dak::Run().CallPos = 1;
    dak::Run().ExchPos = 1;
    seen = Enter(Typed("K1AR") + std::vector<KeyCode>{Key::Space, Key::Delete} + Typed("L") +
                 std::vector<KeyCode>{Key::Enter});
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[6], (Field{"A  ", false}));
    EXPECT_EQ(std::string(Qso.ExchangeText()), "LA  ");
}

TEST_F(PredictionTest, APredictionGoesWithTheCallItWasMadeForButTypedTextStays) {
    History("K1AR MA\nK1ARX NH\n");
    auto seen = Enter(Typed("K1AR") + std::vector<KeyCode>{Key::Backspace} + Typed("RX") +
                      std::vector<KeyCode>{Key::Space} + Typed("ME") +
                      std::vector<KeyCode>{Key::Space, Key::Backspace, Key::Enter});
    ASSERT_EQ(seen.size(), 13u);
    EXPECT_EQ(seen[4], (Field{"MA ", true}));
    EXPECT_EQ(seen[5], (Field{"   ", false}));  // K1A: no station of the history
    EXPECT_EQ(seen[6], (Field{"MA ", true}));
    EXPECT_EQ(seen[7], (Field{"NH ", true}));  // K1ARX
    EXPECT_EQ(seen[9], (Field{"M  ", false}));
    // Back in the callsign field and the call made K1AR again: typed text stays.
    EXPECT_EQ(seen[12], (Field{"ME ", false}));
    EXPECT_EQ(std::string(Qso.CallText()), "K1AR      ");
    EXPECT_EQ(std::string(Qso.ExchangeText()), "ME  ");
}

TEST_F(PredictionTest, TheStartNoticesCountTheCallsAndNameTheBadLines) {
    std::string notice = History(
        "# a comment, and blank lines\n\n"
        "K1AR MA\n"
        "K1AR\n"  // line 4: no exchange
        "W1AW CT\n"
        "W1AW CT extra\n"  // line 6
        "!!Order!!,Call,Exch1\n"
        "VE3XX,ON\n"
        "NOCALL,ON\n"         // line 9: no digit, no callsign
        "K2XX,N@\n"           // line 10
        "K3XX,\n"             // no exchange for this station: no fault of the file
        "K4XX,GA\n,,\n,\n");  // lines 13 and 14: no call
    EXPECT_EQ(notice,
              "    4 calls read from the call history\n"
              "Call history lines not read: 6 (4, 6, 9, 10, 13, ...)");
    EXPECT_EQ(Prediction().History.Size(), 4u);

    std::filesystem::create_directory("folder");
    Settings().HistoryFileName = "folder";
    EXPECT_EQ(LoadCallHistory(), "The call history cannot be read: folder");
    Settings().HistoryFileName = "missing.csv";
    EXPECT_EQ(LoadCallHistory(), "The call history cannot be read: missing.csv");
    EXPECT_EQ(Prediction().History.Size(), 0u);
    // A device that never ends is no file to read.
    Settings().HistoryFileName = "/dev/zero";
    EXPECT_EQ(LoadCallHistory(), "The call history cannot be read: /dev/zero");
    Settings().HistoryFileName.clear();
    EXPECT_EQ(LoadCallHistory(), "");
}

TEST_F(PredictionTest, SuperCheckShowsTheStateKnownForEachCall) {
    OpenWith({MakeQso("W1AW", "ME", 1, 1201)});
    History("W1AW CT\nK1AR MA\nK1DX 100\n");
    ResetSpcList();
    for (const char* call : {"K1AR", "K1DX", "K1ZZ", "W1AW", "W1ABCDEFGH1", "K1ARRRRRRRR"})
        AddSpcLine(call);
    FinishSpcList();
    QsoRecord typed;
    typed.Clear();
    typed.SetCall("1");
    RefreshSuperCheck2(typed);
    EXPECT_EQ(test::ScreenRect(5, 4, 24, 9),
              "K1AR             MA \n"
              "K1DX                \n"
              "K1ZZ                \n"
              "W1AW             ME \n"  // the log's, over the history's
              "W1ABCDEFGH1         \n"
              "K1ARRRRRRRR         ");
    EXPECT_EQ(AttrText(4, 22, 23), "0B 0B");

    // In the popup's columns of fifteen, where the call leaves room.
    bool looked = false;
    Platform.Keys.OnEmpty = [&] {
        if (looked) return;
        looked = true;
        EXPECT_EQ(ScreenText(12, 33, 46), "K1AR       MA ");
        EXPECT_EQ(ScreenText(15, 33, 46), "W1AW       ME ");
        EXPECT_EQ(ScreenText(16, 33, 46), "W1ABCDEFGH1   ");
        Platform.Keys.Push(Key::Esc);
    };
    SuperCheckPartial(typed);
}

}  // namespace
}  // namespace dak
