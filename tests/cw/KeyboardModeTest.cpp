// Keyboard mode stepped against the keyer's tick: what is typed, shown, recoloured, taken
// back and sent, read back from the key line with the test's own Morse decoder.
#include <deque>
#include <functional>

#include "KeyerFixture.h"
#include "cw/KeyboardMode.h"
#include "cw/Keyer.h"
#include "formats/Settings.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"

namespace dak::test {
namespace {

constexpr KeyCode Ignored = 0x0000;  // a key without a character: keyboard mode passes it by
constexpr KeyCode Backspace = 0x0E08;

class KeyboardModeTest : public KeyerFixture {
  protected:
    // Each step runs while the mode waits for a key; it must leave at least one key. When
    // the steps run out, ";" leaves the mode.
    std::deque<std::function<void()>> Steps;

    void RunMode() {
        Platform_.Keys.OnEmpty = [this] {
            if (Steps.empty()) {
                Platform_.Keys.Type(";");
                return;
            }
            auto step = std::move(Steps.front());
            Steps.pop_front();
            step();
        };
        KeyboardMode(Record("W1AW"));
        Platform_.Keys.OnEmpty = nullptr;
    }
    void Then(std::function<void()> step) { Steps.push_back(std::move(step)); }
    void Type(const std::string& text) {
        Then([this, text] { Platform_.Keys.Type(text); });
    }
    void Keys(std::initializer_list<KeyCode> keys) {
        std::vector<KeyCode> v(keys);
        Then([this, v] {
            for (KeyCode k : v) Platform_.Keys.Push(k);
        });
    }
    // Ticks the keyer; the key after lets the mode recolour before the next step.
    void Ticks(uint64_t n) {
        Then([this, n] {
            Tick(n);
            Platform_.Keys.Push(Ignored);
        });
    }
    void Check(std::function<void()> check) {
        Then([this, check] {
            check();
            Platform_.Keys.Push(Ignored);
        });
    }
    // The ticks until the key line has gone down `marks` times since the fixture began.
    void TicksUntilMarks(int marks) {
        Then([this, marks] {
            for (int i = 0; i < 100000 && Marks() < marks; ++i) Tick(1);
            Platform_.Keys.Push(Ignored);
        });
    }
    int Marks() const {
        int n = 0;
        bool down = false;
        for (const auto& w : Lines->KeyingWrites()) {
            if ((w.Value & 1) && !down) ++n;
            down = w.Value & 1;
        }
        return n;
    }
    // Lets the keyer finish what is queued after the mode was left.
    void SendRest() {
        for (int i = 0; i < 200000; ++i) {
            Tick(1);
            KeyerAccess k;
            if (k->SendBuffer[k->ActiveBuffer][k->ReadPos - 1] == CodeHold || !k->SendActive) break;
        }
        Tick(200);
    }
};

TEST_F(KeyboardModeTest, TypedTextIsShownWhiteThenRecolouredAsItIsSent) {
    Type("CQ");
    Check([] {
        EXPECT_EQ(ScreenText(11, 22, 23), "CQ");
        EXPECT_EQ(AttrText(11, 22, 23), "0F 0F");
        EXPECT_EQ(ScreenText(10, 21, 32), "+-Keyboard--");
        EXPECT_EQ(ScreenText(16, 21, 34), "+-35wpm---50%-");
    });
    TicksUntilMarks(5);  // C is out, Q is being sent
    Check([] { EXPECT_EQ(AttrText(11, 22, 23), "09 0F"); });
    Ticks(1000);
    Check([] { EXPECT_EQ(AttrText(11, 22, 23), "09 09"); });
    RunMode();
    EXPECT_EQ(Decoded(40), "CQ");
    EXPECT_TRUE(SendActive());  // left with ";": the keyer waits on for more
    EXPECT_EQ(PopupDepth(), 0);
}

TEST_F(KeyboardModeTest, UndefinedCharactersAreDroppedAndLinesWrapAndScroll) {
    Type("AbB");
    Check([] { EXPECT_EQ(ScreenText(11, 22, 24), "AB "); });
    // 39 cells a line: the 40th character starts the next line; the sixth line scrolls.
    Type(std::string(37, 'E'));
    Check([] {
        EXPECT_EQ(ScreenText(11, 59, 60), "EE");
        EXPECT_EQ(ScreenText(12, 22, 22), " ");
    });
    Type("T");
    Keys({0x1C0D, 0x1C0D, 0x1C0D});  // a new line, and two empty ones
    Type("M");
    Check([] {
        EXPECT_EQ(ScreenText(12, 22, 22), "T");
        EXPECT_EQ(ScreenText(15, 22, 22), "M");
        EXPECT_EQ(KbState().KbLine, 5u);
    });
    Keys({0x1C0D});
    Type("N");
    Check([] {
        EXPECT_EQ(ScreenText(11, 22, 22), "T");  // the first line scrolled out
        EXPECT_EQ(ScreenText(15, 22, 22), "N");
        EXPECT_EQ(KbState().KbScrolled, 1u);
    });
    RunMode();
    SendRest();
    EXPECT_EQ(Decoded(40), "AB" + std::string(37, 'E') + "TMN");
}

TEST_F(KeyboardModeTest, BackspaceTakesBackOnlyWhatTheKeyerHasNotReached) {
    Type("ABC");
    TicksUntilMarks(1);  // A is being sent
    Keys({Backspace, Backspace, Backspace});
    Check([] {
        EXPECT_EQ(ScreenText(11, 22, 24), "A  ");
        EXPECT_EQ(AttrText(11, 23, 24), "07 07");
    });
    Type("N");
    RunMode();
    SendRest();
    EXPECT_EQ(Decoded(40), "AN");
}

// Where the keyer is decides whether Backspace takes back the last character; nothing is
// typed after it, so the cell it held is what the keyer meets.
TEST_F(KeyboardModeTest, TakeBackFromEachStateOfTheKeyer) {
    struct Case {
        const char* State;
        std::function<void()> Reach;  // with "ET" typed
        const char* Keyed;
        const char* Shown;  // the two cells of the popup after the Backspace
    } cases[] = {
        {"on the character before", [this] { TicksUntilMarks(1); }, "E", "E "},
        {"in the space after the character before",
         [this] {
             TicksUntilMarks(1);
             Ticks(60);  // the dit's 40 ticks are over; its character space runs
         },
         "E", "E "},
        {"on the last character", [this] { TicksUntilMarks(2); }, "ET", "ET"},
        {"idle, everything sent", [this] { Ticks(2000); }, "ET", "ET"},
    };
    for (const auto& c : cases) {
        AttachLines();
        Type("ET");
        c.Reach();
        Keys({Backspace});
        std::string shown;
        Check([&shown] { shown = ScreenText(11, 22, 23); });
        RunMode();
        SendRest();
        EXPECT_EQ(Decoded(40), c.Keyed) << c.State;
        EXPECT_EQ(shown, c.Shown) << c.State;
        EXPECT_EQ(Lines->Keying & 0x01, 0) << c.State;
    }
}

TEST_F(KeyboardModeTest, BackspaceAfterEverythingWasSentDoesNothing) {
    Type("E");
    Ticks(500);
    Keys({Backspace});
    Type("T");
    RunMode();
    SendRest();
    EXPECT_EQ(Decoded(40), "E T");
}

TEST_F(KeyboardModeTest, FunctionKeysInsertExpandedMessagesUntilTheRingIsFull) {
    Settings().Messages[0][2] = "$C 5NN";
    Settings().Messages[0][5] = std::string(70, 'E');
    Keys({0x3C00});
    Check([] { EXPECT_EQ(ScreenText(11, 22, 29), "W1AW 5NN"); });
    RunMode();
    SendRest();
    EXPECT_EQ(Decoded(40), "W1AW 5NN");

    // 99 characters fill the ring while nothing has been sent; the rest is dropped.
    Lines->Writes.clear();
    Keys({0x3F00, 0x3F00});
    Check([] { EXPECT_TRUE(KeyboardRingFull()); });
    Type("T");  // dropped as well
    RunMode();
    SendRest();
    EXPECT_EQ(Decoded(40), std::string(99, 'E'));
}

TEST_F(KeyboardModeTest, CancelDropsTheQueueAndKeysUpAtOnce) {
    Type("MMMMM");
    TicksUntilMarks(2);
    Then([this] {
        Platform_.Keys.Type("c");
        Tick(0);
    });
    Check([this] {
        EXPECT_EQ(Lines->Keying & 0x01, 0);  // up before any further tick
        EXPECT_EQ(AttrText(11, 22, 26), "09 09 09 09 09");
    });
    Ticks(300);
    Type("E");
    RunMode();
    SendRest();
    // The M's second dah was cut to a tick (a dit to the decoder); then what came after.
    EXPECT_EQ(Decoded(40), "N E");
}

TEST_F(KeyboardModeTest, PauseStopsAndResumeGoesOnWithTheNextCharacter) {
    Type("TE");
    TicksUntilMarks(1);
    Type("p");
    Check([this] {
        EXPECT_EQ(ScreenText(16, 55, 59), "pause");
        EXPECT_EQ(Lines->Keying & 0x01, 0);
    });
    Ticks(2000);
    Check([this] { EXPECT_EQ(Marks(), 1); });
    Type("r");
    Check([] { EXPECT_EQ(ScreenText(16, 55, 60), "------"); });
    RunMode();
    SendRest();
    // The dah was cut short by the pause; the rest went on with E.
    EXPECT_EQ(Marks(), 2);
    EXPECT_EQ(Decoded(40).back(), 'E');
}

TEST_F(KeyboardModeTest, MoreThanAHundredCharactersGoOnRoundTheRing) {
    for (int i = 0; i < 6; ++i) {
        Type(std::string(30, i % 2 ? 'E' : 'T'));
        Ticks(8000);  // each round is sent before the next, so the ring never fills
    }
    RunMode();
    SendRest();
    std::string expected;
    for (int i = 0; i < 6; ++i) expected += std::string(30, i % 2 ? 'E' : 'T');
    std::string decoded = Decoded(40);
    std::erase(decoded, '|');
    EXPECT_EQ(decoded, expected);
}

// PTT goes up as the window opens and stays up while it is open, however long the typing
// pauses (a pause with "p" included); ";" closes the window and PTT drops its hold time after
// the queue has been sent. The PTT mark shows all along.
TEST_F(KeyboardModeTest, PttIsUpFromTheOpeningOfTheWindowUntilItIsClosedAndTheQueueSent) {
    Settings().PortKind = PcPort::Com1;  // COM1: DTR keys, RTS is PTT
    Settings().PttEnabled = true;
    Settings().Messages[0][1] = "I";
    SetPttDelay(50);  // 58 ticks
    SetPttHold(150);  // 174 ticks
    AttachLines();
    uint64_t opened = KeyerTickCount();
    Check([this] {
        EXPECT_EQ(Lines->Keying, 0x02) << "PTT up with the window, nothing typed yet";
        EXPECT_EQ(ScreenText(3, 52, 54), "PTT");
    });
    Ticks(3000);
    Type("EE");
    Ticks(3000);  // a slow typist: the queue runs empty for seconds
    Check([this] { EXPECT_EQ(Lines->Keying, 0x02) << "PTT dropped between typed words"; });
    Type("MMM");
    Type("p");  // paused before the keyer took any of it
    Ticks(1000);
    Check([this] {
        EXPECT_EQ(Lines->Keying, 0x02) << "a pause keeps PTT and raises the key";
        EXPECT_EQ(ScreenText(3, 52, 54), "PTT");
    });
    Type("r");
    Keys({0x3B00});  // F1 inserts message 1 as if typed
    RunMode();       // ";": the popup closes, the queue goes on, then the keyer waits
    Tick(3000);
    EXPECT_TRUE(SendActive());
    EXPECT_EQ(Decoded(40), "EE|MMMI");
    EXPECT_EQ(Lines->Keying, 0) << "key line or PTT left on with nothing queued";

    auto ptt = KeyingEdges(0x02), key = KeyingEdges(0x01);
    ASSERT_EQ(ptt.size(), 2u) << "PTT up once, down once";
    EXPECT_EQ(ptt[0].Tick, opened);
    EXPECT_GE(key.front().Tick - ptt[0].Tick, 58u) << "the PTT delay comes before the key";
    uint64_t lastUp = key.back().Tick;
    EXPECT_GE(ptt[1].Tick - lastUp, 174u) << "PTT is held its hold time";
    // The hold counts from the end of the last character's own space (117 ticks).
    EXPECT_LE(ptt[1].Tick - lastUp, 174u + 117u + 4u) << "and then drops";
}

// Esc closes the window and ends the sending with PTT at once, whatever is queued.
TEST_F(KeyboardModeTest, EscDropsPttAtOnce) {
    Settings().PortKind = PcPort::Com1;
    Settings().PttEnabled = true;
    SetPttDelay(50);
    AttachLines();
    Type("TTTT");
    TicksUntilMarks(2);
    uint64_t at = 0;
    Then([&] {
        at = KeyerTickCount();
        Platform_.Keys.Push(Key::Esc);
    });
    RunMode();
    EXPECT_EQ(Lines->Keying, 0);
    EXPECT_EQ(Lines->KeyingWrites().back().Tick, at);
    Tick(1000);
    EXPECT_EQ(KeyingEdges(0x02).size(), 2u);
    EXPECT_FALSE(SendActive());
}

// A message sent while the closed window's PTT waits out its hold keeps PTT up: the drop due
// from the queue never cuts into it.
TEST_F(KeyboardModeTest, AMessageDuringTheQueuesHoldKeepsPtt) {
    Settings().PortKind = PcPort::Com1;
    Settings().PttEnabled = true;
    SetPttDelay(50);
    SetPttHold(150);  // 174 ticks
    AttachLines();
    Type("E");
    RunMode();
    for (int i = 0; i < 100000; ++i) {  // until the queue is sent: the hold begins
        Tick(1);
        KeyerAccess k;
        if (k->SendBuffer[0][k->ReadPos - 1] == CodeHold) break;
    }
    AttachLines();
    Tick(50);
    ASSERT_EQ(Lines->Keying & 0x02, 0x02) << "PTT already dropped before the message";
    SendText("(TTTTTTTTTT)");
    Tick(300);
    EXPECT_EQ(Lines->Keying & 0x02, 0x02) << "PTT dropped in the middle of the message";
    RunUntilIdle();
    EXPECT_EQ(Lines->Keying & 0x02, 0);
    EXPECT_EQ(Decoded(40), "TTTTTTTTTT");
}

TEST_F(KeyboardModeTest, TheOperatorsPttKeyIsNotDroppedByTheQueue) {
    Settings().PortKind = PcPort::Com1;
    Settings().PttEnabled = true;
    SetPttHold(150);
    AttachLines();
    TogglePtt();  // the PTT key: held until pressed again
    Type("EE");
    Ticks(3000);
    RunMode();
    Tick(3000);
    EXPECT_EQ(Decoded(40), "EE");
    EXPECT_EQ(Lines->Keying, 0x02);
}

TEST_F(KeyboardModeTest, SpeedToneAndEscape) {
    Settings().PttEnabled = true;
    AttachLines();
    Type("uuu");
    Check([] {
        EXPECT_EQ(Settings().Wpm, 32);
        EXPECT_EQ(ScreenText(16, 23, 27), "32wpm");
        EXPECT_EQ(ScreenText(3, 42, 43), "32");
    });
    Type("t");
    Check([] {
        EXPECT_FALSE(Settings().Tone);
        EXPECT_EQ(ScreenText(16, 50, 53), "----");
    });
    Type("t");
    Check([this] {
        EXPECT_EQ(ScreenText(16, 50, 53), "tone");
        EXPECT_EQ(Lines->Ptt, 0x08);
    });
    Type("TEST");
    Ticks(233 + 100);  // the PTT delay, then into the T
    Keys({Key::Esc});
    RunMode();
    EXPECT_EQ(Lines->Ptt, 0x00);
    EXPECT_EQ(Lines->Keying & 0x01, 0);
    Tick(500);
    EXPECT_FALSE(SendActive());  // Esc ends the sending with the window
    EXPECT_EQ(Decoded(40 * 35 / 32.0), "T");
}

}  // namespace
}  // namespace dak::test
