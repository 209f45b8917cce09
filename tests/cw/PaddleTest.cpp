// The paddle keyer stepped tick by tick from scripted contacts, the decoding of its
// characters, and the reading of the contacts from the port lines.
#include <chrono>
#include <functional>
#include <thread>

#include "KeyerFixture.h"
#include "cw/Config.h"
#include "cw/Keyer.h"
#include "cw/KeyerDevices.h"
#include "cw/Messages.h"
#include "cw/Paddle.h"
#include "formats/Settings.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "platform/PaddleLines.h"
#include "platform/fake/FakeTickThread.h"

namespace dak::test {
namespace {

constexpr uint8_t None = 0, A = ContactA, B = ContactB, Both = ContactA | ContactB;

class PaddleTest : public KeyerFixture {
  protected:
    PaddleTest() { UsePaddleLines(PaddleWiring::Printer); }

    // The contacts on the printer status lines, active low: bit 5 is A, bit 4 is B.
    void Press(uint8_t contacts) {
        uint8_t status = 0xFF;
        if (contacts & A) status &= ~0x20;
        if (contacts & B) status &= ~0x10;
        if (status != Lines->Status) ++Woken;
        Lines->Status = status;
    }
    // One pass of the foreground's idle loop, then one tick of the keyer. A foreground that
    // sleeps between keys polls only when woken: by a contact change (the watcher's part)
    // or by the keyer where a held contact may add an element.
    void Step() {
        if (!Sleeping || Woken.exchange(0) > 0) PaddlePoll();
        KeyerTick();
    }
    bool Sleeping = false;
    static inline std::atomic<int> Woken{0};
    static void Wake() { ++Woken; }
    void SleepBetweenWakes() {
        Sleeping = true;
        SetForegroundWaker(Wake);
        KeyerAccess k;
        k->PaddleWakes = true;
    }
    ~PaddleTest() override { SetForegroundWaker(nullptr); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    int Marks() const {
        int n = 0;
        bool down = false;
        for (const auto& w : Lines->KeyingWrites()) {
            bool now = w.Value & 0x01;
            if (now && !down) ++n;
            down = now;
        }
        return n;
    }
    // Holds the contacts until the keyer has begun its marks-th mark, then lets go.
    void HoldUntilMark(uint8_t contacts, int marks) {
        Press(contacts);
        for (int i = 0; i < 20000 && Marks() < marks; ++i) Step();
        Press(None);
    }
    // Lets go and steps until the keyer stops; returns the paddle character finished.
    KeyCode Finish() {
        Press(None);
        for (int i = 0; i < 20000 && SendActive(); ++i) Step();
        return TakePaddleChar();
    }
    static KeyCode Paddle(char c) { return static_cast<KeyCode>(0xAA00 + static_cast<uint8_t>(c)); }
};

TEST_F(PaddleTest, HoldingOneContactRepeatsItsElementAndTheCharacterEndsAfterTheGap) {
    HoldUntilMark(A, 3);
    uint64_t charEnd = 0;
    Press(None);
    while (SendActive()) {
        Step();
        KeyerAccess k;
        if (charEnd == 0 && k->PaddleCharBuffer[0] != 0xFF) charEnd = KeyerTickCount();
    }
    auto t = Timeline();
    ASSERT_EQ(t.size(), 5u);  // three marks and the two spaces between them
    for (const auto& s : t) EXPECT_EQ(s.Length, s.Down ? 40u : 41u);  // the space and the end code
    // At 35 WPM the gap is 58 ticks on the end code, after the 40 of the last space.
    uint64_t lastUp = Lines->KeyingWrites().back().Tick;
    EXPECT_EQ(charEnd - lastUp, 40u + 58u);
    EXPECT_EQ(TakePaddleChar(), Paddle('S'));
    EXPECT_EQ(TakePaddleChar(), 0);  // taken: the buffer is empty again
}

TEST_F(PaddleTest, SqueezeAlternatesFromTheLastElementOnly) {
    Press(Both);
    Steps(500);
    EXPECT_TRUE(Lines->KeyingWrites().empty());  // from idle a squeeze has nothing to alternate
    EXPECT_FALSE(SendActive());
    HoldUntilMark(A, 1);
    HoldUntilMark(Both, 3);
    EXPECT_EQ(Finish(), Paddle('R'));
    EXPECT_EQ(Decoded(40), "R");

    // Swapped, contact A sends dahs, and the squeeze still alternates dit and dah.
    Lines->Writes.clear();
    SwapPaddles();
    HoldUntilMark(A, 1);
    HoldUntilMark(Both, 3);
    EXPECT_EQ(Finish(), Paddle('K'));
    EXPECT_EQ(Decoded(40), "K");
}

TEST_F(PaddleTest, ASleepingForegroundIsWokenWhereverAHeldContactAddsAnElement) {
    SleepBetweenWakes();
    HoldUntilMark(A, 3);
    EXPECT_EQ(Finish(), Paddle('S'));
    HoldUntilMark(A, 4);
    HoldUntilMark(Both, 6);
    EXPECT_EQ(Finish(), Paddle('R'));
    EXPECT_EQ(Decoded(40), "SR");
}

TEST_F(PaddleTest, OppositeContactIsQueuedOnlyWhileTheElementIsKeyed) {
    // B closed while the dit is keyed: its dah follows the dit.
    HoldUntilMark(A, 1);
    Press(B);
    Steps(5);
    EXPECT_EQ(Finish(), Paddle('A'));
    EXPECT_EQ(Decoded(40), "A");

    // B closed and opened again within the element space after the dit is not seen.
    Lines->Writes.clear();
    HoldUntilMark(A, 1);
    while (Lines->Keying & 0x01) Step();
    Press(B);
    Steps(20);
    EXPECT_EQ(Finish(), Paddle('E'));
}

TEST_F(PaddleTest, OneContactDuringACqLoopBreaksInAtOnce) {
    Settings().Messages[0][1] = "CQ TEST JA1ZZZ JA1ZZZ TEST";
    StartCqLoop(Record(""), false);
    Tick(600);                                // well into the CQ text
    while (!(Lines->Keying & 0x01)) Tick(1);  // in the middle of a mark
    uint64_t touched = KeyerTickCount();
    Press(A);
    PaddlePoll();
    Tick(2);
    EXPECT_EQ(Lines->Keying & 0x01, 0);  // the key line went up within two ticks
    EXPECT_LE(Lines->KeyingWrites().back().Tick - touched, 2u);
    HoldUntilMark(A, Marks() + 2);
    // Hand sending took over: the space of the break-in counts for nothing in the character.
    EXPECT_EQ(Finish(), Paddle('I'));
    EXPECT_FALSE(SendActive());  // the loop does not come back
    KeyerAccess k;
    EXPECT_EQ(k->ActiveBuffer, 0);
}

TEST_F(PaddleTest, PttComesBeforeTheFirstElementAndIsHeldAcrossCharacters) {
    Settings().PttEnabled = true;
    SetPttDelay(50);  // 58 ticks
    SetPttHold(500);  // 582 ticks: room for a second character
    HoldUntilMark(A, 1);
    Press(None);
    while (!PaddleCharWaiting()) Step();
    EXPECT_EQ(TakePaddleChar(), Paddle('E'));
    Steps(100);  // within the hold
    HoldUntilMark(A, 3);
    EXPECT_EQ(Finish(), Paddle('I'));  // a character of its own, not E and I run together

    std::vector<FakeKeyLines::Write> ptt;
    for (const auto& w : Lines->Writes)
        if (w.Which == FakeKeyLines::Register::Ptt) ptt.push_back(w);
    ASSERT_EQ(ptt.size(), 2u);  // on once, off once, after the hold
    EXPECT_EQ(ptt[0].Value, 0x08);
    EXPECT_EQ(ptt[1].Value, 0x00);
    uint64_t firstDown = Lines->KeyingWrites().front().Tick;
    EXPECT_GE(firstDown - ptt[0].Tick, 58u);
    uint64_t lastUp = Lines->KeyingWrites().back().Tick;
    EXPECT_GE(ptt[1].Tick - lastUp, 40u + 58u + 582u);
    EXPECT_EQ(Decoded(40), "E I");
}

// Where the keyer is when the contacts close decides which branch of the poll runs: each
// state the code tells apart, with a dit of contact A before it, and what a short touch of
// each contact (or a squeeze), one poll long, then keys.
enum class KeyerAt { Element, GapAfterElement, CharacterGap, Idle, PttHold };

class PaddleStates : public PaddleTest {
  protected:
    bool OnCharEnd(bool elementReady) {
        KeyerAccess k;
        return k->SendActive && k->ActiveBuffer == 0 &&
               k->SendBuffer[0][k->ReadPos - 1] == CodeCharEnd && k->ElementReady == elementReady;
    }
    bool OnPttHold() {
        KeyerAccess k;
        return k->SendActive && k->SendBuffer[0][k->ReadPos - 1] == CodePttHoldEnd;
    }
    void StepUntil(const std::function<bool()>& reached) {
        for (int i = 0; i < 20000 && !reached(); ++i) Step();
        ASSERT_TRUE(reached());
    }
    // Returns the character the field was handed on the way, if any.
    std::string Reach(KeyerAt at) {
        HoldUntilMark(A, 1);  // the dit is keyed from this tick on
        switch (at) {
            case KeyerAt::Element:
                break;
            case KeyerAt::GapAfterElement:  // the element space: key up, no element ready
                StepUntil([this] { return OnCharEnd(false) && !(Lines->Keying & 0x01); });
                break;
            case KeyerAt::CharacterGap:  // on the end code, counting the gap
                StepUntil([this] { return OnCharEnd(true); });
                break;
            case KeyerAt::Idle:
                StepUntil([] { return !SendActive(); });
                Steps(300);
                break;
            case KeyerAt::PttHold:
                StepUntil([this] { return OnPttHold(); });
                Steps(200);
                break;
        }
        KeyCode key = TakePaddleChar();
        return key ? std::string(1, static_cast<char>(key & 0xFF)) : std::string();
    }
    // Steps until the keyer stops, collecting what the callsign field would be handed.
    std::string FinishTyped() {
        Press(None);
        std::string typed;
        for (int i = 0; i < 40000 && SendActive(); ++i) {
            Step();
            if (KeyCode key = TakePaddleChar()) typed += static_cast<char>(key & 0xFF);
        }
        return typed;
    }
};

TEST_F(PaddleStates, ContactsInEachStateOfTheKeyer) {
    struct Case {
        KeyerAt At;
        uint8_t Contacts;
        const char* Keyed;  // decoded from the key line; the field gets the same characters
    } cases[] = {
        // While the dit keys: the opposite contact (or a squeeze) is queued after it.
        {KeyerAt::Element, A, "E"},
        {KeyerAt::Element, B, "A"},
        {KeyerAt::Element, Both, "A"},
        // In the element space: a single contact is not taken, a squeeze alternates.
        {KeyerAt::GapAfterElement, A, "E"},
        {KeyerAt::GapAfterElement, B, "E"},
        {KeyerAt::GapAfterElement, Both, "A"},
        // In the character gap: the character grows.
        {KeyerAt::CharacterGap, A, "I"},
        {KeyerAt::CharacterGap, B, "A"},
        {KeyerAt::CharacterGap, Both, "A"},
        // Idle: a new character; a squeeze has nothing to alternate from.
        {KeyerAt::Idle, A, "E E"},
        {KeyerAt::Idle, B, "E T"},
        {KeyerAt::Idle, Both, "E"},
        // Within the PTT hold: a character of its own on the PTT still held; a squeeze
        // alternates from the last element written.
        {KeyerAt::PttHold, A, "E E"},
        {KeyerAt::PttHold, B, "E T"},
        {KeyerAt::PttHold, Both, "E T"},
    };
    const char* names[] = {"element", "gap after element", "character gap", "idle", "PTT hold"};
    for (const auto& c : cases) {
        std::string name =
            std::string(names[static_cast<int>(c.At)]) + " contacts " + std::to_string(c.Contacts);
        ResetKeyer();
        SetSpeed(35);
        Settings().PttEnabled = c.At == KeyerAt::PttHold;
        SetPttDelay(50);
        SetPttHold(500);  // 582 ticks
        AttachLines();
        UsePaddleLines(PaddleWiring::Printer);
        std::string typed = Reach(c.At);
        Press(c.Contacts);
        Step();  // a touch one poll long
        typed += FinishTyped();
        EXPECT_EQ(Decoded(40), c.Keyed) << name;
        std::string expected = c.Keyed;
        std::erase(expected, ' ');
        EXPECT_EQ(typed, expected) << name;
        if (c.At == KeyerAt::PttHold) {
            std::vector<FakeKeyLines::Write> ptt;
            for (const auto& w : Lines->Writes)
                if (w.Which == FakeKeyLines::Register::Ptt) ptt.push_back(w);
            EXPECT_EQ(ptt.size(), 2u) << name << ": PTT on once and off once";
        }
        EXPECT_EQ(Lines->Keying & 0x01, 0) << name;
    }
}

TEST_F(PaddleTest, BreakInWithPttRaisesTheKeyAtOnceAndWaitsTheDelayBeforeTheFirstElement) {
    Settings().PttEnabled = true;
    SetPttDelay(50);  // 58 ticks
    Settings().Messages[0][1] = "TTTTTTTTTT";
    StartCqLoop(Record(""), false);
    while (Marks() < 2) Tick(1);
    Tick(60);  // in the middle of a dah
    ASSERT_TRUE(Lines->Keying & 0x01);
    uint64_t touched = KeyerTickCount();
    Press(A);
    PaddlePoll();
    Tick(2);
    EXPECT_EQ(Lines->Keying & 0x01, 0);
    EXPECT_LE(Lines->KeyingWrites().back().Tick - touched, 2u) << "the key line went up late";
    EXPECT_EQ(Lines->Ptt, 0x08);  // PTT stays for the hand sending
    int before = Marks();
    HoldUntilMark(A, before + 1);
    uint64_t firstDown = Lines->KeyingWrites().back().Tick;
    EXPECT_GE(firstDown - touched, 58u) << "the PTT delay comes before the first element";
    EXPECT_EQ(Finish(), Paddle('E'));
    // The dah cut at the touch is no longer than a dah: nothing was stretched.
    for (const auto& s : Timeline()) {
        if (s.Down) {
            EXPECT_LE(s.Length, 118u);
        }
    }
}

// On a serial port DTR keys and RTS is PTT, in one register: a touch at any tick of a mark
// raises DTR at once and leaves RTS as it stood, with PTT control and without.
TEST_F(PaddleTest, BreakInOnASerialPortRaisesDtrAtOnceAndKeepsRts) {
    for (bool ptt : {false, true}) {
        for (uint64_t into = 0; into < 118; into += 13) {  // the ticks of a dah
            std::string name = std::string(ptt ? "PTT, " : "") + std::to_string(into) + " ticks in";
            ResetKeyer();
            SetSpeed(35);
            Settings().PortKind = PcPort::Com1;
            Settings().PttEnabled = ptt;
            SetPttDelay(50);
            AttachLines();
            UsePaddleLines(PaddleWiring::Printer);
            Press(None);
            SendText(ExpandMacros("TTTT", QsoRecord()));
            while (!(Lines->Keying & 0x01)) Tick(1);
            Tick(into);
            ASSERT_TRUE(Lines->Keying & 0x01) << name;
            uint8_t rts = Lines->Keying & 0x02;
            Press(A);
            PaddlePoll();
            EXPECT_EQ(Lines->Keying & 0x01, 0) << name << ": DTR still keyed";
            EXPECT_EQ(Lines->Keying & 0x02, rts) << name << ": RTS changed";
            EXPECT_EQ(Lines->KeyingWrites().back().Tick, KeyerTickCount()) << name;
            HoldUntilMark(A, Marks() + 1);
            EXPECT_EQ(Finish(), Paddle('E')) << name;
            EXPECT_EQ(Lines->Keying, 0) << name;
        }
    }
}

// A paddle character begun while the PTT of what was sent before is still up keys every
// element on PTT: within the hold of a queue that was sent (a text that ends on a hold, as
// keyboard mode's queue does once its window is closed), within the paddle's own hold, and
// after a message whose PTT has dropped (raised again, its delay before the first element).
TEST_F(PaddleTest, EveryElementOfACharacterAfterOtherSendingIsKeyedOnPtt) {
    struct Case {
        const char* Before;
        std::string Text;  // sent first ("" for a paddle character)
        bool PttRaised;    // PTT rises again for the paddle's character
    } cases[] = {
        {"a queue's hold", "(E#", false},
        {"the paddle's own hold", "", false},
        {"a message that has ended", "(E)", true},
    };
    for (const auto& c : cases) {
        ResetKeyer();
        SetSpeed(35);
        Settings().PttEnabled = true;
        SetPttDelay(50);  // 58 ticks
        SetPttHold(200);  // 232 ticks
        AttachLines();
        UsePaddleLines(PaddleWiring::Printer);
        Press(None);
        if (c.Text.empty()) {
            HoldUntilMark(A, 1);
            Press(None);
            for (int i = 0; i < 20000 && !PaddleCharWaiting(); ++i) Step();
            TakePaddleChar();
        } else {
            SendText(c.Text);
            for (int i = 0; i < 20000 && Marks() < 1; ++i) Step();
            for (int i = 0; i < 20000 && (Lines->Keying & 0x01); ++i) Step();
            Steps(c.PttRaised ? 400 : 0);  // the message's PTT is down by then
        }
        Steps(150);  // well inside a hold of 232 ticks
        uint64_t touched = KeyerTickCount();
        HoldUntilMark(A, Marks() + 3);
        KeyCode typed = Finish();
        Steps(400);
        EXPECT_EQ(typed, Paddle('S')) << c.Before;
        // Walk the writes in order: no key-down while PTT is off.
        uint8_t ptt = 0;
        uint64_t raised = 0;
        int rises = 0;
        for (const auto& w : Lines->Writes) {
            if (w.Which == FakeKeyLines::Register::Ptt) {
                if (w.Value && !ptt) {
                    ++rises;
                    raised = w.Tick;
                }
                ptt = w.Value;
            } else if (w.Value & 0x01) {
                EXPECT_EQ(ptt, 0x08) << c.Before << ": keyed without PTT at tick " << w.Tick;
                if (w.Tick > touched && c.PttRaised) {
                    EXPECT_GE(w.Tick - raised, 58u) << c.Before << ": before the PTT delay";
                }
            }
        }
        EXPECT_EQ(rises, c.PttRaised ? 2 : 1) << c.Before;
        EXPECT_EQ(ptt, 0) << c.Before << ": PTT left on";
    }
}

TEST_F(PaddleTest, ATouchThatOnlyBreaksInTypesNothing) {
    for (bool ptt : {false, true}) {
        AttachLines();
        Settings().PttEnabled = ptt;
        Settings().Messages[0][1] = "CQ TEST JA1ZZZ";
        StartCqLoop(Record(""), false);
        while (Marks() < 2) Tick(1);  // in the first character, near the buffer's start
        Press(A);
        Step();
        Press(None);  // let go before any element of the paddle's own
        for (int i = 0; i < 20000 && SendActive(); ++i) Step();
        EXPECT_FALSE(PaddleCharWaiting()) << "PTT " << ptt;
        EXPECT_EQ(TakePaddleChar(), 0) << "PTT " << ptt;
        EXPECT_FALSE(SendActive()) << "PTT " << ptt << ": the loop does not come back";
    }
}

TEST(PaddleDecode, ElementsToCharacters) {
    ResetKeyer();
    struct Case {
        std::vector<uint8_t> Codes;
        char Expected;
    } cases[] = {
        {{CodeDit, CodeSpace, CodeDah, CodeSpace, CodeDit, CodeSpace, CodeDit, CodeSpace}, 'L'},
        {{CodePttDelay, CodeDah, CodeSpace, CodeDit, CodeSpace}, 'N'},  // PTT delay skipped
        {{CodeNothing, CodeDah, CodeDah, CodeDah, CodeDah, CodeDah}, '0'},
        {{CodeDah, CodeDit, CodeDit, CodeDah, CodeDit}, '/'},
        {{CodeDit, CodeDit, CodeDah, CodeDah}, '?'},  // not a letter, digit or "/"
        {{CodeDit, CodeDit, CodeDit, CodeDit, CodeDit}, '5'},
        {{CodeDit, CodeDit, CodeDit, CodeDit, CodeDit, CodeDit}, 0x08},  // the error sign
        {{CodeDit, CodeDit, CodeDit, CodeDit, CodeDit, CodeDit, CodeDit, CodeDit}, 0x08},
        {{CodeDit, CodeDit, CodeDit, CodeDit, CodeDit, CodeDit, CodeDit, CodeDit, CodeDit}, '?'},
        {{CodeSpace}, '?'},
    };
    for (const auto& c : cases) {
        {
            KeyerAccess k;
            k->PaddleCharBuffer.fill(0xAB);  // beyond the end marker nothing counts
            std::copy(c.Codes.begin(), c.Codes.end(), k->PaddleCharBuffer.begin());
            k->PaddleCharBuffer[c.Codes.size()] = 0xFF;
        }
        EXPECT_EQ(DecodePaddleChar(), 0xAA00 + static_cast<uint8_t>(c.Expected))
            << "case ending " << c.Expected;
    }
}

TEST(PaddleLines, ContactsFromTheModemAndPrinterStatusLines) {
    FakeKeyLines lines;
    struct Case {
        PaddleWiring Wiring;
        uint8_t Modem, Status, Expected;
    } cases[] = {
        {PaddleWiring::Serial, 0, 0xFF, None},
        {PaddleWiring::Serial, ModemCts, 0x00, A},
        {PaddleWiring::Serial, ModemDsr, 0x00, B},
        {PaddleWiring::Serial, ModemCts | ModemDsr | ModemRi | ModemDcd, 0xFF, Both},
        {PaddleWiring::Serial, ModemRi | ModemDcd, 0x00, None},
        {PaddleWiring::Printer, ModemCts, 0xFF, None},
        {PaddleWiring::Printer, 0, 0xDF, A},
        {PaddleWiring::Printer, 0, 0xEF, B},
        {PaddleWiring::Printer, 0, 0x0F, Both},
        {PaddleWiring::Printer, 0, 0x30, None},
    };
    for (const auto& c : cases) {
        lines.Modem = c.Modem;
        lines.Status = c.Status;
        EXPECT_EQ(ReadPaddleContacts(lines, c.Wiring), c.Expected)
            << int(c.Modem) << " " << int(c.Status);
    }
}

std::atomic<int> Wakes{0};
void CountWake() { ++Wakes; }

TEST(PaddleLines, TheWatchKeepsTheLatestContactsAndWakesTheForegroundOnChange) {
    FakeKeyLines lines;
    lines.Modem = ModemCts;
    FakeTickThread clock;
    PaddleWatch watch([&] { return ReadPaddleContacts(lines, PaddleWiring::Serial); });
    Wakes = 0;
    SetForegroundWaker(CountWake);
    watch.Start(clock);
    EXPECT_EQ(watch.Contacts(), A);  // read once as it starts
    ASSERT_TRUE(clock.Watcher);
    clock.Watcher();
    EXPECT_EQ(Wakes.load(), 0);  // nothing changed
    lines.Modem = ModemDsr;
    clock.Watcher();
    clock.Watcher();
    EXPECT_EQ(watch.Contacts(), B);
    EXPECT_EQ(Wakes.load(), 1);  // one change, one wake
    watch.Stop();
    EXPECT_FALSE(clock.Watcher);  // the clock no longer runs it
    SetForegroundWaker(nullptr);
}

class PaddlePorts : public KeyerFixture {
  protected:
    ~PaddlePorts() override { Registry().KeyLines = nullptr; }
    std::vector<std::pair<KeyLinePort, FakeKeyLines*>> Opened;
    void Factory() {
        Registry().KeyLines = [this](const KeyLinePort& port, std::string&) {
            auto lines = std::make_unique<FakeKeyLines>();
            Opened.push_back({port, lines.get()});
            return std::unique_ptr<KeyLines>(std::move(lines));
        };
    }
};

TEST_F(PaddlePorts, ThePaddleSharesTheKeyingPortOrOpensItsOwn) {
    Factory();
    WriteFile("dak.cfg", "CWPORT COM1\nPADDLE COM1\n");
    ReadConfig();
    ASSERT_EQ(Opened.size(), 1u);  // one device for keying and the paddle
    EXPECT_TRUE(PaddleConfigured());
    Opened[0].second->Modem = ModemCts;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (PaddleContacts() != A && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(PaddleContacts(), A);

    Opened.clear();
    WriteFile("dak.cfg", "CWPORT LPT1\nPADDLE /dev/ttyUSB0\n");
    ReadConfig();
    ASSERT_EQ(Opened.size(), 2u);
    EXPECT_EQ(Opened[1].first.Device, "/dev/ttyUSB0");
    EXPECT_EQ(Opened[1].first.Kind, PcPort::Com1);
    // A port of its own feeds the paddle's common from DTR and RTS.
    EXPECT_EQ(Opened[1].second->Keying, 0x03);

    Opened.clear();
    ResetSettings();
    WriteFile("dak.cfg", "PADDLE LPT4\n");
    ReadConfig();
    EXPECT_TRUE(Opened.empty());
    EXPECT_FALSE(PaddleConfigured());
    EXPECT_FALSE(PaddlePoll());
}

TEST(PaddleConfig, PortNames) {
    struct Case {
        const char* Line;
        PcPort Kind;
        const char* Device;
    } cases[] = {
        {"PADDLE LPT2", PcPort::Lpt2, ""},
        {"PADDLE com3", PcPort::Com3, ""},
        {"PADDLE COM5", PcPort::None, ""},
        {"PADDLE LPT", PcPort::None, ""},
        {"PADDLE /dev/ttyACM0", PcPort::Com1, "/dev/ttyACM0"},
        {"PADDLE /dev/parport0", PcPort::Lpt1, "/dev/parport0"},
    };
    for (const auto& c : cases) {
        ResetSettings();
        ApplyConfigLine(c.Line);
        EXPECT_EQ(Settings().PaddleKind, c.Kind) << c.Line;
        EXPECT_EQ(Settings().PaddleDevice, c.Device) << c.Line;
    }
}

}  // namespace
}  // namespace dak::test
