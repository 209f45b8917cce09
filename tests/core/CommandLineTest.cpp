#include <sys/stat.h>
#include <unistd.h>

#include "core/CommandLine.h"
#include "core/CoreFixture.h"
#include "platform/Exit.h"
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
    ApplyCommandLine({"Logs/2027.cw/dx27", "/sbMy.Pages/dx"});  // the folders as typed
    EXPECT_EQ(LogFiles().LogName, "Logs/2027.cw/DX27");
    EXPECT_EQ(Settings().SubFileName, "My.Pages/DX.SUB");
    ApplyCommandLine({"-", "/"});
    EXPECT_EQ(dak::Run().ContestMode, 0);  // every value back to its initial value first
    EXPECT_EQ(LogFiles().FlushEvery, 1);
}

TEST_F(CoreTest, BaudOptions) {
    const std::pair<const char*, int> cases[] = {{"/RS96", 7}, {"/RS3", 2},  {"/RS30", 2},
                                                 {"/RS6", 3},  {"/RS12", 4}, {"/RS24", 5},
                                                 {"/RS48", 6}};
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
    // A colour of 9 is not taken and 4 results, while 1 is used as given.
    ApplyCommandLine({"/C9"});
    EXPECT_EQ(Screen().FrameColour, 4);
    ApplyCommandLine({"/C1"});
    EXPECT_EQ(Screen().FrameColour, 1);
    // The loop time is given in tenths of a second, so /L25 is 2.5 seconds. PAGE has no extension
    // and gets .SUB, while calls.txt keeps its own. File names are put into capitals too.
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
    // An overlong option must do no harm, and a long log name is kept whole at this stage; its
    // length is judged when the log is opened.
    ApplyCommandLine({"/" + std::string(300, 'S') + "X", std::string(1000, 'Q')});
    EXPECT_EQ(LogFiles().LogName.size(), 1000u);
}

TEST_F(CoreTest, AFileNameThatCannotBeUsedEndsTheStartWithOneClearLine) {
    // Names kept whole, with the extension added only to the file's own part.
    ApplyCommandLine({"/SB../pages/contest", "/SC" + std::string(150, 'c')});
    EXPECT_EQ(Settings().SubFileName, "../pages/CONTEST.SUB");
    EXPECT_EQ(Settings().SpcFileName, std::string(150, 'C') + ".SPC");
    const std::pair<std::string, std::string> refused[] = {
        {"/SB", "/SB \"\" cannot be used: the name is empty"},
        {"/SCcalls\x1b[2J", "/SC \"CALLS?[2J\" cannot be used: it holds a control character"},
        {"/SP" + std::string(201, 'x'), "a part of it is longer than 200 bytes"},
        // A name that fits, until its extension is added to it.
        {"/SP" + std::string(197, 'x'), "a part of it is longer than 200 bytes"},
        {"/SB" + std::string(1100, 'x'), "it is longer than 1024 bytes"},
        {"/SBpages/", "it names a folder, not a file"},
        {"-sc..", "-SC \"..\" cannot be used: it names a folder, not a file"},
    };
    for (const auto& [arg, reason] : refused) {
        SCOPED_TRACE(arg.substr(0, 20));
        try {
            ApplyCommandLine({"LOG", arg});
            ADD_FAILURE() << "accepted";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.Status, ExitBadFileName);
            EXPECT_EQ(e.Message.rfind("dak: the file name of ", 0), 0u) << e.Message;
            EXPECT_NE(e.Message.find(reason), std::string::npos) << e.Message;
            EXPECT_EQ(e.Message.find('\x1b'), std::string::npos);
            EXPECT_EQ(e.Message.find('\n'), std::string::npos);
            EXPECT_LT(e.Message.size(), 160u);
        }
    }
    // The log name is checked before any file is made.
    for (const std::string& name :
         std::vector<std::string>{"..", "LOGS/", std::string(300, 'Q'), "A\tB"}) {
        SCOPED_TRACE(name.substr(0, 20));
        ResetLogFiles();
        LogFiles().LogName = name;
        BindLogFile();
        try {
            OpenLog();
            ADD_FAILURE() << "opened";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.Status, ExitLogNotOpened);
            EXPECT_EQ(e.Message.rfind("dak: the log name \"", 0), 0u) << e.Message;
            EXPECT_NE(e.Message.find("cannot be used: "), std::string::npos) << e.Message;
        }
        EXPECT_TRUE(test::FilesHere().empty());
    }
    // A name one folder up is the log there, with its extension added.
    ResetLogFiles();
    ::mkdir("sub", 0755);
    ASSERT_EQ(::chdir("sub"), 0);
    LogFiles().LogName = "../UP";
    BindLogFile();
    EXPECT_EQ(LogFiles().LogFileName, "../UP.bin");
    OpenLog();
    InitMemoFile();
    EXPECT_TRUE(FileExists("../UP.bin"));
    EXPECT_TRUE(FileExists("../UP.mem"));
    ResetLogFiles();
    ASSERT_EQ(::chdir(".."), 0);
}

TEST_F(CoreTest, ManualClockOption) {
    Platform.Time.Local = {2024, 6, 10, 12, 0, 0};
    // The digits are month and day, so 0229 is 29 February. The manual time starts at 0 and not at
    // the 12:00 of the platform's clock.
    ApplyCommandLine({"/PC0229"});
    EXPECT_TRUE(QsoClock().ManualClock);
    EXPECT_EQ(QsoClock().ManualTime, 0);
    EXPECT_EQ(QsoClock().ManualMonth, 2);
    EXPECT_EQ(QsoClock().ManualDay, 29);
    // There is no month 13 and no day 40, so the date falls back to the local one set above, 10
    // June.
    ApplyCommandLine({"/PC1340"});
    EXPECT_EQ(QsoClock().ManualMonth, 6);
    EXPECT_EQ(QsoClock().ManualDay, 10);
    ApplyCommandLine({});
    EXPECT_FALSE(QsoClock().ManualClock);
}

}  // namespace
}  // namespace dak
