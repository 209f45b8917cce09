// The keyer's state cells of the status row follow the keyer: shown while the state
// lasts, blank when it ends, and the waiting foreground is woken when the keyer changes one.
#include <atomic>

#include "KeyerFixture.h"
#include "cw/KeyboardMode.h"
#include "cw/Keyer.h"
#include "cw/KeyerDevices.h"
#include "cw/KeyerStatus.h"
#include "cw/Messages.h"
#include "cw/Paddle.h"
#include "formats/Settings.h"
#include "platform/Idle.h"
#include "support/ScreenText.h"

namespace dak::test {
namespace {

std::atomic<int> ForegroundWakes{0};

class KeyerStatusTest : public KeyerFixture {
  protected:
    KeyerStatusTest() {
        Settings().PortKind = PcPort::Com1;  // RTS is PTT
        Settings().PttEnabled = true;
        SetPttDelay(50);
        SetPttHold(100);  // 116 ticks
        AttachLines();
        ForgetKeyerStatusShown();
        ForegroundWakes = 0;
        SetForegroundWaker([] { ++ForegroundWakes; });
    }
    ~KeyerStatusTest() override { SetForegroundWaker(nullptr); }
    std::string Cells(bool paddleInput = false) {
        ShowKeyerStatus(paddleInput);
        return ScreenText(KeyerStatusRow, KeyerStatusColumn,
                          KeyerStatusColumn + KeyerStatusWidth - 1);
    }
    void TickUntil(uint8_t rts) {
        for (int i = 0; i < 100000 && (Lines->Keying & 0x02) != rts; ++i) Tick(1);
    }
};

TEST_F(KeyerStatusTest, TheCqLoopAndPttAreShownWhileTheyLast) {
    EXPECT_EQ(Cells(), "           ");
    Settings().Messages[0][1] = "CQ";
    Settings().RepeatMax = 2;
    Settings().CwLoopSeconds = 0.1;
    StartCqLoop(Record(""), false);
    EXPECT_EQ(Cells(), " CQ        ");
    TickUntil(0x02);
    EXPECT_EQ(Cells(), " CQ PTT    ");
    EXPECT_EQ(AttrText(3, 52, 54), "0C 0C 0C");
    TickUntil(0x00);  // the text's own PTT off, in the loop's pause
    EXPECT_EQ(Cells(), " CQ        ");
    int wakes = ForegroundWakes;
    RunUntilIdle();
    EXPECT_GT(ForegroundWakes, wakes);
    EXPECT_EQ(Cells(), "           ");

    // A text that is no loop shows PTT only, until it drops at the text's end.
    SendText("(EE");
    TickUntil(0x02);
    EXPECT_EQ(Cells(), "    PTT    ");
    wakes = ForegroundWakes;
    TickUntil(0x00);
    EXPECT_GT(ForegroundWakes, wakes) << "the drop wakes the foreground";
    EXPECT_EQ(Cells(), "           ");

    // The operator's PTT key, on and off.
    TogglePtt();
    EXPECT_EQ(Cells(), "    PTT    ");
    TogglePtt();
    EXPECT_EQ(Cells(), "           ");
}

TEST_F(KeyerStatusTest, ABreakInEndsTheLoopsCell) {
    UsePaddleLines(PaddleWiring::Printer);
    Settings().Messages[0][1] = "CQ TEST";
    StartCqLoop(Record(""), false);
    Tick(300);
    EXPECT_EQ(Cells(true).substr(0, 3), " CQ");
    Lines->Status = 0xDF;  // contact A
    PaddlePoll();
    Lines->Status = 0xFF;
    EXPECT_EQ(Cells(true), "    PTT PD ");
}

TEST_F(KeyerStatusTest, PaddleInputAndReversedPaddles) {
    EXPECT_EQ(Cells(true), "        PD ");
    SwapPaddles();
    EXPECT_EQ(Cells(true), "        PDR");
    EXPECT_EQ(Cells(false), "          R");
    SwapPaddles();
    EXPECT_EQ(Cells(false), "           ");
}

}  // namespace
}  // namespace dak::test
