/*
 * Drives two callsign lookups against a small list of calls and compares the text screen with
 * drawings of what should stand there. One lookup is a paged popup that waits for keys; the other
 * is a window that stays open and refills as the callsign field changes. Keys come from a callback
 * that runs when the program waits for one, so the screen can be captured in the middle of a
 * blocking call. The list and the window state outlive a test, so the fixture resets both before
 * and after.
 */
#include "core/CoreFixture.h"
#include "core/LogLine.h"
#include "core/SpcList.h"
#include "core/SuperCheck.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"

namespace dak {
namespace {

using test::MakeQso;
using test::ScreenRect;

class SuperCheckTest : public test::CoreTest {
  protected:
    QsoRecord Entered;

    SuperCheckTest() {
        ResetSpcList();
        ResetSuperChecks();
        Entered.Clear();
        Entered.Band = 1;
        SetTextWindow(2, 3, 31, 23);
    }
    ~SuperCheckTest() override {
        ResetSpcList();
        ResetSuperChecks();
    }
    // Replaces the whole list. The lookups show their matches in the order the lines are given
    // here, so that order decides the expected screens.
    static void List(const std::vector<std::string>& lines) {
        ResetSpcList();
        for (const auto& l : lines) AddSpcLine(l);
        FinishSpcList();
    }
    // Runs the callsign field on the keys, one key a wait; keeps the window's rectangle as
    // it stood at each wait, and ends the field with Space.
    std::vector<std::string> TypeLive(const std::vector<KeyCode>& keys) {
        std::vector<std::string> shots;
        // With two keys the callback runs three times: it pushes the first; takes shot 0 and
        // pushes the second; takes shot 1 and pushes Space. So shots[i] is the screen after
        // keys[i].
        size_t next = 0;
        Platform.Keys.OnEmpty = [&] {
            if (next > 0) shots.push_back(ScreenRect(3, 3, 26, 20));
            Platform.Keys.Push(next < keys.size() ? keys[next] : Key::Space);
            ++next;
        };
        CallField(Entered);
        // The callback refers to locals of this function, so it must be removed before they go out
        // of scope.
        Platform.Keys.OnEmpty = nullptr;
        return shots;
    }
};

// Draws the expected window, 24 columns by 18 rows, to match ScreenRect(3, 3, 26, 20). Rows not
// given are blank, and rows past the 16th are dropped.
std::string Inside(const std::vector<std::string>& rows) {
    std::string s = "+-----SuperCheck2------+\n";
    for (size_t i = 0; i < 16; ++i) {
        std::string r = i < rows.size() ? rows[i] : "";
        // A row may hold at most 21 characters: with more, the unsigned subtraction wraps to a
        // huge count and the string constructor throws.
        s += "| " + r + std::string(21 - r.size(), ' ') + "|\n";
    }
    return s + "+--------Alt-E-to-close+";
}

// One page holds 36 entries, three columns of 12 fifteen apart; the 37th opens page two.
TEST_F(SuperCheckTest, PopupPagesThreeColumnsOfTwelve) {
    std::vector<std::string> lines{"; K1 never listed"};
    // Entry i gets letter i % 26 and its own number, so 36 gives K1K36. The number keeps entries
    // distinct once the letters start again.
    for (int i = 0; i < 40; ++i)
        lines.push_back("K1" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i));
    // Contains K1 but must be absent from page two, which ends at K1N39.
    lines.push_back("ABCDEFGHIJK1");  // K1 at position 11
    List(lines);
    Entered.SetCall("K1");
    std::vector<std::string> shots;
    std::string promptColour;
    Platform.Keys.OnEmpty = [&] {
        shots.push_back(ScreenRect(31, 11, 78, 25));
        // Read at the first wait, while the prompt is still up. The 24 cells from column 33 are
        // the length of "Hit any key, ESC to quit".
        if (shots.size() == 1) promptColour = test::AttrText(24, 33, 56);
        Platform.Keys.Push(Key::Space);
    };
    std::string before = ScreenRect(31, 11, 78, 25);
    HandleFieldKey(Entered, EntryField::Call, 0x0D5E);
    Platform.Keys.OnEmpty = nullptr;
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0],
              "+-------------Super Check Partial--------------+\n"
              "| K1A0           K1M12          K1Y24          |\n"
              "| K1B1           K1N13          K1Z25          |\n"
              "| K1C2           K1O14          K1A26          |\n"
              "| K1D3           K1P15          K1B27          |\n"
              "| K1E4           K1Q16          K1C28          |\n"
              "| K1F5           K1R17          K1D29          |\n"
              "| K1G6           K1S18          K1E30          |\n"
              "| K1H7           K1T19          K1F31          |\n"
              "| K1I8           K1U20          K1G32          |\n"
              "| K1J9           K1V21          K1H33          |\n"
              "| K1K10          K1W22          K1I34          |\n"
              "| K1L11          K1X23          K1J35          |\n"
              "| Hit any key, ESC to quit                     |\n"
              "+----------------------------------------------+");
    std::string green = "02";
    for (int k = 1; k < 24; ++k) green += " 02";
    EXPECT_EQ(promptColour, green);  // the page prompt in colour 2
    // A captured row is 48 characters and a newline, so 49 * 6 - 1 takes six rows without the last
    // newline. 49 * 13 below starts the fourteenth row, the prompt.
    std::string page2 = shots[1].substr(0, 49 * 6 - 1);
    EXPECT_EQ(page2,
              "+-------------Super Check Partial--------------+\n"
              "| K1K36                                        |\n"
              "| K1L37                                        |\n"
              "| K1M38                                        |\n"
              "| K1N39                                        |\n"
              "|                                              |");
    EXPECT_EQ(shots[1].substr(49 * 13, 48), "| Hit any key                                  |");
    EXPECT_EQ(ScreenRect(31, 11, 78, 25), before);
    EXPECT_EQ(Entered.CallText(), "K1        ");
}

TEST_F(SuperCheckTest, EscapeEndsThePopupAtThePagePrompt) {
    std::vector<std::string> lines;
    // All 80 entries match and would fill three pages, 36 + 36 + 8, with a wait on each. A single
    // wait proves that Esc dropped the rest.
    for (int i = 0; i < 80; ++i) lines.push_back("W" + std::to_string(i) + "X");
    List(lines);
    Entered.SetCall("W");
    int waits = 0;
    Platform.Keys.OnEmpty = [&] {
        ++waits;
        Platform.Keys.Push(Key::Esc);
    };
    HandleFieldKey(Entered, EntryField::Call, Key::PageDown);
    Platform.Keys.OnEmpty = nullptr;
    EXPECT_EQ(waits, 1);
}

TEST_F(SuperCheckTest, TheWindowFollowsEveryKey) {
    std::vector<std::string> lines{"; W1AW in a comment", "K1AR", "W1AW", "AB1W1AWX"};
    for (int i = 0; i < 30; ++i)
        lines.push_back("W1" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i));
    List(lines);
    auto shots = TypeLive({Key::Alt('E'), KeyCodeForChar('W'), KeyCodeForChar('1'),
                           KeyCodeForChar('A'), KeyCodeForChar('W'), Key::Ctrl('W')});
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_EQ(shots[0], Inside({}));
    // 32 entries contain W but the window has 16 rows, so the first two calls and W1A0 to W1N13
    // fill it.
    EXPECT_EQ(shots[1],
              Inside({"W1AW", "AB1W1AWX", "W1A0", "W1B1", "W1C2", "W1D3", "W1E4", "W1F5", "W1G6",
                      "W1H7", "W1I8", "W1J9", "W1K10", "W1L11", "W1M12", "W1N13"}));
    // The fourth key makes the call W1A. W1A26 fits as well, because the letters start again at
    // entry 26.
    EXPECT_EQ(shots[3], Inside({"W1AW", "AB1W1AWX", "W1A0", "W1A26"}));
    EXPECT_EQ(shots[4], Inside({"W1AW", "AB1W1AWX"}));
    EXPECT_EQ(shots[5], Inside({}));  // the callsign cleared: the window is blank
    // Columns 12 to 16 of the bottom frame hold "Alt-E". Row 4 is the first entry row, which keeps
    // its colour though its text has been cleared.
    EXPECT_EQ(test::AttrText(20, 12, 16), "0E 0E 0E 0E 0E");
    EXPECT_EQ(test::AttrText(4, 5, 8), "0F 0F 0F 0F");
    EXPECT_TRUE(SuperCheck2Open());
    EXPECT_TRUE(Video().CursorShown);
}

TEST_F(SuperCheckTest, ClosingBringsBackTheLogLines) {
    std::vector<QsoRecord> log;
    for (int i = 0; i < 25; ++i)
        log.push_back(MakeQso("K" + std::to_string(i) + "XYZ", "MA", 1, 100 + i));
    OpenWith(log);
    ShowRecentQsos();
    std::string logWindow = ScreenRect(2, 3, 31, 22);
    List({"K1XYZ"});
    HandleFieldKey(Entered, EntryField::Call, Key::Alt('E'));
    // Without this check the comparison after closing would pass even if the window had never been
    // drawn.
    EXPECT_NE(ScreenRect(2, 3, 31, 22), logWindow);
    HandleFieldKey(Entered, EntryField::Call, Key::AltPageDown);
    EXPECT_FALSE(SuperCheck2Open());
    EXPECT_EQ(ScreenRect(2, 3, 31, 22), logWindow);
}

// A scroll of the log window or a redrawn log moves or overwrites the window; it is drawn
// again in place, filled for the QSO on the entry line.
TEST_F(SuperCheckTest, RedrawnAfterTheLogWindowChanges) {
    std::vector<QsoRecord> log;
    for (int i = 0; i < 25; ++i)
        log.push_back(MakeQso("K" + std::to_string(i) + "XYZ", "MA", 1, 100 + i));
    OpenWith(log);
    ShowRecentQsos();
    List({"K1AR", "W1AW"});
    Entered.SetCall("W1");
    ToggleSuperCheck2(Entered);
    RefreshSuperCheck2(Entered);
    std::string window = ScreenRect(3, 3, 26, 20);
    EXPECT_EQ(window, Inside({"W1AW"}));

    SetTextWindow(2, 3, 31, 23);
    ScrollLogLine(21);
    // Shows that the scroll did disturb the window, so the match after RedrawSuperCheck2 comes
    // from a real redraw.
    EXPECT_NE(ScreenRect(3, 3, 26, 20), window);
    RedrawSuperCheck2(Entered);
    EXPECT_EQ(ScreenRect(3, 3, 26, 20), window);

    // No redraw call follows: SaveLog itself has to leave the window in place.
    SaveLog(Entered);
    EXPECT_EQ(ScreenRect(3, 3, 26, 20), window);
}

}  // namespace
}  // namespace dak
