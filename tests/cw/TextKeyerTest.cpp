// The keyers that take text, end to end inside the program: the real tick thread and the real
// serial line on a pty, with the tests' own WinKeyer at the other end; the radio's keyer
// through the radio link's thread and the fake radio.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "WinKeyerEmulator.h"
#include "core/RigLink.h"
#include "cw/Config.h"
#include "cw/KeyboardMode.h"
#include "cw/Keyer.h"
#include "cw/KeyerDevices.h"
#include "cw/KeyerNotes.h"
#include "cw/Messages.h"
#include "cw/MorseTable.h"
#include "cw/Paddle.h"
#include "cw/RigKeyer.h"
#include "cw/TextKeyer.h"
#include "cw/TextKeyerDevices.h"
#include "cw/WinKeyer.h"
#include "formats/QsoRecord.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Devices.h"
#include "platform/KeyTranslator.h"
#include "platform/SerialPort.h"
#include "platform/TickThread.h"
#include "platform/WinKeyerCodec.h"
#include "platform/fake/FakeRig.h"
#include "screen/Screen.h"
#include "support/Records.h"
#include "support/ScreenText.h"
#include "support/TestLoop.h"
#include "support/TestPlatform.h"

namespace dak::test {
namespace {

using namespace std::chrono_literals;

// Polls cond for up to ms milliseconds of real time.
bool Eventually(const std::function<bool()>& cond, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

QsoRecord CwRecord(const std::string& call) {
    QsoRecord r;
    r.SetCall(call);
    r.Mode = 1;
    r.Power = 7;
    return r;
}

class TextKeyerFixture : public ::testing::Test {
  protected:
    TextKeyerFixture() {
        ResetSettings();
        ResetKeyer();
        ResetCwMessages();
        BuildBuiltInMorse();
        Registry().TickThread = MakeLinuxTickThread;
        Registry().SerialDevice = OpenSerialDevice;
        WinKeyerDefaults() = {800, 100, 400, 800};
        InstallKeyer();
    }
    ~TextKeyerFixture() override {
        ResetRigLink();
        RemoveKeyer();
        ResetKeyerDevices();
        Registry().TickThread = nullptr;
        Registry().SerialDevice = nullptr;
        Registry().Rig = nullptr;
        WinKeyerDefaults() = {};
    }
    void Configure(const std::string& config) {
        WriteFile("dak.cfg", config);
        ReadConfig();
    }

    TestLoop Loop_;
    TestPlatform Platform_;
    TempDir Dir_;
};

class WinKeyerTest : public TextKeyerFixture {
  protected:
    WinKeyerTest() : Emu(Dir_.Path() + "/wk") {}
    void Start(const std::string& extra = "") {
        Configure("CWPORT WINKEYER " + Dir_.Path() + "/wk\nWPM 60\nMYCALL JA1ZZZ\n" + extra);
        ASSERT_TRUE(Eventually([] { return WinKeyerState().Ready; })) << "no host open";
    }
    bool Keyed(const std::string& text, int ms = 8000) {
        return Eventually([&] { return Emu.Keyed() == text && !SendActive(); }, ms);
    }
    WinKeyerEmulator Emu;
};

TEST_F(WinKeyerTest, HostOpenGivesTheVersionAndTheSettingsFollowDakCfgAndTheMenu) {
    Start("WEIGHT 55\nPTTDELAY 50\nPTTHOLD 100\nREVERSE ON\nTONE OFF\n");
    EXPECT_EQ(WinKeyerState().Version, 23);
    EXPECT_EQ(Emu.Opens(), 1);
    EXPECT_TRUE(Eventually([&] { return Emu.Wpm() == 60; }));
    EXPECT_EQ(Emu.Weight(), 55);
    EXPECT_EQ(Emu.Lead(), 5);  // 50 ms in 10 ms steps
    EXPECT_EQ(Emu.Tail(), 10);
    EXPECT_EQ(Emu.PinConfig(), 0x05);  // key output 1 and PTT, no sidetone
    EXPECT_EQ(Emu.Mode(), 0x4C);       // echo of both kinds, paddles swapped

    SpeedUpShown(42, 3);                                       // the entry screen's speed key
    EXPECT_TRUE(Eventually([&] { return Emu.Wpm() == 60; }));  // 60 is the top already
    SpeedDownShown(42, 3);
    EXPECT_TRUE(Eventually([&] { return Emu.Wpm() == 59; }));
    Settings().Weight = 40;  // the CW menu's weight, then its SetSpeed
    SetSpeed(Settings().Wpm);
    EXPECT_TRUE(Eventually([&] { return Emu.Weight() == 40; }));
    ToggleSidetoneShown(38, 3);
    EXPECT_TRUE(Eventually([&] { return Emu.PinConfig() == 0x07; }));
    SwapPaddles();
    SetSpeed(Settings().Wpm);
    EXPECT_TRUE(Eventually([&] { return Emu.Mode() == 0x44; }));
}

TEST_F(WinKeyerTest, F1SendsTheExpandedMessageACharacterAhead) {
    Start("F1_A CQ $M TEST\n");
    FunctionKeyMessage(1, CwRecord("W1AW"));
    ASSERT_TRUE(Keyed("CQ JA1ZZZ TEST")) << Emu.Keyed();
    // The text went out in small pieces: the keyer echoes a character as its last element
    // ends, and the next but one goes to it then, so at most two ever waited in its buffer.
    EXPECT_LE(Emu.MaxBuffered(), 2u);
    // A speed prefix reaches the keyer before the text it belongs to.
    Settings().Messages[0][2] = ">25TU";
    FunctionKeyMessage(2, CwRecord("W1AW"));
    ASSERT_TRUE(Keyed("CQ JA1ZZZ TESTTU"));
    std::string got = Emu.Received();
    size_t speed = got.rfind(std::string("\x02\x19", 2));
    ASSERT_NE(speed, std::string::npos);
    EXPECT_LT(speed, got.rfind("TU"));
}

TEST_F(WinKeyerTest, EscClearsTheKeyersBufferWithinACharacter) {
    Start("F1_A CQ CQ CQ DE $M $M TEST\n");
    FunctionKeyMessage(1, CwRecord("W1AW"));
    ASSERT_TRUE(Eventually([&] { return Emu.Keyed().size() >= 4; }));
    size_t before = Emu.Keyed().size();
    EXPECT_TRUE(EscapeStopsSending(true));
    ASSERT_TRUE(Eventually([&] { return Emu.Clears().size() == 1; }, 1000));
    std::this_thread::sleep_for(300ms);
    // The character being keyed when Esc came is cut short or ends; nothing after it.
    EXPECT_LE(Emu.Keyed().size(), before + 1);
    EXPECT_EQ(Emu.Buffered(), 0);
    EXPECT_FALSE(SendActive());
    // The keyer is free for the next message at once.
    Settings().Messages[0][2] = "TU";
    FunctionKeyMessage(2, CwRecord("W1AW"));
    EXPECT_TRUE(Eventually([&] {
        return Emu.Keyed().size() >= 2 && Emu.Keyed().substr(Emu.Keyed().size() - 2) == "TU";
    }));
}

TEST_F(WinKeyerTest, ACallsignCorrectedWhileItIsSentGoesOutCorrected) {
    Start("F2_A $C 5NN\n");
    QsoRecord record = CwRecord("JA1ABC");
    SendMessage(1, 2, record);
    // While the fourth character is keyed the fifth waits in the keyer's buffer: both it
    // (taken back with the keyer's backspace) and the sixth (not handed yet) are corrected.
    ASSERT_TRUE(Eventually([&] { return Emu.Keyed().size() == 3; }));
    record.SetCall("JA1AXY");
    UpdateCallCells(record);
    // Once the keyer has sent the callsign and the blank after it, the entry field may
    // move on while the rest still goes out.
    ASSERT_TRUE(Eventually([&] { return Emu.Keyed().size() >= 8; }));
    EXPECT_TRUE(SendActive());
    EXPECT_EQ(CallCell(), 0);
    ASSERT_TRUE(Keyed("JA1AXY 5NN")) << Emu.Keyed();
}

TEST_F(WinKeyerTest, TheCqLoopRepeatsAfterEachTransmissionHasBeenSent) {
    Start("F1_A CQ $M\nCQMAX 2\nLOOP 0.2\n");
    auto begin = std::chrono::steady_clock::now();
    StartCqLoop(CwRecord(""), false);
    ASSERT_TRUE(Keyed("CQ JA1ZZZCQ JA1ZZZ", 12000)) << Emu.Keyed();
    // The pause starts once the keyer has sent the last character, not when it was handed.
    EXPECT_GE(Emu.KeyStart(9) - Emu.KeyEnd(8), 190ms);
    EXPECT_GT(Emu.KeyStart(0), begin);
}

// The WinKeyer on the keyer's own clock: no tick thread runs, the test steps the keyer's
// ticks, and the emulator keys by the same ticks. The host session's waits are set long, so
// no keep-alive or answer timeout of the wall clock falls inside a test; what happens, and in
// what order, depends on the test's steps alone, however loaded the machine is.
class WinKeyerOnTicks : public WinKeyerTest {
  protected:
    WinKeyerOnTicks() {
        RemoveKeyer();
        Registry().TickThread = nullptr;
        WinKeyerDefaults() = {60000, 100, 600000};
        InstallKeyer();
        Emu.UseClock([] {
            return WinKeyerEmulator::Clock::time_point(
                std::chrono::microseconds(KeyerTickCount() * 859));
        });
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) KeyerTick();
        Emu.Poke();
    }
    // Steps the keyer until cond holds; a slow machine only takes longer in wall time.
    bool TicksUntil(const std::function<bool()>& cond) {
        auto end = std::chrono::steady_clock::now() + 30s;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Ticks(10);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool KeyedOnTicks(const std::string& text) {
        return TicksUntil([&] { return Emu.Keyed() == text && !SendActive(); });
    }
};

TEST_F(WinKeyerOnTicks, KeyboardModeRecoloursACharacterOnlyOnceTheKeyerEchoedIt) {
    Start();
    bool recolouredBeforeKeyed = false, bothRecoloured = false;
    int typed = 0;
    auto end = std::chrono::steady_clock::now() + 30s;
    Platform_.Keys.OnEmpty = [&] {
        if (typed++ == 0) {
            Platform_.Keys.Type("CQ");
            return;
        }
        const auto& v = Video();
        bool c = v.Attr(22, 11) == 0x09, q = v.Attr(23, 11) == 0x09;
        std::string keyed = Emu.Keyed();  // read after the screen: it only grows
        if ((c && keyed.size() < 1) || (q && keyed.size() < 2)) recolouredBeforeKeyed = true;
        if (c && q) {
            bothRecoloured = true;
            Platform_.Keys.Type(";");
            return;
        }
        if (std::chrono::steady_clock::now() > end) Platform_.Keys.Type(";");
        Ticks(10);
        std::this_thread::sleep_for(1ms);
    };
    KeyboardMode(CwRecord("W1AW"));
    Platform_.Keys.OnEmpty = nullptr;
    EXPECT_TRUE(bothRecoloured);
    EXPECT_FALSE(recolouredBeforeKeyed);
    EXPECT_EQ(Emu.Keyed(), "CQ");
    EXPECT_EQ(Emu.Opens(), 1);
}

// The keyer is handed the characters asked for, whatever cells dak.cod gives them: here T
// is made a dit, as E is, and TEST still reaches the keyer as TEST.
TEST_F(WinKeyerOnTicks, TheKeyerIsHandedTheCharactersNotTheCellsReadBack) {
    Start("F1_A TEST\n");
    ApplyMorseLine("T\t.");
    FunctionKeyMessage(1, CwRecord("W1AW"));
    ASSERT_TRUE(KeyedOnTicks("TEST")) << Emu.Keyed();
}

// Every setting the keyer holds reaches it when it alone changes (dak.cfg's values first).
TEST_F(WinKeyerOnTicks, EachSettingChangedAloneReachesTheKeyer) {
    Start("WEIGHT 50\nPTTDELAY 50\nPTTHOLD 100\nTONE ON\n");
    ASSERT_TRUE(Eventually([&] { return Emu.Wpm() == 60 && Emu.Tail() == 10; }));
    ASSERT_EQ(Emu.PinConfig(), 0x07);
    struct Case {
        const char* Name;
        std::function<void()> Change;
        std::function<bool()> Reached;
    } cases[] = {
        {"speed", [] { SetSpeed(45); }, [this] { return Emu.Wpm() == 45; }},
        {"weight",
         [] {
             Settings().Weight = 60;
             SetSpeed(Settings().Wpm);
         },
         [this] { return Emu.Weight() == 60; }},
        {"PTT delay", [] { SetPttDelay(70); }, [this] { return Emu.Lead() == 7; }},
        {"PTT hold", [] { SetPttHold(120); }, [this] { return Emu.Tail() == 12; }},
        {"sidetone", [] { ToggleSidetoneShown(38, 3); },
         [this] { return Emu.PinConfig() == 0x05; }},
        {"paddles swapped",
         [] {
             SwapPaddles();
             KeyerAccess k;
         },
         [this] { return Emu.Mode() == 0x4C; }},
        {"PTT off",
         [] {
             Settings().PttEnabled = false;
             KeyerAccess k;
         },
         [this] { return Emu.PinConfig() == 0x04 && Emu.Lead() == 0 && Emu.Tail() == 0; }},
    };
    for (const auto& c : cases) {
        c.Change();
        EXPECT_TRUE(Eventually(c.Reached, 3000)) << c.Name;
    }
    EXPECT_EQ(Emu.Opens(), 1) << "a second host open sent every setting again";
}

// An echo that comes in after the text was cleared (it was on the line already) is not the
// character in flight of the next text, even where it matches nothing of it.
TEST_F(WinKeyerOnTicks, ALateEchoOfClearedTextIsNotTakenForTheNextText) {
    Start("F1_A EEEEEEEE\nF2_A MMMMMMMM\n");
    FunctionKeyMessage(1, CwRecord("W1AW"));
    ASSERT_TRUE(Eventually([&] { return Emu.Received().find("EE") != std::string::npos; }));
    EXPECT_TRUE(EscapeStopsSending(true));
    ASSERT_TRUE(Eventually([&] { return Emu.Clears().size() == 1; }));
    FunctionKeyMessage(2, CwRecord("W1AW"));
    ASSERT_TRUE(Eventually([&] { return Emu.Received().find("MM") != std::string::npos; }));
    // The late echo, then a status of the test's own: once the host has that, it has read
    // the echo before it.
    Emu.SendRaw(std::string("E") + static_cast<char>(0xC0 | WkBusy | WkWait));
    ASSERT_TRUE(Eventually([] { return (WinKeyerState().Status & WkWait) != 0; }));
    {
        KeyerAccess k;
        EXPECT_EQ(TextKeyer().Count, 2);
        EXPECT_EQ(TextKeyer().Flight[0].Pos, 1) << "the first M counted as sent";
        EXPECT_EQ(k->ReadPos, 2);
    }
    std::string received = Emu.Received();
    EXPECT_EQ(std::count(received.begin(), received.end(), 'M'), 2);
    ASSERT_TRUE(KeyedOnTicks("MMMMMMMM")) << Emu.Keyed();
}

// A message asked for while the keyer is gone is dropped at once and told; nothing of it
// goes out when the keyer is back. A CQ loop that the keyer's loss cuts short ends, told.
TEST_F(WinKeyerOnTicks, WhatIsAskedForWhileTheKeyerIsGoneNeverGoesOut) {
    Start("LANGUAGE EN\nF1_A TEST\nF2_A TU\nLOOP 0.1\n");
    Emu.Unplug();
    ASSERT_TRUE(Eventually([] { return !WinKeyerState().Ready; }));
    FunctionKeyMessage(1, CwRecord("W1AW"));
    EXPECT_FALSE(SendActive()) << "the message waits for the keyer";
    EXPECT_EQ(TakeKeyerNote(), "WK gone: F1 not sent");
    Ticks(2000);
    Emu.Plug();
    ASSERT_TRUE(Eventually([&] { return WinKeyerState().Ready && Emu.Opens() == 2; }));
    FunctionKeyMessage(2, CwRecord("W1AW"));
    ASSERT_TRUE(KeyedOnTicks("TU")) << Emu.Keyed();

    Settings().Messages[0][1] = "CQ CQ CQ TEST";
    StartCqLoop(CwRecord(""), false);
    ASSERT_TRUE(TicksUntil([&] { return Emu.Keyed().size() >= 4; }));
    Emu.Unplug();
    ASSERT_TRUE(TicksUntil([] { return !SendActive(); }));
    EXPECT_EQ(TakeKeyerNote(), "WK gone: CQ loop stopped");
    std::string keyed = Emu.Keyed();
    Emu.Plug();
    ASSERT_TRUE(Eventually([&] { return WinKeyerState().Ready && Emu.Opens() == 3; }));
    FunctionKeyMessage(2, CwRecord("W1AW"));
    ASSERT_TRUE(KeyedOnTicks(keyed + "TU")) << "the CQ went on after the return: " << Emu.Keyed();
}

TEST_F(WinKeyerTest, TextWaitsWhileTheKeyerSaysXoff) {
    Start("F1_A TEST\n");
    Emu.SetXoffAt(0);  // a buffer that reports itself full
    ASSERT_TRUE(Eventually([] { return (WinKeyerState().Status & WkXoff) != 0; }));
    FunctionKeyMessage(1, CwRecord("W1AW"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Emu.Keyed(), "");
    EXPECT_TRUE(SendActive());
    Emu.SetXoffAt(85);
    EXPECT_TRUE(Keyed("TEST"));
}

TEST_F(WinKeyerTest, ThePaddlesBreakInAndTheirCharacterReachesTheCallsignField) {
    Start("F1_A CQ CQ CQ DE $M $M TEST\n");
    FunctionKeyMessage(1, CwRecord("W1AW"));
    ASSERT_TRUE(Eventually([&] { return Emu.Keyed().size() >= 2; }));
    Emu.Paddle('L');
    ASSERT_TRUE(Eventually([] { return PaddleCharWaiting(); }));
    EXPECT_FALSE(SendActive());
    EXPECT_TRUE(TakeWinKeyerBreakIn());
    EXPECT_EQ(TakePaddleChar(), 0xAA00 + 'L');
    Emu.Paddle('7');
    ASSERT_TRUE(Eventually([] { return PaddleCharWaiting(); }));
    EXPECT_EQ(TakePaddleChar(), 0xAA00 + '7');
}

TEST_F(WinKeyerTest, ALostKeyerIsOpenedAgainAndClosedAtExit) {
    Start("F1_A TEST\n");
    EXPECT_EQ(TextKeyerMark(), "  ");
    Emu.Unplug();
    ASSERT_TRUE(Eventually([] { return !WinKeyerState().Ready; }));
    EXPECT_EQ(TextKeyerMark(), "WK");
    ShowTextKeyerMark(true);  // as the contest frame is drawn: inside its right border
    EXPECT_EQ(ScreenText(3, 78, 79), "WK");
    Emu.Plug();
    ASSERT_TRUE(Eventually([&] { return WinKeyerState().Ready && Emu.Opens() == 2; }));
    EXPECT_TRUE(Eventually([&] { return Emu.Wpm() == 60; }));  // the settings again
    FunctionKeyMessage(1, CwRecord("W1AW"));
    EXPECT_TRUE(Keyed("TEST"));
    // A keyer that falls silent is asked for its status, then taken for gone.
    Emu.Silence(true);
    ASSERT_TRUE(Eventually([] { return !WinKeyerState().Ready; }, 4000));
    Emu.Silence(false);
    ASSERT_TRUE(Eventually([] { return WinKeyerState().Ready; }, 4000));
    int closes = Emu.Closes();
    RemoveKeyer();
    EXPECT_TRUE(Eventually([&] { return Emu.Closes() == closes + 1 && !Emu.Open(); }));
}

// A keyer that stops answering while nothing is sent: asked for its status, marked gone
// without a message to show it, and told host close (it may still be there and listening),
// which leaves before its line is let go.
TEST_F(WinKeyerTest, AKeyerThatFallsSilentWhileIdleIsMarkedAndGetsItsHostClose) {
    Start();
    ASSERT_EQ(Emu.Closes(), 0);
    Emu.Mute(true);
    ASSERT_TRUE(Eventually([] { return !WinKeyerState().Ready; }));
    EXPECT_EQ(TextKeyerMark(), "WK");
    EXPECT_TRUE(Eventually([&] { return Emu.Closes() == 1; }));
    EXPECT_NE(Emu.Received().find('\x15'), std::string::npos);  // asked for its status first
    Emu.Mute(false);
    EXPECT_TRUE(Eventually([] { return WinKeyerState().Ready; }));
}

class RigKeyerTest : public TextKeyerFixture {
  protected:
    void Start(const std::string& extra = "") {
        UseFakeRig(Radio);
        Configure("CWPORT RIG\nRIG 1\nWPM 60\nMYCALL JA1ZZZ\n" + extra);
        StartRigLink();
    }
    std::shared_ptr<FakeRigState> Radio = std::make_shared<FakeRigState>();
};

TEST_F(RigKeyerTest, F1GoesToTheRadiosKeyerPacedByTheSpeedAndEscStopsIt) {
    Start("F1_A CQ CQ CQ DE $M $M TEST\nF2_A TU\n");
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(Radio->Mutex);
        return !Radio->KeyerSpeeds.empty() && Radio->KeyerSpeeds.back() == 60;
    }));
    auto begin = std::chrono::steady_clock::now();
    FunctionKeyMessage(2, CwRecord("W1AW"));
    ASSERT_TRUE(Eventually([&] { return !SendActive(); }));
    EXPECT_EQ(Radio->MorseSent(), "TU");
    // The keyer counts the time the radio takes: T and U at 60 WPM are 15 units and more.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 250ms);

    FunctionKeyMessage(1, CwRecord("W1AW"));
    ASSERT_TRUE(Eventually([&] { return Radio->MorseSent().size() >= 6; }));
    // Never more than the character being sent and the next one ahead of the time.
    EXPECT_LT(Radio->MorseSent().size(), 2u + 12);
    size_t before = Radio->MorseSent().size();
    EXPECT_TRUE(EscapeStopsSending(true));
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(Radio->Mutex);
        return Radio->MorseStops == 1;
    }));
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(Radio->MorseSent().size(), before + 1);
    EXPECT_EQ(Radio->MorseSent().substr(0, 6), "TUCQ C");

    SetSpeed(30);
    EXPECT_TRUE(Eventually([&] {
        std::lock_guard lock(Radio->Mutex);
        return Radio->KeyerSpeeds.back() == 30;
    }));
}

TEST_F(RigKeyerTest, ARadioWithoutAKeyerSaysSoOnTheMarkOnceItIsOpen) {
    Radio->CanKey = false;
    Start("F1_A TEST\n");
    EXPECT_TRUE(Eventually([] { return RigCannotKey(); }));
    EXPECT_EQ(TextKeyerMark(), "CW");
    FunctionKeyMessage(1, CwRecord("W1AW"));
    EXPECT_FALSE(SendActive()) << "a message handed to a radio that cannot key";
    EXPECT_EQ(Radio->MorseSent(), "");
}

TEST(TextKeyerConfig, CwportNamesTheKeyer) {
    struct Case {
        const char* Lines;
        TextKeyerType Kind;
        const char* Device;
    } cases[] = {
        {"CWPORT WINKEYER /dev/ttyUSB1", TextKeyerType::WinKeyer, "/dev/ttyUSB1"},
        {"cwport winkeyer /dev/serial/by-id/Usb-K1", TextKeyerType::WinKeyer,
         "/dev/serial/by-id/Usb-K1"},
        {"CWPORT WINKEYER", TextKeyerType::WinKeyer, "/dev/ttyUSB0"},
        {"CWPORT RIG", TextKeyerType::Radio, ""},
        {"CWPORT RIG\nCWPORT COM1", TextKeyerType::None, ""},
        // A port that does not read leaves the keyer.
        {"CWPORT RIG\nCWPORT COM9", TextKeyerType::Radio, ""},
        {"CWPORT RIGS", TextKeyerType::None, ""},
    };
    for (const auto& c : cases) {
        ResetSettings();
        std::string lines = c.Lines;
        size_t at = 0;
        while (at <= lines.size()) {
            size_t end = lines.find('\n', at);
            ApplyConfigLine(
                lines.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        EXPECT_EQ(Settings().TextKeyerKind, c.Kind) << c.Lines;
        EXPECT_EQ(Settings().TextKeyerDevice, c.Device) << c.Lines;
        if (c.Kind != TextKeyerType::None) {
            EXPECT_EQ(Settings().PortKind, PcPort::None) << c.Lines;
        }
    }
}

}  // namespace
}  // namespace dak::test
