// The CW functions menu and its dialogs: golden screens, and the settings each dialog
// changes or leaves.
#include <deque>
#include <functional>

#include "KeyerFixture.h"
#include "cw/CwFunctionsMenu.h"
#include "cw/Keyer.h"
#include "formats/Settings.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"

namespace dak::test {
namespace {

constexpr KeyCode Up = Key::Up, Down = Key::Down, Enter = Key::Enter, Esc = Key::Esc;
constexpr KeyCode Del = Key::Delete;

class CwMenuTest : public KeyerFixture {
  protected:
    // Keys to type, each batch followed by a look at the screen; Esc ends the menu once the
    // looks run out.
    std::deque<std::function<void()>> Looks;
    void RunMenu(std::initializer_list<KeyCode> keys) {
        Platform_.Keys.Push(keys);
        Platform_.Keys.OnEmpty = [this] {
            if (Looks.empty()) {
                Platform_.Keys.Push(Esc);
                return;
            }
            auto look = std::move(Looks.front());
            Looks.pop_front();
            look();
        };
        CwFunctionsMenu();
        Platform_.Keys.OnEmpty = nullptr;
    }
    // A look at the screen, then more keys.
    void Look(std::function<void()> look, std::initializer_list<KeyCode> keys = {}) {
        std::vector<KeyCode> v(keys);
        Looks.push_back([this, look, v] {
            look();
            for (KeyCode k : v) Platform_.Keys.Push(k);
            if (v.empty()) Platform_.Keys.Push(Esc);
        });
    }
    static std::string Line(int n) { return ScreenBytes(n + 4, 28, 53); }
    static std::string Pad(std::string s) { return s + std::string(26 - s.size(), ' '); }
};

TEST_F(CwMenuTest, MenuShowsEveryValueAndTheSelection) {
    Look(
        [] {
            // The labels are Shift-JIS: their bytes show as dots and letters here, and in
            // full below.
            EXPECT_EQ(ScreenRect(27, 4, 54, 13),
                      "+-------CW functions-------+\n"
                      "|.b.v...M...x      35 WPM  |\n"
                      "|.b.p...[.v...u    2.0 sec |\n"
                      "|.T.C.h.g.[..      On      |\n"
                      "|........          ANO     |\n"
                      "|...b.Z.[.W...X            |\n"
                      "|.E.G.C.g          50 %    |\n"
                      "|.`...[..                  |\n"
                      "|Hit ESC to exit           |\n"
                      "+--------------------------+");
            EXPECT_EQ(Line(1), Pad(Sjis("ＣＷ送信速度      ") + "35 WPM"));
            EXPECT_EQ(Line(2), Pad(Sjis("ＣＱループ間隔    ") + "2.0 sec"));
            EXPECT_EQ(Line(3), Pad(Sjis("サイドトーン      ") + "On"));
            EXPECT_EQ(Line(4), Pad(Sjis("数字省略          ") + "ANO"));
            EXPECT_EQ(Line(5), Pad(Sjis("メッセージ変更 ")));
            EXPECT_EQ(Line(6), Pad(Sjis("ウエイト          ") + "50 %"));
            EXPECT_EQ(Line(7), Pad(Sjis("チューン")));
            EXPECT_EQ(AttrText(5, 28, 29), "F0 F0");
            EXPECT_EQ(AttrText(6, 28, 29), "0F 0F");
        },
        {Up, Down, Down, Down, Down, Down, Down, Down, Down});
    // Up on line 1 stays there; Down stops on line 7 without wrapping round.
    Look([] {
        EXPECT_EQ(AttrText(11, 28, 28), "F0");
        EXPECT_EQ(AttrText(5, 28, 28), "0F");
        EXPECT_EQ(AttrText(10, 28, 28), "0F");
    });
    RunMenu({});
    EXPECT_EQ(PopupDepth(), 0);
}

TEST_F(CwMenuTest, SpeedDialogTakesNineToSixty) {
    struct Case {
        std::string Typed;
        int Wpm;
    } cases[] = {{"8", 35}, {"61", 35}, {"9", 9}, {"60", 60}, {"", 35}};
    for (const auto& c : cases) {
        SetSpeed(35);
        Platform_.Keys.Push({Enter, Del, Del});
        Platform_.Keys.Type(c.Typed);
        RunMenu({Enter});
        EXPECT_EQ(Settings().Wpm, c.Wpm) << c.Typed;
    }
    // Esc leaves the speed as it was.
    Platform_.Keys.Push({Enter, Del, Del});
    Platform_.Keys.Type("20");
    RunMenu({Esc});
    EXPECT_EQ(Settings().Wpm, 35);
}

TEST_F(CwMenuTest, DialogScreensAndTheMenuAfterAChange) {
    Look(
        [] {
            EXPECT_EQ(ScreenRect(30, 12, 73, 15),
                      "+---------------Set CW Speed---------------+\n"
                      "|.X.....T.O.v.o.l......................    |\n"
                      "|35                                        |\n"
                      "+------------------------------------------+");
            EXPECT_EQ(ScreenBytes(13, 31, 68), Sjis("９から５０ＷＰＭの範囲で入力して下さい"));
        },
        {Del, Del, '2', '5', Enter});
    // Back in the menu: the same line selected, the new value shown.
    Look(
        [] {
            EXPECT_EQ(ScreenText(5, 46, 51), "25 WPM");
            EXPECT_EQ(AttrText(5, 46, 46), "F0");
        },
        {Down, Down, Enter});
    Look(
        [] {
            EXPECT_EQ(ScreenRect(49, 8, 57, 11),
                      "+-Tone--+\n"
                      "|On     |\n"
                      "|Off    |\n"
                      "+-------+");
            EXPECT_EQ(AttrText(9, 50, 52), "F0 F0 F0");
            EXPECT_EQ(AttrText(10, 50, 52), "0F 0F 0F");
        },
        {Down, Enter});
    Look([] {
        EXPECT_EQ(ScreenText(7, 46, 48), "Off");
        EXPECT_EQ(AttrText(7, 28, 28), "F0");
    });
    Platform_.Keys.Push(Enter);
    RunMenu({});
    EXPECT_EQ(Settings().Wpm, 25);
    EXPECT_FALSE(Settings().Tone);
}

// The message chooser opens over the menu and the log: nothing of them shows through.
TEST_F(CwMenuTest, TheMessageChooserClearsItsInsideFirst) {
    for (int row = 1; row <= 25; ++row) WriteAt(1, row, 0x07, std::string(80, 'V'));
    Look([] {
        for (int n = 1; n <= 8; ++n) {
            std::string line = "Message  #" + std::to_string(n);
            EXPECT_EQ(ScreenText(8 + n, 48, 64), line + std::string(17 - line.size(), ' '));
        }
        EXPECT_EQ(ScreenText(17, 48, 64), "Hit ESC to exit  ");
    });
    RunMenu({Down, Down, Down, Down, Enter});
}

TEST_F(CwMenuTest, LoopPauseIsShownTruncatedAndConvertedToTicks) {
    RunMenu({Down, Enter, Del, Del, Del, '1', '.', '5', Enter});
    EXPECT_DOUBLE_EQ(Settings().CwLoopSeconds, 1.5);
    EXPECT_EQ(CwMenuLine(2).substr(18), "1.5 sec");
    {
        KeyerAccess k;
        EXPECT_EQ(k->CwLoopTicks, 1746);
        k->CwLoopTicks = 0;
    }
    // Esc keeps the pause, and converts it to ticks again all the same.
    RunMenu({Down, Enter, Del, '9', Esc});
    EXPECT_DOUBLE_EQ(Settings().CwLoopSeconds, 1.5);
    KeyerAccess k;
    EXPECT_EQ(k->CwLoopTicks, 1746);
    Settings().CwLoopSeconds = 2.37;
    EXPECT_EQ(CwMenuLine(2).substr(18), "2.3 sec");
}

// The pause field takes four characters, so a pause of 1000 s or more is a longer line than
// the others: it must end inside the menu's frame and leave the screen beside it alone.
TEST_F(CwMenuTest, AFourDigitLoopPauseStaysInsideTheMenu) {
    std::string beside = ScreenText(6, 54, 60);
    RunMenu({Down, Enter, Del, Del, Del, '2', '5', '4', '4', Enter});
    EXPECT_DOUBLE_EQ(Settings().CwLoopSeconds, 2544);
    EXPECT_LE(CwMenuLine(2).size(), 26u);
    EXPECT_EQ(CwMenuLine(2).substr(18, 6), "2544.0");
    EXPECT_EQ(ScreenText(6, 54, 60), beside);
    // dak.cfg can hold any figure; the line shows the pause the keyer keeps to.
    Settings().CwLoopSeconds = 1e300;
    EXPECT_EQ(CwMenuLine(2).substr(18), "3600.0 s");
    Settings().CwLoopSeconds = -5;
    EXPECT_EQ(CwMenuLine(2).substr(18), "0.0 sec");
}

TEST_F(CwMenuTest, AnEmptiedWeightIsZeroAndGivesOneTickDits) {
    RunMenu({Down, Down, Down, Down, Down, Enter, Del, Del, Enter});
    EXPECT_EQ(Settings().Weight, 0);
    EXPECT_EQ(CwMenuLine(6).substr(18), "0 %");
    SendText("E");
    RunUntilIdle();
    auto t = Timeline();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].Down);
    EXPECT_EQ(t[0].Length, 1u);
}

TEST_F(CwMenuTest, NumberCutKeepsTheLettersNotGiven) {
    RunMenu({Down, Down, Down, Enter, Del, Del, Del, 'T', 'N', Enter});
    EXPECT_EQ(CwMenuLine(4).substr(18), "TNO");
    RunMenu({Down, Down, Down, Enter, Del, Del, Del, 'X', Esc});
    EXPECT_EQ(CwMenuLine(4).substr(18), "TNO");
}

TEST_F(CwMenuTest, TuneKeysTheLineUntilAKeyWithoutPtt) {
    Settings().PortKind = PcPort::Com1;  // a serial port, where PTT shares the keying register
    AttachLines();
    SetPtt(true);
    Look(
        [this] {
            EXPECT_EQ(Lines->Keying, 0x03);  // key down, PTT as it was
            EXPECT_FALSE(Platform_.Sound.ToneOn);
            EXPECT_EQ(ScreenBytes(13, 41, 62), Sjis("何かキーを押して下さい"));
        },
        {'x'});
    Look([this] { EXPECT_EQ(Lines->Keying, 0x02); });
    RunMenu({Up, Down, Down, Down, Down, Down, Down, Enter});
    EXPECT_EQ(Lines->Keying, 0x02);
}

}  // namespace
}  // namespace dak::test
