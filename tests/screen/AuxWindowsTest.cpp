// The help pages, memory left, text page, time entry and scratch sheet, driven by keys and
// read back from the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "screen/AuxWindows.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ScreenBytes;
using test::ScreenText;

class AuxWindows : public ::testing::Test {
  protected:
    // Gives keys one at a time, each once the screen before it is drawn; calls look (if
    // given) at every wait, then Esc ends the window.
    void Script(std::vector<KeyCode> keys, std::function<void()> look = nullptr) {
        auto index = std::make_shared<size_t>(0);
        platform_.Keys.OnEmpty = [this, keys, look, index] {
            if (look) look();
            platform_.Keys.Push(*index < keys.size() ? keys[*index] : Key::Esc);
            if ((*index)++ == keys.size()) platform_.Keys.OnEmpty = nullptr;
        };
    }
    void Type(const std::string& text, KeyCode last = Key::Enter) {
        platform_.Keys.Type(text);
        platform_.Keys.Push(last);
    }
    test::TestPlatform platform_;
};

// --- help -----------------------------------------------------------------------------------

TEST_F(AuxWindows, HelpPagesWrapBothWaysAndReopenOnTheLastPage) {
    for (int r = 1; r <= 25; ++r) WriteAt(1, r, 0x1E, std::string(80, 'x'));
    auto before = Video().Bytes;
    std::vector<std::string> pages, firstLines;
    Script({Key::PageDown, Key::PageDown, Key::PageDown, Key::PageUp, 0x4900, Key::Enter}, [&] {
        pages.push_back(ScreenText(2, 77, 77));
        firstLines.push_back(ScreenBytes(3, 35, 79));
    });
    HelpPages(false);
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3", "1", "3", "2", "2"}));
    for (size_t k = 0; k < pages.size(); ++k) {
        const std::string& line = HelpPageLines(pages[k][0] - '0')[0];
        EXPECT_EQ(firstLines[k], line + std::string(45 - line.size(), ' ')) << k;
    }
    EXPECT_EQ(Video().Bytes, before);
    EXPECT_EQ(Dialogs().HelpPage, 2);

    std::string frame;
    Script({}, [&] { frame = ScreenText(2, 33, 80) + "|" + ScreenText(24, 33, 80); });
    HelpPages(false);
    EXPECT_EQ(frame,
              "+--Help--------------------------------Page-2--+|"
              "+--------------------------PageUp,PageDown,ESC-+");
}

TEST_F(AuxWindows, HelpTextFitsItsWindowAndNamesTheKeysAsBound) {
    std::string all;
    for (int page = 1; page <= 3; ++page) {
        for (const std::string& line : HelpPageLines(page)) {
            EXPECT_LE(line.size(), 45u) << Cp932ToUtf8(line);
            all += Cp932ToUtf8(line) + "\n";
        }
    }
    // Ctrl+P moves the time later, Ctrl+O earlier, as the keys do.
    EXPECT_NE(all.find("Ctrl P   : 時間を１分進める"), std::string::npos);
    EXPECT_NE(all.find("Ctrl O   : 時間を１分遅らせる"), std::string::npos);
    EXPECT_NE(all.find("Alt M   : States/Prov map 2"), std::string::npos);
    EXPECT_NE(all.find("F11, F12"), std::string::npos);
    // Functions this logger does not have are not offered.
    EXPECT_EQ(all.find("Ctrl F3"), std::string::npos);
    EXPECT_EQ(all.find("Alt O"), std::string::npos);
    EXPECT_EQ(all.find("NFER"), std::string::npos);
}

// --- memory left ----------------------------------------------------------------------------

TEST_F(AuxWindows, MemoryLeftCountsQsosOf64Bytes) {
    std::string row;
    uint8_t figure = 0;
    Script({}, [&] {
        row = ScreenText(7, 21, 65);
        figure = Video().Attr(47, 7);
    });
    ShowMemoryLeft(5000);
    EXPECT_EQ(row, " 5000 bytes available for 78 more QSOs       ");
    EXPECT_EQ(figure & 0x0F, 14);
    EXPECT_EQ(PopupDepth(), 0);

    // Today's figures keep the sentence on one line: the window grows to the right.
    std::vector<std::string> rows;
    Script({}, [&] { rows = {ScreenText(5, 20, 80), ScreenText(7, 20, 80)}; });
    ShowMemoryLeft(17179869184ull);
    EXPECT_EQ(rows[1], "| 17179869184 bytes available for 268435456 more QSOs |      ");
    EXPECT_EQ(rows[0], "+---------------------Memory Left---------------------+      ");
}

// --- text page ------------------------------------------------------------------------------

TEST_F(AuxWindows, TextPageFillsTheScreenAndGivesItBack) {
    test::TempDir dir;
    test::WriteFile("NOTES.SUB", "First line\r\n\tTabbed\n" + std::string(90, 'L') + "\n");
    for (int r = 1; r <= 25; ++r) WriteAt(1, r, 0x1E, std::string(80, 'x'));
    auto before = Video().Bytes;
    std::vector<std::string> rows;
    uint8_t attribute = 0;
    Script({}, [&] {
        rows = {ScreenText(1), ScreenText(2), ScreenText(3), ScreenText(4), ScreenText(25)};
        attribute = Video().Attr(1, 1);
    });
    ShowTextPage("NOTES.SUB");
    EXPECT_EQ(rows[0], "First line" + std::string(70, ' '));
    EXPECT_EQ(rows[1], "        Tabbed" + std::string(66, ' '));
    EXPECT_EQ(rows[2], std::string(80, 'L'));  // cut at the row's end
    EXPECT_EQ(rows[3], std::string(80, ' '));  // past the end of the file
    EXPECT_EQ(rows[4], std::string(80, ' '));
    EXPECT_EQ(attribute, 15);
    EXPECT_EQ(Video().Bytes, before);

    // No such file: the screen stays as it is while the key is awaited.
    bool unchanged = false;
    Script({}, [&] { unchanged = Video().Bytes == before; });
    ShowTextPage("MISSING.SUB");
    EXPECT_TRUE(unchanged);
}

// --- time entry -----------------------------------------------------------------------------

TEST_F(AuxWindows, EnterTimeOffersFourDigitsAndTakesOnlyAClockTime) {
    struct Case {
        const char* Name;
        int Before;
        std::vector<KeyCode> Keys;
        int After;
    };
    const KeyCode Del = Key::Delete;
    const std::vector<Case> cases = {
        {"hour 23 minute 59", 905, {'2', '3', '5', '9', Key::Enter}, 2359},
        {"minute 60", 905, {'2', '3', '6', '0', Key::Enter}, 905},
        {"hour 24", 905, {'2', '4', '0', '0', Key::Enter}, 905},
        {"midnight", 1200, {'0', '0', '0', '0', Key::Enter}, 0},
        {"Esc", 905, {'1', '2', Key::Esc}, 905},
        {"offered as it was", 905, {Key::Enter}, 905},
        // Delete on the last digit leaves a blank: the digits before it count, as if typed.
        {"last digit deleted", 1205, {Key::Right, Key::Right, Key::Right, Del, Key::Enter}, 120},
        {"emptied", 905, {Del, Del, Del, Del, Key::Enter}, 905},
    };
    for (const Case& c : cases) {
        QsoRecord q;
        q.Clear();
        q.TimeHhmm = static_cast<int16_t>(c.Before);
        for (KeyCode k : c.Keys)
            platform_.Keys.Push(k < 0x100 ? KeyCodeForChar(static_cast<char>(k)) : k);
        EnterTime(q, 21);
        EXPECT_EQ(q.TimeHhmm, c.After) << c.Name;
        EXPECT_EQ(PopupDepth(), 0) << c.Name;
    }

    std::string box;
    QsoRecord q;
    q.TimeHhmm = 905;
    Script({}, [&] { box = test::ScreenRect(1, 22, 7, 24); });
    EnterTime(q, 21);
    EXPECT_EQ(box, "+Time-+\n|0905 |\n+-----+");
}

// --- scratch sheet --------------------------------------------------------------------------

TEST_F(AuxWindows, FormatScratchLineSplitsFrequencyCallAndExchange) {
    struct Case {
        const char* Text;
        const char* Freq;
        const char* Call;
        const char* Exch;
    };
    const Case cases[] = {
        {"14025 K1ABC MA", "14025", "K1ABC", "MA"},
        {"14025,K1ABC,MA", "14025", "K1ABC", "MA"},
        {"14025  , K1ABC ,, MA", "14025", "K1ABC", "MA"},
        {" K1ABC MA", "", "K1ABC", "MA"},  // a leading blank leaves the frequency empty
        {",K1ABC MA", "", "K1ABC", "MA"},
        {"14025.55 VE3ABCDEFGHIJK ONTARIOXYZ extra", "14025.5", "VE3ABCDEFGHI", "ONTARIOXY"},
        {"", "", "", ""},
        {"7001", "7001", "", ""},
    };
    for (const Case& c : cases) {
        std::string expected = " " + std::string(c.Freq) + std::string(7 - strlen(c.Freq), ' ') +
                               c.Call + std::string(12 - strlen(c.Call), ' ') + c.Exch +
                               std::string(9 - strlen(c.Exch), ' ');
        EXPECT_EQ(FormatScratchLine(c.Text), expected) << '"' << c.Text << '"';
    }
}

TEST_F(AuxWindows, TheEleventhNotePushesOutTheOldest) {
    QsoRecord q;
    q.Clear();
    for (int k = 1; k <= 11; ++k) {
        platform_.Keys.Push(Key::Enter);  // "New data"
        Type(std::to_string(14000 + k) + " K" + std::to_string(k) + "AA MA");
        ScratchSheet(q);
    }
    const auto& lines = Dialogs().ScratchLines;
    EXPECT_EQ(lines[0], "          New  data          ");
    EXPECT_EQ(lines[1], FormatScratchLine("14002 K2AA MA"));
    EXPECT_EQ(lines[10], FormatScratchLine("14011 K11AA MA"));

    // The sheet shows all eleven lines; Up from the first line reaches the newest note.
    std::string sheet;
    uint8_t highlight = 0;
    platform_.Keys.Push(Key::Up);
    Script({}, [&] {
        sheet = test::ScreenRect(42, 3, 73, 15);
        highlight = Video().Attr(43, 14);
    });
    ScratchSheet(q);
    EXPECT_EQ(sheet.substr(0, 32), "+--------Scratch Sheet---------+");
    EXPECT_NE(sheet.find("| 14011  K11AA       MA        |\n+"), std::string::npos) << sheet;
    EXPECT_EQ(highlight, 0xF0);
    EXPECT_EQ(q.CallText(), "          ");  // Esc took nothing
}

TEST_F(AuxWindows, ChoosingANoteFillsCallAndExchangeOnly) {
    QsoRecord q;
    q.Clear();
    q.TimeHhmm = 1234;
    platform_.Keys.Push(Key::Enter);
    Type("21025 w9xyz/4 nc");
    ScratchSheet(q);
    platform_.Keys.Push(Key::Enter);
    Type("7005 VE3ABC PEI");
    ScratchSheet(q);
    platform_.Keys.Push(Key::Enter);
    Type("14025,K1ABC,MA");  // commas separate as blanks do, typed as the operator types them
    ScratchSheet(q);
    ASSERT_EQ(Dialogs().ScratchLines[3], FormatScratchLine("14025 K1ABC MA"));
    platform_.Keys.Push(Key::Enter);
    Type("   ", Key::Enter);  // nothing but blanks is no note
    ScratchSheet(q);
    ASSERT_TRUE(Dialogs().ScratchLines[4].empty());

    // The keypad's arrows do not move the highlight; the cursor block's do.
    platform_.Keys.Push({Key::KeypadDown, Key::Down, Key::Enter});
    ScratchSheet(q);
    EXPECT_EQ(q.CallText(), "W9XYZ/4   ");
    EXPECT_EQ(q.ExchangeText(), "NC  ");
    EXPECT_EQ(q.TimeHhmm, 1234);
    platform_.Keys.Push({Key::Up, Key::Enter});  // from line 1 up to the last note
    ScratchSheet(q);
    EXPECT_EQ(q.CallText(), "K1ABC     ");
    EXPECT_EQ(q.ExchangeText(), "MA  ");
    EXPECT_EQ(PopupDepth(), 0);
}

}  // namespace
}  // namespace dak
