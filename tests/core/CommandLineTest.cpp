#include "core/CommandLine.h"
#include "core/CoreFixture.h"
#include "screen/QsoClock.h"
#include "screen/Screen.h"

namespace dak {
namespace {

using test::CoreTest;

TEST_F(CoreTest, ArgumentsAreUpperCasedAndTheLastNameWins) {
    ApplyCommandLine({"/cw", "/s5", "first", "test"});
    EXPECT_EQ(dak::Run().ContestMode, 1);
    EXPECT_EQ(LogFiles().FlushEvery, 5);
    EXPECT_EQ(LogFiles().LogName, "TEST");
    ApplyCommandLine({"-", "/"});
    EXPECT_EQ(dak::Run().ContestMode, 0);  // every value back to its initial value first
    EXPECT_EQ(LogFiles().FlushEvery, 1);
}

TEST_F(CoreTest, BaudOptions) {
    const std::pair<const char*, int> cases[] = {{"/RS96", 7}, {"/RS3", 2}, {"/RS30", 2}, {"/RS6", 3},
                                                 {"/RS12", 4}, {"/RS24", 5}, {"/RS48", 6}};
    for (auto [arg, code] : cases) {
        Settings().BaudCode = 0;
        ApplyCommandLine({"/RS96", arg});
        EXPECT_EQ(Settings().BaudCode, code) << arg;
    }
    ApplyCommandLine({"/RS96", "/RS15"});
    EXPECT_EQ(Settings().BaudCode, 7);
    Settings().BaudFromConfig = true;
    Settings().BaudCode = 6;
    ApplyCommandLine({});
    EXPECT_EQ(Settings().BaudCode, 6);  // a BAUD line survives without /RS
}

TEST_F(CoreTest, ColourBeepLoopAndFileOptions) {
    ApplyCommandLine({"/C9"});
    EXPECT_EQ(Screen().FrameColour, 4);
    ApplyCommandLine({"/C1"});
    EXPECT_EQ(Screen().FrameColour, 1);
    ApplyCommandLine({"/CL", "/B-", "/L25", "/R", "/SBPAGE", "/SCcalls.txt"});
    EXPECT_TRUE(dak::Run().LocalClockShown);
    EXPECT_FALSE(dak::Run().DupeBeep);
    EXPECT_DOUBLE_EQ(Settings().CwLoopSeconds, 2.5);
    EXPECT_TRUE(dak::Run().KeyboardHighlight);
    EXPECT_EQ(Settings().SubFileName, "PAGE.SUB");
    EXPECT_EQ(Settings().SpcFileName, "CALLS.TXT");
    ApplyCommandLine({"/B1", "/L2X"});
    EXPECT_TRUE(dak::Run().DupeBeep);
    EXPECT_DOUBLE_EQ(Settings().CwLoopSeconds, 0.0);
    ApplyCommandLine({"/" + std::string(300, 'S') + "X", std::string(1000, 'Q')});
    EXPECT_EQ(LogFiles().LogName.size(), 1000u);
}

TEST_F(CoreTest, ManualClockOption) {
    Platform.Time.Local = {2024, 6, 10, 12, 0, 0};
    ApplyCommandLine({"/PC0229"});
    EXPECT_TRUE(QsoClock().ManualClock);
    EXPECT_EQ(QsoClock().ManualTime, 0);
    EXPECT_EQ(QsoClock().ManualMonth, 2);
    EXPECT_EQ(QsoClock().ManualDay, 29);
    ApplyCommandLine({"/PC1340"});
    EXPECT_EQ(QsoClock().ManualMonth, 6);
    EXPECT_EQ(QsoClock().ManualDay, 10);
    ApplyCommandLine({});
    EXPECT_FALSE(QsoClock().ManualClock);
}

}  // namespace
}  // namespace dak
