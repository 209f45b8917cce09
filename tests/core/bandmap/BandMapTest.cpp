// The band map: its screens in both languages against golden screens, the marks after a QSO
// and after an edit, the keys that reach a spot with and without a radio, the radio's band
// and frequency followed, and the windows beneath given back as they stand.
// DAK_GOLDEN_UPDATE=1 writes the golden screens back and fails, so a changed one is looked at
// before it is committed.
#include <cstdlib>
#include <filesystem>

#include "core/EntryHooks.h"
#include "core/ExchangePrediction.h"
#include "core/MainScreen.h"
#include "core/RigLink.h"
#include "core/ScoreFixture.h"
#include "core/bandmap/BandMap.h"
#include "core/bandmap/SpotMarks.h"
#include "core/log/LogCommit.h"
#include "formats/SystemTexts.h"
#include "packet/SpotTable.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "platform/fake/FakeRig.h"

namespace dak {
namespace {

using test::AttrText;
using test::MakeQso;
using test::ReadFile;
using test::ScreenRect;
using test::ScreenText;

constexpr uint64_t Minute = 60000;
constexpr int Band21 = 4, Band14 = 3;

// The map's rectangle with its Japanese texts in UTF-8 (and its frame as ScreenText draws it).
std::string MapRect() {
    std::string out;
    for (int row = MapTop; row <= MapBottom; ++row) {
        std::string bytes = test::ScreenBytes(row, MapLeft, MapRight);
        std::string ascii = ScreenText(row, MapLeft, MapRight);
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] >= 1 && bytes[i] <= 6) bytes[i] = ascii[i];
        out += Cp932ToUtf8(bytes) + "\n";
    }
    return out;
}

// The map's line of a call, or empty.
std::string MapLine(const std::string& call) {
    for (int row = MapTop + 2; row < MapBottom; ++row) {
        std::string line = ScreenText(row, MapLeft + 1, MapRight - 1);
        if (line.find(" " + call + " ") != std::string::npos) return line;
    }
    return {};
}
int MapRow(const std::string& call) {
    for (int row = MapTop + 2; row < MapBottom; ++row)
        if (ScreenText(row, MapLeft + 1, MapRight - 1).find(" " + call + " ") != std::string::npos)
            return row;
    return 0;
}

class BandMapTest : public test::ScoreTest {
  protected:
    QsoRecord& Qso = dak::Run().CurrentQso;

    BandMapTest() {
        ResetSpotTable();
        ResetSpotMarks();
        ResetBandMap();
        ResetPrediction();
        ResetRigLink();
        Texts().Lang = Language::English;
        dak::Run().EntryRow = 21;
        Qso.Clear();
        Qso.Band = Band21;
        Qso.Mode = 1;
        Qso.RcvdS = 8;
        Qso.Power = 9;
    }
    ~BandMapTest() override {
        ResetRigLink();
        ResetSpotTable();
        ResetSpotMarks();
        ResetBandMap();
        ResetPrediction();
        ResetTexts();
    }

    // The main screen on a log: K6XX worked on 21 MHz, K1AR and K9CT on 14 MHz.
    void OpenLog() {
        OpenWith({MakeQso("K1AR", "MA", Band14, 1201), MakeQso("K9CT", "IL", Band14, 1202),
                  MakeQso("K6XX", "CA", Band21, 1203)});
        EntryRecalculate();
        DrawMainScreen();
        EntryShowMultWindow(Qso);
        SetTextWindow(2, 3, 31, 23);
    }
    void Spot(const std::string& spotter, const std::string& khz, const std::string& call,
              const std::string& comment = "CW 20 dB 28 WPM CQ") {
        TakeSpotLine("DX de " + spotter + ":  " + khz + "  " + call + "  " + comment + "  1234Z",
                     Platform.Time.Ms);
    }
    void UseRadio(double hz) {
        Radio->Tune(hz);
        RigLink().Poller = std::make_unique<RigPoller>(std::make_unique<FakeRig>(Radio));
        RigLink().Configured = true;
        Poll();
    }
    void Poll() { Now += static_cast<uint64_t>(RigLink().Poller->Step(Now)); }
    // Where the radio was last sent, once the poll has carried the request out.
    double TunedTo() {
        Poll();
        auto sets = Radio->Sets();
        return sets.empty() ? 0 : sets.back();
    }
    std::string Call() const { return std::string(Qso.CallText()); }

    std::shared_ptr<FakeRigState> Radio = std::make_shared<FakeRigState>();
    uint64_t Now = 1000;
};

void ExpectGolden(const std::string& name, const std::string& screen) {
    std::string path = std::string(BANDMAP_GOLDEN_DIR) + "/" + name;
    if (std::getenv("DAK_GOLDEN_UPDATE")) {
        test::WriteFile(path, screen);
        FAIL() << "wrote " << path;
    }
    EXPECT_EQ(screen, ReadFile(path)) << name;
}

TEST_F(BandMapTest, GoldenScreensInBothLanguages) {
    OpenLog();
    test::WriteFile("history.csv", "W1AW CT\nVE3XX ON\nK2XX DX\n");
    Settings().HistoryFileName = "history.csv";
    LoadCallHistory();
    Platform.Time.Ms = 0;
    Spot("EA5WU-#", "21025.0", "K1ABC");
    Spot("W3LPL", "21005.0", "VE3XX", "");  // no mode: the CW segment
    Spot("EA5WU-#", "21012.2", "K6XX");
    Platform.Time.Ms = 5 * Minute;
    Spot("DL1XX-#", "21025.1", "K1ABC");
    Spot("EA5WU-#", "21030.5", "K1AR");
    Spot("EA5WU-#", "21031.5", "W1AW");
    Spot("EA5WU-#", "21044.0", "K2XX");
    Spot("EA5WU-#", "21033.3", "KH6XX");      // DX
    Spot("EA5WU-#", "14025.0", "W2XX");       // another band
    Spot("W3LPL", "21300.0", "W5XX", "USB");  // phone
    Platform.Time.Ms = 12 * Minute;
    ToggleBandMap(Qso);
    ExpectGolden("en.txt", MapRect());
    // Dupes dim, new multipliers yellow, new QSOs white, all on the map's blue.
    EXPECT_EQ(AttrText(MapRow("K6XX"), 35, 36), "18 18");
    EXPECT_EQ(AttrText(MapRow("K1AR"), 35, 36), "1E 1E");
    EXPECT_EQ(AttrText(MapRow("W1AW"), 35, 36), "1E 1E");  // CT from the call history
    EXPECT_EQ(AttrText(MapRow("VE3XX"), 35, 36), "1E 1E");
    EXPECT_EQ(AttrText(MapRow("K1ABC"), 35, 36), "1F 1F");
    EXPECT_EQ(AttrText(MapRow("K2XX"), 35, 36), "1F 1F");  // DX is no state

    ToggleBandMap(Qso);
    Texts().Lang = Language::Japanese;
    ToggleBandMap(Qso);
    ExpectGolden("ja.txt", MapRect());
}

TEST_F(BandMapTest, AQsoLoggedMarksItsSpotAtOnceAndAnEditMarksItAgain) {
    OpenLog();
    Spot("EA5WU-#", "21025.0", "K1ABC");
    ToggleBandMap(Qso);
    EXPECT_NE(MapLine("K1ABC").find("new"), std::string::npos) << MapLine("K1ABC");
    QsoRecord logged = MakeQso("K1ABC", "NH", Band21, 1210);
    CommitAppend(logged, 0, ChangeSource::Link);
    EntryRecalculate();
    EXPECT_TRUE(BandMapPass(Qso));
    EXPECT_NE(MapLine("K1ABC").find("NH     0  1  dupe"), std::string::npos) << MapLine("K1ABC");

    // Edit mode corrects the QSO's call: the spotted station is not in the log any more.
    std::vector<KeyCode> keys = {Key::Enter, 0x1117};  // edit the last QSO; Ctrl+W
    for (char c : std::string("K1ABD")) keys.push_back(KeyCodeForChar(c));
    keys.push_back(Key::Enter);
    keys.push_back(Key::Esc);
    for (KeyCode k : keys) Platform.Keys.Push(k);
    SetTextWindow(2, 3, 31, 23);
    ShowRecentQsos();
    HandleFieldKey(Qso, EntryField::Call, Key::Up);
    const size_t last = LogFiles().Qsos.Count() - 1;
    ASSERT_EQ(TrimmedCall(LogFiles().Qsos[last].Record), "K1ABD");
    BandMapPass(Qso);
    EXPECT_NE(MapLine("K1ABC").find("       0  1  new"), std::string::npos) << MapLine("K1ABC");

    // A correction that leaves the count as it was (another position's, say) still re-marks:
    // every change committed to the log moves its generation.
    QsoRecord back = LogFiles().Qsos[last].Record;
    back.SetCall("K1ABC");
    CommitCorrection(last, back);
    EXPECT_EQ(MarkOf("K1ABC", Band21).Mark, SpotMark::Dupe);
    // Known from the log on another band, and that state still needed here: a multiplier.
    EXPECT_EQ(MarkOf("K9CT", Band21).Mark, SpotMark::NewMult);
    EXPECT_EQ(MarkOf("K9CT", Band21).Exchange, "IL");
    EXPECT_EQ(MarkOf("K9CT", Band14).Mark, SpotMark::Dupe);
}

TEST_F(BandMapTest, TheNextSpotKeysTuneTheRadioAndTakeTheCallIntoAFreeField) {
    OpenLog();
    UseRadio(21020000);
    Spot("EA5WU-#", "21025.0", "K1ABC");
    Spot("EA5WU-#", "21028.0", "K6XX");  // worked on the band: passed
    Spot("EA5WU-#", "21031.5", "W1AW");
    Spot("EA5WU-#", "21012.2", "N4AF");
    dak::Run().CallPos = 1;
    HandleFieldKey(Qso, EntryField::Call, 0x8DE0);  // Ctrl+Up
    EXPECT_EQ(TunedTo(), 21025000.0);
    EXPECT_EQ(Call(), "K1ABC     ");
    EXPECT_EQ(dak::Run().CallPos, 6);               // typing goes on after the call
    HandleFieldKey(Qso, EntryField::Call, 0x2B5D);  // "]", the same key
    EXPECT_EQ(TunedTo(), 21031500.0);
    EXPECT_EQ(Call(), "W1AW      ");  // the map's own call is replaced
    size_t tunes = Radio->Sets().size();
    HandleFieldKey(Qso, EntryField::Call, 0x8DE0);  // nothing above: the radio stays
    Poll();
    EXPECT_EQ(Radio->Sets().size(), tunes);
    HandleFieldKey(Qso, EntryField::Call, 0x91E0);  // Ctrl+Down, past K6XX
    EXPECT_EQ(TunedTo(), 21025000.0);
    HandleFieldKey(Qso, EntryField::Call, 0x1B5B);  // "["
    EXPECT_EQ(TunedTo(), 21012200.0);
    EXPECT_EQ(Call(), "N4AF      ");

    // A call the operator typed stays; the radio goes all the same.
    Qso.Clear();
    dak::Run().CallPos = 1;
    for (char c : std::string("K2")) HandleFieldKey(Qso, EntryField::Call, KeyCodeForChar(c));
    HandleFieldKey(Qso, EntryField::Call, 0x8DE0);
    EXPECT_EQ(TunedTo(), 21025000.0);
    EXPECT_EQ(Call(), "K2        ");

    // Nothing of it in edit mode.
    size_t sets = Radio->Sets().size();
    Screen().EditMode = true;
    HandleFieldKey(Qso, EntryField::Call, 0x8DE0);
    Screen().EditMode = false;
    Poll();
    EXPECT_EQ(Radio->Sets().size(), sets);
}

TEST_F(BandMapTest, WithoutARadioTheCallStillComesAndTheBandIsSet) {
    OpenLog();
    Spot("EA5WU-#", "21025.0", "K1ABC");
    Spot("EA5WU-#", "21031.5", "W1AW");
    Spot("W3LPL", "14030.0", "K2XX", "");
    ToggleBandMap(Qso);
    HandleFieldKey(Qso, EntryField::Call, 0x8DE0);
    EXPECT_EQ(Call(), "K1ABC     ");
    // The spot reached stands out, as no marker of a radio shows where the map stands.
    EXPECT_TRUE(BandMapPass(Qso));
    EXPECT_EQ(AttrText(MapRow("K1ABC"), 35, 35), "3F");
    HandleFieldKey(Qso, EntryField::Call, 0x8DE0);
    EXPECT_EQ(Call(), "W1AW      ");
    // Enter on a spots window line of another band: the entry line goes to that band.
    PickSpotLine(Qso, "DX de W3LPL:  14030.0  K2XX  1234Z");
    EXPECT_EQ(Call(), "K2XX      ");
    EXPECT_EQ(Qso.Band, Band14);
    EXPECT_NE(ScreenText(5, 33, 80).find("Zones 14MHz"), std::string::npos) << ScreenText(5);
    // The map follows the entry line's band.
    BandMapPass(Qso);
    EXPECT_NE(ScreenText(MapTop, MapLeft, MapRight).find("Band map 14MHz CW"), std::string::npos);
    EXPECT_NE(MapLine("K2XX"), "");
}

TEST_F(BandMapTest, TheMapFollowsTheRadioWithItsFrequencyAmongTheSpotsNearest) {
    OpenLog();
    for (int k = 0; k < 40; ++k)
        Spot("EA5WU-#", std::to_string(21001 + k) + ".0",
             "K" + std::to_string(k % 10) + "A" + std::string(1, 'A' + k % 26) + "X");
    Spot("EA5WU-#", "14025.0", "W2XX");
    UseRadio(21020500);
    ToggleBandMap(Qso);
    EXPECT_NE(ScreenText(MapTop).find("Band map 21MHz CW"), std::string::npos);
    // The marker's row between 21020.0 and 21021.0, the rows around it in view.
    int marker = 0;
    for (int row = MapTop + 2; row < MapBottom; ++row)
        if (ScreenText(row, MapLeft + 1, MapRight - 1).find(" 21020.5 ") != std::string::npos)
            marker = row;
    ASSERT_NE(marker, 0) << ScreenRect(MapLeft, MapTop, MapRight, MapBottom);
    EXPECT_EQ(ScreenText(marker - 1, MapLeft + 1, MapLeft + 7), "21020.0");
    EXPECT_EQ(ScreenText(marker + 1, MapLeft + 1, MapLeft + 7), "21021.0");
    EXPECT_GE(marker, MapTop + 8);
    EXPECT_LE(marker, MapTop + 11);
    // The radio to 14 MHz: the map goes with it though the entry line has not yet.
    Radio->Tune(14026000);
    Poll();
    EXPECT_TRUE(BandMapPass(Qso));
    EXPECT_NE(ScreenText(MapTop).find("Band map 14MHz CW"), std::string::npos);
    EXPECT_NE(MapLine("W2XX"), "");
    EXPECT_FALSE(BandMapPass(Qso));  // nothing changed: nothing drawn
    // The entry line follows, its Zones window drawn beneath with the title the map's covers:
    // once the map goes, that window shows its band.
    SetEntryBand(Qso, Band14);
    BandMapPass(Qso);
    ToggleBandMap(Qso);
    EXPECT_NE(ScreenText(MapTop).find("Zones 14MHz"), std::string::npos) << ScreenText(MapTop);
}

TEST_F(BandMapTest, TheWindowsBeneathComeBackAsTheyStandNow) {
    OpenLog();
    std::string before = ScreenRect(MapLeft, MapTop, MapRight, MapBottom);
    std::string lower = ScreenRect(MapLeft, 14, MapRight, MapBottom);
    ToggleBandMap(Qso);
    EXPECT_NE(ScreenRect(MapLeft, MapTop, MapRight, MapBottom), before);
    // The band changes while the map stands: the Zones window draws its new band beneath,
    // and the map is drawn again over it.
    Qso.Band = Band14;
    EntryShowMultWindow(Qso);
    EXPECT_TRUE(BandMapPass(Qso));
    EXPECT_NE(ScreenText(MapTop).find("Band map 14MHz CW"), std::string::npos);
    EXPECT_FALSE(BandMapPass(Qso));
    // In edit mode the map stands as it was drawn, over what the windows draw beneath.
    std::string map = ScreenRect(MapLeft, MapTop, MapRight, MapBottom);
    Screen().EditMode = true;
    EntryShowMultWindow(Qso);
    EXPECT_TRUE(BandMapPass(Qso));
    Screen().EditMode = false;
    EXPECT_EQ(ScreenRect(MapLeft, MapTop, MapRight, MapBottom), map);
    // Hidden: the Zones window as it now stands, the windows below as they were.
    ToggleBandMap(Qso);
    std::string restored = ScreenRect(MapLeft, MapTop, MapRight, 13);
    EXPECT_NE(restored.find("Zones 14MHz"), std::string::npos) << restored;
    EntryShowMultWindow(Qso);
    EXPECT_EQ(ScreenRect(MapLeft, MapTop, MapRight, 13), restored);
    EXPECT_EQ(ScreenRect(MapLeft, 14, MapRight, MapBottom), lower);
}

TEST_F(BandMapTest, BrowsingTheMapAndEnterOnALine) {
    OpenLog();
    Spot("EA5WU-#", "21025.0", "K1ABC");
    Spot("EA5WU-#", "21031.5", "W1AW");
    Spot("EA5WU-#", "21038.0", "N4AF");
    UseRadio(21031500);
    std::vector<std::string> seen;
    Platform.Keys.Push({Key::Down});  // from W1AW, where the radio stands, to N4AF
    Platform.Keys.OnEmpty = [&] {
        seen.push_back(ScreenText(MapBottom, MapLeft, MapRight));
        for (int row = MapTop + 2; row < MapBottom; ++row)
            if (AttrText(row, MapLeft + 1, MapLeft + 1) == "70")
                seen.push_back(ScreenText(row, MapLeft + 1, MapLeft + 20));
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push({Key::Up, Key::Up, Key::Enter});
    };
    HandleFieldKey(Qso, EntryField::Call, 0x2400);  // Alt+J
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("Up/Down choose  Enter tune  Esc back"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1], "21038.0  N4AF       ");
    EXPECT_EQ(TunedTo(), 21025000.0);
    EXPECT_EQ(Call(), "K1ABC     ");
    EXPECT_NE(ScreenText(MapBottom).find("Alt-D close"), std::string::npos);
}

}  // namespace
}  // namespace dak
