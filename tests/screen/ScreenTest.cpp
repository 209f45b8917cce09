#include <gtest/gtest.h>

#include "platform/Idle.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ScreenText;

TEST(Screen, EmptyWriteAtRequestsNoRefresh) {
    test::TestPlatform p;
    // Clears the marks first, so that a dirty cell found later can only come from WriteAt.
    Video().ClearDirty();
    WriteAt(5, 5, 14, "");
    EXPECT_FALSE(Video().AnyDirty);
    WriteAt(5, 5, 14, "AB");
    EXPECT_TRUE(Video().Dirty[VideoBuffer::CellIndex(6, 5)]);
    EXPECT_FALSE(Video().Dirty[VideoBuffer::CellIndex(7, 5)]);
    EXPECT_EQ(Video().Attr(5, 5), 14);
}

// A and B fill columns 79 and 80 and C wraps to the next row. From the last cell of the screen
// there is nowhere to go on to, so the rest is dropped without scrolling.
TEST(Screen, WriteAtContinuesOnTheNextRowAndStopsAtTheLastCell) {
    test::TestPlatform p;
    WriteAt(79, 1, 15, "ABC");
    EXPECT_EQ(ScreenText(1, 79, 80), "AB");
    EXPECT_EQ(ScreenText(2, 1, 1), "C");
    WriteAt(80, 25, 15, "XYZ");  // only X fits
    EXPECT_EQ(ScreenText(25, 80, 80), "X");
}

// The inner block ends the life of the first platform before the second is built with another code
// page.
TEST(Screen, FramesFollowTheCodePage) {
    {
        test::TestPlatform p(932);
        EXPECT_EQ(Screen().ActiveFrame, (FrameChars{1, 6, 2, 5, 5, 3, 6, 4}));
    }
    test::TestPlatform p(437);
    EXPECT_EQ(Screen().InactiveFrame, (FrameChars{0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC}));
}

TEST(Screen, FrameTitleIsCutAndCentred) {
    test::TestPlatform p;
    SetTextWindow(1, 1, 40, 10);
    DrawFrame(std::string(70, 'T'), Screen().ActiveFrame, 14, 4);
    // A window of 40 columns has 38 between its corners, so the title fills the top edge and the
    // corners survive.
    EXPECT_EQ(ScreenText(1, 1, 40), "+" + std::string(38, 'T') + "+");
    // DrawFrame shrinks the text window to the inside of the frame, so the full window must be set
    // again before drawing another.
    SetTextWindow(1, 1, 40, 10);
    DrawFrame("ABCD", Screen().ActiveFrame, 14, 4);
    // Of the 40 columns the title takes 4, leaving 18 on either side, so it starts in column 19.
    // Column 18 still has the frame's attribute.
    EXPECT_EQ(ScreenText(1, 19, 22), "ABCD");
    EXPECT_EQ(Video().Attr(19, 1), 14);
    EXPECT_EQ(Video().Attr(18, 1), 4);
    // The text window is now the inside, and clearing it leaves the frame.
    WriteAt(5, 5, 15, "X");
    SetTextAttribute(0x1F);
    ClearTextWindow();
    EXPECT_EQ(ScreenText(10, 1, 40), "+" + std::string(38, '-') + "+");
    EXPECT_EQ(ScreenText(5, 1, 3), "|  ");
    EXPECT_EQ(Video().Attr(2, 2), 0x1F);
    EXPECT_EQ(Video().Attr(1, 2), 4);
}

// The rows differ in both letter and attribute, so a cell restored to the wrong row or with only
// half its content is noticed.
TEST(Screen, SavedWindowAreaRestoresEveryCell) {
    test::TestPlatform p;
    for (int r = 1; r <= 25; ++r)
        WriteAt(1, r, static_cast<uint8_t>(r), std::string(80, static_cast<char>('A' + r % 26)));
    auto before = Video().Bytes;
    SetTextWindow(10, 5, 30, 12);
    std::vector<uint8_t> saved;
    SaveWindowArea(saved);
    EXPECT_EQ(saved.size(), WindowAreaSize());
    SetTextAttribute(0x70);
    ClearTextWindow();
    // The window must still be the one that was saved, since the area is put back through the
    // current window.
    RestoreWindowArea(saved);
    EXPECT_EQ(Video().Bytes, before);
}

// The window is 5 by 2, so F wraps to the second row and the later line feed has no row left and
// scrolls.
TEST(Screen, TextWindowWrapsScrollsAndObeysControlBytes) {
    test::TestPlatform p;
    SetTextWindow(1, 1, 5, 2);
    WriteText("ABCDEFG");
    EXPECT_EQ(ScreenText(1, 1, 5), "ABCDE");
    EXPECT_EQ(ScreenText(2, 1, 5), "FG   ");
    WriteText("\r\nXY");  // the line feed on the bottom row scrolls
    EXPECT_EQ(ScreenText(1, 1, 5), "FG   ");
    EXPECT_EQ(ScreenText(2, 1, 5), "XY   ");
    // Backspace moves without erasing: from column 3 two of them reach column 1, where Z replaces
    // X and Y stays. The bell draws nothing and is only counted.
    WriteText("\b\bZ\a");
    EXPECT_EQ(ScreenText(2, 1, 5), "ZY   ");
    EXPECT_EQ(Video().PendingBells, 1);
}

// Only column 5 is left after ABCD, too little for a double-byte character. It stays blank and the
// pair moves whole to the next row.
TEST(Screen, ShiftJisPairsStayOnOneRow) {
    test::TestPlatform p;
    SetTextWindow(1, 1, 5, 3);
    std::string kana = Sjis("ログ");  // two double-byte characters
    WriteText("ABCD" + kana);
    EXPECT_EQ(ScreenText(1, 1, 5), "ABCD ");
    EXPECT_EQ(test::ScreenBytes(2, 1, 4), kana);
}

TEST(Screen, WindowLinesInsertAndDelete) {
    test::TestPlatform p;
    SetTextWindow(1, 1, 3, 3);
    WriteText("AAABBBCC");  // a character in the last cell would scroll the window
    WriteAt(3, 3, DefaultAttribute, "C");
    MoveCursor(1, 2);
    // Deleting row 2 pulls CCC up and blanks the bottom row. The insert at row 1 then pushes the
    // rows down, and that blank row drops off the end.
    DeleteWindowLine();
    EXPECT_EQ(test::ScreenRect(1, 1, 3, 3), "AAA\nCCC\n   ");
    MoveCursor(1, 1);
    InsertWindowLine();
    EXPECT_EQ(test::ScreenRect(1, 1, 3, 3), "   \nAAA\nCCC");
}

// The second window has its left edge right of its right edge and the third reaches past column
// 80. Both are refused, so the first remains: 10 to 20 inclusive is 11 each way.
TEST(Screen, InvalidTextWindowIsIgnored) {
    test::TestPlatform p;
    SetTextWindow(10, 10, 20, 20);
    SetTextWindow(30, 5, 20, 6);
    SetTextWindow(1, 1, 81, 5);
    EXPECT_EQ(WindowWidth(), 11);
    EXPECT_EQ(WindowHeight(), 11);
}

TEST(Screen, AttributeHelpers) {
    test::TestPlatform p;
    SetTextAttribute(0x1F);
    // 20 is 16 + 4: the 16 turns into the blink bit 0x80 and 4 is the colour. With background 1
    // kept from 0x1F that makes 0x80 + 0x10 + 4 = 0x94.
    SetForeground(20);  // 16..31 blink
    EXPECT_EQ(TextAttribute(), 0x94);
    SetBackground(9);
    EXPECT_EQ(TextAttribute(), 0x94);
    SetTextAttribute(0x0F);
    MarkAttribute(false);
    EXPECT_EQ(TextAttribute(), 0x0F);
    // Marking works on the current attribute, so repeating it gives another result: 0x0F turns
    // into 0x80, and 0x80 into 0x00.
    MarkAttribute(true);
    EXPECT_EQ(TextAttribute(), 0x80);
    MarkAttribute(true);
    EXPECT_EQ(TextAttribute(), 0x00);
}

// The 800 ms pass on the fake clock only. The sum slept must be exact even though handlers run in
// between.
TEST(Screen, DelayKeepsIdleHandlersRunning) {
    test::TestPlatform p;
    int calls = 0;
    AddIdleHandler([&] {
        ++calls;
        return false;
    });
    Delay(800);
    EXPECT_EQ(p.Time.SleptMs, 800u);
    EXPECT_GT(calls, 0);
}

TEST(Screen, KeyWaitsBlockUntilTheNextTimedTask) {
    test::TestPlatform p;
    int idleRuns = 0;
    AddIdleHandler([&] { return ++idleRuns == 1; });  // work once, then nothing to do
    struct Case {
        const char* Name;
        KeyCode (*Wait)();
    } cases[] = {
        {"WaitKey", WaitKey},
        {"ReadKeyCode", ReadKeyCode},
        {"IdleWait",
         [] {
             IdleWait();
             return KeyCode{0x1C0D};
         }},
    };
    for (const auto& c : cases) {
        p.Time.Ms = 10000;
        for (uint64_t due : {uint64_t{0}, uint64_t{10250}}) {
            p.Keys.WaitLimits.clear();
            if (due) WakeForegroundBy(due);
            p.Keys.OnEmpty = [&] { p.Keys.Push(0x1C0D); };
            EXPECT_EQ(c.Wait(), 0x1C0D) << c.Name;
            ASSERT_FALSE(p.Keys.WaitLimits.empty()) << c.Name;
            // No limit of its own: only a timed task ends the wait early.
            EXPECT_EQ(p.Keys.WaitLimits.back(), due ? 250 : -1) << c.Name;
            if (due) {
                EXPECT_EQ(ForegroundWaitLimitMs(due), 0);
            }  // due now: dropped
        }
    }
    // A request already due ends the wait at once, and only once.
    WakeForegroundBy(9000);
    EXPECT_EQ(ForegroundWaitLimitMs(10000), 0);
    EXPECT_EQ(ForegroundWaitLimitMs(10000), -1);
    ResetIdleHandlers();
}

// What the idle handlers draw goes out at most once a frame, everything drawn meanwhile in
// one; what a key's work draws goes out at once; a frame put off ends the wait when due.
TEST(Screen, IdleWorkIsDrawnInFramesAndAKeysWorkAtOnce) {
    test::TestPlatform p;
    p.Time.Ms = 1000;
    PresentScreen();  // the blank screen: the first frame
    struct Step {
        uint64_t Ms;
        const char* Drawn;  // written on row 5 just before; nullptr: nothing
        bool Key;           // a key was read first
        bool Shown;         // a frame went out
        int WaitLimit;      // what a wait starting then may block for
    } steps[] = {
        {1000, "line 1", false, false, 20}, {1005, "line 2", false, false, 15},
        {1019, "line 3", false, false, 1},  {1020, nullptr, false, true, -1},
        {1021, "line 4", true, true, -1},   {1022, "line 5", false, false, 19},
        {1030, "key", true, true, -1},      {1030, nullptr, false, false, -1},
        {1300, "late", false, true, -1},
    };
    std::string shown;
    int presents = p.Screen.Presents;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Ms);
        p.Time.Ms = step.Ms;
        if (step.Key) {
            p.Keys.Push(0x1E61);
            WaitKey();
        }
        if (step.Drawn) WriteAt(1, 5, 15, std::string(step.Drawn) + "      ");
        PresentFrame();
        EXPECT_EQ(p.Screen.Presents - presents, step.Shown ? 1 : 0);
        if (p.Screen.Presents != presents) shown = ScreenText(5, 1, 6);
        presents = p.Screen.Presents;
        EXPECT_EQ(ForegroundWaitLimitMs(step.Ms), step.WaitLimit);
    }
    EXPECT_EQ(shown, "late  ");
    // A key that only moves the cursor is a frame too (Left in a field).
    p.Keys.Push(0x4BE0);
    WaitKey();
    MoveCursor(3, 3);
    PresentFrame();
    EXPECT_EQ(p.Screen.Presents - presents, 1);

    // The wait itself: a line drawn by the idle handler just after a frame is shown when
    // that frame's time is up, by a wait that had no limit of its own.
    p.Time.Ms = 2000;
    WriteAt(1, 5, 15, "frame ");
    PresentScreen();
    presents = p.Screen.Presents;
    bool drew = false;
    AddIdleHandler([&] {
        if (drew) return false;
        WriteAt(1, 5, 15, "spot  ");
        return drew = true;
    });
    p.Keys.WaitLimits.clear();
    p.Keys.OnEmpty = [&] {
        if (p.Screen.Presents != presents) p.Keys.Push(Key::Enter);
    };
    EXPECT_EQ(WaitKey(), Key::Enter);
    EXPECT_EQ(p.Keys.WaitLimits.front(), FrameMs);
    EXPECT_EQ(p.Screen.Presents - presents, 1);
    EXPECT_EQ(ScreenText(5, 1, 6), "spot  ");
    EXPECT_EQ(p.Time.Ms, 2000u + FrameMs);
    ResetIdleHandlers();
}

}  // namespace
}  // namespace dak
