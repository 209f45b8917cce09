// The radio link: the band map, the poll's answers and retries, the band-follow rule, and
// the RIG line of dak.cfg. The poll is stepped with the test's own time on a scripted radio.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "core/EntryFields.h"
#include "core/RigBands.h"
#include "core/RigLink.h"
#include "cw/Config.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Devices.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "platform/fake/FakeRig.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

TEST(RigBands, EveryEdgeInAndOut) {
    struct Case {
        double Hz;
        int Band;
    } cases[] = {
        {1799999, -1}, {1800000, 0},  {2000000, 0},   {2000001, -1},  {3499999, -1},
        {3500000, 1},  {4000000, 1},  {5357000, -1},                   // 60 m
        {7000000, 2},  {7300000, 2},  {7300001, -1},  {10110000, -1},  // 30 m
        {14000000, 3}, {14350000, 3}, {14350001, -1}, {18100000, -1},  // 17 m
        {21000000, 4}, {21450000, 4}, {24900000, -1},                  // 12 m
        {28000000, 5}, {29700000, 5}, {29700001, -1}, {50100000, -1}, {0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ContestBandOf(c.Hz), c.Band) << c.Hz;
    for (int band = 0; band < 6; ++band) {
        EXPECT_EQ(ContestBandOf(UsualFrequency(band, 1)), band);
        EXPECT_EQ(ContestBandOf(UsualFrequency(band, 0)), band);
        EXPECT_LT(UsualFrequency(band, 1), UsualFrequency(band, 0));  // CW below phone
    }
}

class RigPoll : public ::testing::Test {
  protected:
    std::shared_ptr<FakeRigState> Radio = std::make_shared<FakeRigState>();
    RigPoller Poller{std::make_unique<FakeRig>(Radio)};
    uint64_t Now = 1000;

    int Step() {
        int wait = Poller.Step(Now);
        Now += static_cast<uint64_t>(wait);
        return wait;
    }
};

TEST_F(RigPoll, ReadsEveryPollAndRetriesWithBackoffWhileTheRadioIsGone) {
    EXPECT_EQ(Step(), RigPoller::PollMs);
    EXPECT_TRUE(Poller.Read().Answering);
    EXPECT_EQ(Poller.Read().Hz, 14025000.0);

    Radio->SetAnswering(false);
    EXPECT_EQ(Step(), RigPoller::PollMs);  // one miss may be a busy radio
    EXPECT_TRUE(Poller.Read().Answering);
    EXPECT_EQ(Step(), RigPoller::FirstRetryMs);
    EXPECT_FALSE(Poller.Read().Answering);
    int opens = Radio->OpenCount();
    // Each failed open doubles the wait, up to the longest.
    std::vector<int> waits;
    for (int i = 0; i < 6; ++i) waits.push_back(Step());
    EXPECT_EQ(waits, (std::vector<int>{500, 1000, 2000, 4000, 5000, 5000}));
    EXPECT_EQ(Radio->OpenCount(), opens + 6);
    // A step before the retry is due does not try.
    EXPECT_EQ(Poller.Step(Now - 100), 100);
    EXPECT_EQ(Radio->OpenCount(), opens + 6);

    Radio->SetAnswering(true);
    Radio->Tune(7025000);
    EXPECT_EQ(Step(), RigPoller::PollMs);
    EXPECT_TRUE(Poller.Read().Answering);
    EXPECT_EQ(Poller.Read().Hz, 7025000.0);
    EXPECT_EQ(Poller.LastOnBand(2), 7025000.0);
    EXPECT_EQ(Poller.LastOnBand(3), 14025000.0);
}

// Figures that are no frequency count as no reading: the last good one stands for one
// poll, as after any miss, and two in a row are a radio gone; none reaches the slot.
TEST_F(RigPoll, AFigureThatIsNoFrequencyIsNoReading) {
    const double bad[] = {std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          -14025000,
                          0,
                          1e9,
                          5e12};
    Texts().Lang = Language::English;
    for (double hz : bad) {
        Radio->Tune(21025000);
        Step();
        Step();
        ASSERT_TRUE(Poller.Read().Answering) << hz;
        Radio->Tune(hz);
        Step();
        EXPECT_EQ(Poller.Read().Hz, 21025000.0) << hz;
        Step();
        EXPECT_FALSE(Poller.Read().Answering) << hz;
        EXPECT_EQ(RigSlotText(Poller.Read()), "  no radio  ") << hz;
    }
    ResetTexts();
    Radio->Tune(999999999);  // just below 1 GHz: a frequency, though of no contest band
    Step();
    Step();
    EXPECT_TRUE(Poller.Read().Answering);
    EXPECT_EQ(Poller.Read().Hz, 999999999.0);
}

TEST_F(RigPoll, ARequestIsSentBeforeTheNextReadAndTagsIt) {
    Step();
    uint64_t generation = Poller.Request(21025000);
    EXPECT_TRUE(Poller.RequestPending());
    EXPECT_NE(Poller.Read().Generation, generation);
    Step();
    EXPECT_FALSE(Poller.RequestPending());
    EXPECT_EQ(Radio->Sets(), std::vector<double>{21025000});
    EXPECT_EQ(Poller.Read().Hz, 21025000.0);
    EXPECT_EQ(Poller.Read().Generation, generation);
}

// The foreground's rule, on a poller stepped by hand in place of the thread.
class RigFollow : public ::testing::Test {
  protected:
    test::TestPlatform Platform;
    std::shared_ptr<FakeRigState> Radio = std::make_shared<FakeRigState>();
    uint64_t Now = 1000;

    RigFollow() {
        ResetRigLink();
        RigLink().Poller = std::make_unique<RigPoller>(std::make_unique<FakeRig>(Radio));
        RigLink().Configured = true;
    }
    ~RigFollow() override { ResetRigLink(); }

    void Poll() { Now += static_cast<uint64_t>(RigLink().Poller->Step(Now)); }
    int Pass(int entryBand, bool exchangeBusy = false, bool editMode = false) {
        return RigFollowPass(entryBand, exchangeBusy, editMode);
    }
};

TEST_F(RigFollow, TheEntryLineFollowsTheRadioIntoAContestBandOnly) {
    Radio->Tune(3525000);
    Poll();
    EXPECT_EQ(Pass(3), 1);  // the first reading sets the band
    EXPECT_EQ(Pass(1), -1);
    Radio->Tune(3530000);  // within the band: nothing to do
    Poll();
    EXPECT_EQ(Pass(1), -1);
    Radio->Tune(10110000);  // 30 m: the band stays
    Poll();
    EXPECT_EQ(Pass(1), -1);
    Radio->Tune(5357000);  // 60 m
    Poll();
    EXPECT_EQ(Pass(1), -1);
    Radio->Tune(7025000);
    Poll();
    EXPECT_EQ(Pass(1), 2);
    // Back to 40 m by way of 30 m: entering a band counts even when it was the last one.
    Radio->Tune(10110000);
    Poll();
    Pass(2);
    Radio->Tune(7030000);
    Poll();
    EXPECT_EQ(Pass(4), 2);
}

TEST_F(RigFollow, AChangeWaitsWhileTheExchangeIsTypedAndInEditMode) {
    Radio->Tune(14025000);
    Poll();
    Pass(3);
    Radio->Tune(21025000);
    Poll();
    EXPECT_EQ(Pass(3, true), -1);
    Poll();
    EXPECT_EQ(Pass(3, true), -1);
    EXPECT_EQ(Pass(3, false, true), -1);
    EXPECT_EQ(Pass(3), 4);  // handed over once the field is free
    EXPECT_EQ(Pass(4), -1);
}

TEST_F(RigFollow, ABandKeySendsTheRadioAndStaleReadingsDoNotPullBack) {
    Radio->Tune(7031000);
    Poll();
    Pass(1);              // follows to 40 m and learns 7031 there
    RigBandChosen(3, 1);  // band up: 20 m, never visited: the CW segment
    // The reading taken before the radio moved still says 40 m.
    EXPECT_EQ(Pass(3), -1);
    Poll();
    EXPECT_EQ(Radio->Sets(), std::vector<double>{14025000});
    EXPECT_EQ(Pass(3), -1);
    RigBandChosen(2, 1);  // back to where the radio was on 40 m
    Poll();
    EXPECT_EQ(Radio->Sets().back(), 7031000.0);
    EXPECT_EQ(Pass(2), -1);
    RigBandChosen(4, 0);  // phone: the phone segment
    Poll();
    EXPECT_EQ(Radio->Sets().back(), 21300000.0);
}

TEST_F(RigFollow, TheSlotShowsTheFrequencyOrThatTheRadioIsGone) {
    Radio->Tune(14025300);
    Poll();
    Pass(3);
    EXPECT_EQ(test::ScreenText(3, 66, 77), " 14025.3 kHz");
    Radio->SetAnswering(false);
    Poll();
    Poll();
    Pass(3);
    EXPECT_EQ(test::ScreenBytes(3, 66, 77), Sjis("  リグなし  "));
    EXPECT_EQ(test::AttrText(3, 66, 66), "0C");
    Texts().Lang = Language::English;
    EXPECT_EQ(RigSlotText(RigLink().Poller->Read()), "  no radio  ");
    ResetTexts();
    EXPECT_EQ(RigSlotText(RigReading{true, true, 1830000.0, 0}), "  1830.0 kHz");
}

// What a QSO logged now was made on: the reading, when it is on the QSO's band and taken
// after the operator's last band change.
TEST_F(RigFollow, AQsoGetsTheReadingOnlyOnItsOwnBand) {
    Radio->Tune(14025300.4);
    Poll();
    EXPECT_EQ(RigFrequencyOnBand(3), 14025300u);
    EXPECT_EQ(RigFrequencyOnBand(2), 0u);
    EXPECT_EQ(RigFrequencyOnBand(-1), 0u);
    Radio->Tune(10110000);  // 30 m
    Poll();
    EXPECT_EQ(RigFrequencyOnBand(3), 0u);
    Radio->Tune(std::nan(""));
    Poll();
    EXPECT_EQ(RigFrequencyOnBand(3), 0u);
    // A band key: until the radio has gone there, its reading is of the old band.
    Radio->Tune(7031000);
    Poll();
    RigBandChosen(4, 1);
    EXPECT_EQ(RigFrequencyOnBand(2), 0u);
    EXPECT_EQ(RigFrequencyOnBand(4), 0u);
    Poll();
    EXPECT_EQ(RigFrequencyOnBand(4), 21025000u);
    Radio->SetAnswering(false);
    Poll();
    Poll();
    EXPECT_EQ(RigFrequencyOnBand(4), 0u);
    ResetRigLink();
    EXPECT_EQ(RigFrequencyOnBand(4), 0u);  // no radio
}

// Ctrl+S on the entry line: the spot's frequency box starts with the radio's frequency in
// kHz; without a reading it starts empty, as without a radio.
TEST_F(RigFollow, CtrlSStartsTheSpotWithTheRadiosFrequency) {
    QsoRecord record{};
    record.Clear();
    std::string box;
    auto openBox = [&] {
        box.clear();
        Platform.Keys.OnEmpty = [&] {
            box = test::ScreenText(10, 10, 19);
            Platform.Keys.OnEmpty = nullptr;
            Platform.Keys.Push(Key::Esc);
        };
        HandleFieldKey(record, EntryField::Call, Key::Ctrl('S'));
    };
    Radio->Tune(14025300);
    Poll();
    openBox();
    EXPECT_EQ(box, "14025.3   ");
    EXPECT_EQ(RigFrequencyKhz(), "14025.3");
    Radio->SetAnswering(false);
    Poll();
    Poll();
    openBox();
    EXPECT_EQ(box, "          ");
}

// The thread itself: started from the settings, it polls, carries out a band key at once
// rather than at the next poll, and stops.
TEST(RigThread, PollsCarriesOutRequestsAndStops) {
    test::TestPlatform platform;
    ResetRigLink();
    ResetSettings();
    auto radio = std::make_shared<FakeRigState>();
    radio->Tune(7025000);
    UseFakeRig(radio);
    Settings().RigModel = 1;
    StartRigLink();
    ASSERT_TRUE(RigLink().Configured);
    auto waitFor = [](auto done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    EXPECT_TRUE(waitFor([] { return RigFollowPass(1, false, false) == 2; }));
    RigBandChosen(5, 1);
    EXPECT_TRUE(waitFor([&] { return !radio->Sets().empty(); }));
    EXPECT_EQ(radio->Sets().front(), 28025000.0);
    StopRigLink();
    EXPECT_FALSE(RigLink().Configured);
    Registry().Rig = nullptr;
    ResetRigLink();
}

TEST(RigConfig, TheRigLine) {
    struct Case {
        const char* Line;
        int Model;
        const char* Path;
        int Speed;
    } cases[] = {
        {"RIG 2 localhost:4532", 2, "localhost:4532", 0},
        {"RIG 3073 /dev/ttyUSB0 19200", 3073, "/dev/ttyUSB0", 19200},
        {"rig\t1", 1, "", 0},
        {"RIG 2 localhost:4532 ; shared radio", 2, "localhost:4532", 0},
        {"RIG 0 /dev/ttyUSB0", 0, "", 0},
        {"RIG x /dev/ttyUSB0", 0, "", 0},
        {"RIG 3073 /dev/ttyUSB0 fast", 0, "", 0},
        {"RIG 3073 /dev/ttyUSB0 19200 extra", 0, "", 0},
        {"RIG", 0, "", 0},
    };
    for (const auto& c : cases) {
        ResetSettings();
        ApplyConfigLine(c.Line);
        EXPECT_EQ(Settings().RigModel, c.Model) << c.Line;
        EXPECT_EQ(Settings().RigPath, c.Path) << c.Line;
        EXPECT_EQ(Settings().RigSpeed, c.Speed) << c.Line;
    }
}

}  // namespace
}  // namespace dak
