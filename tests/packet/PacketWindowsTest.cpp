// The terminal, the spot and announcement windows, the packet menu and the DX spot posting,
// driven by scripted keys on the fake TNC line.
#include <gtest/gtest.h>

#include "PacketFixture.h"
#include "formats/SystemTexts.h"
#include "packet/InputBox.h"
#include "packet/PacketTerminal.h"
#include "platform/Display.h"
#include "platform/Idle.h"
#include "platform/KeyTranslator.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"

namespace dak {
namespace {

using Key::Alt;
using Key::Ctrl;
using test::AttrText;
using test::PacketTest;
using test::ScreenText;

// Row r of the terminal window's inside (window row 1 is screen row 4).
std::string TerminalRow(int r) { return ScreenText(3 + r, 2, 79); }
// For a string of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so everything is
// erased and the result is empty.
std::string Trimmed(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

TEST_F(PacketTest, TheTerminalShowsWhatArrivedAndSendsWhatIsTyped) {
    Receive("login: JA1ZZZ\r\n");
    static const char odd[] = "bell\x07 nul\0 esc\x1b[2J end\r\n";
    // The length is given because the text contains a NUL; sizeof also counts the literal's own
    // terminator, hence the minus one.
    Receive(std::string(odd, sizeof odd - 1));
    std::string seen;
    uint8_t escCell = 0;
    P.Keys.Type("sh/dx");
    P.Keys.Push({Key::Enter, Key::F(1)});
    // Runs once the session has used up the typed keys, so the window is read after all of them
    // took effect and while it is still open.
    P.Keys.OnEmpty = [&] {
        seen = TerminalRow(1) + "|" + TerminalRow(2);
        // Terminal row 2 is screen row 5, starting at column 2. The bell and the NUL take no cell,
        // so "bell nul esc" fills columns 2 to 13 and the ESC is at column 14.
        escCell = Video().Char(14, 5);
        P.Keys.OnEmpty = nullptr;
        P.Keys.Push(Key::Esc);
    };
    TerminalSession();
    // A row is 78 characters, columns 2 to 79, so the separator is at index 78 and the second row
    // starts at 79.
    EXPECT_EQ(Trimmed(seen.substr(0, 78)), "login: JA1ZZZ");
    // The NUL is left out; the ESC is a cell of its own, never a sequence to the terminal.
    EXPECT_EQ(Trimmed(seen.substr(79)), "bell nul esc.[2J end");
    EXPECT_EQ(escCell, 0x1B);
    // The bell byte rings and leaves no mark in the text.
    EXPECT_EQ(P.Screen.Bells, 1);
    EXPECT_EQ(Tnc->Sent, "sh/dx\r\x1b\x3b");  // F1 goes as ESC and its scan code
    EXPECT_EQ(PopupDepth(), 0);
}

TEST_F(PacketTest, TheTerminalComesBackAsItWasLeftAndShowsOnlyWhatIsNew) {
    Receive("first\r\n");
    P.Keys.Push(Key::Esc);
    TerminalSession();
    EXPECT_EQ(ScreenText(4, 2, 6), "     ");  // closed: the screen under it is back
    Receive("second\r\n");
    std::string rows;
    P.Keys.OnEmpty = [&] {
        rows = Trimmed(TerminalRow(1)) + "|" + Trimmed(TerminalRow(2));
        P.Keys.OnEmpty = nullptr;
        P.Keys.Push(Alt('x'));
    };
    TerminalSession();
    // Showing the old bytes again would put a second "first" in the window.
    EXPECT_EQ(rows, "first|second");
}

TEST_F(PacketTest, LocalEchoShowsTypedKeysAndCtrlLClearsTheWindow) {
    // Turns local echo on. The key itself is not sent, as the expected output at the end shows.
    P.Keys.Push(Alt('e'));
    P.Keys.Type("AB");
    P.Keys.Push(Key::Enter);
    P.Keys.Type("C");
    std::string before, after;
    // Works in two stages: the first empty queue records the echoed text and sends Ctrl-L, the
    // second records the cleared window and leaves with Esc.
    P.Keys.OnEmpty = [&] {
        before = Trimmed(TerminalRow(1)) + "|" + Trimmed(TerminalRow(2));
        P.Keys.OnEmpty = [&] {
            after = Trimmed(TerminalRow(1));
            P.Keys.OnEmpty = nullptr;
            P.Keys.Push(Key::Esc);
        };
        P.Keys.Push(Ctrl('L'));
    };
    TerminalSession();
    EXPECT_EQ(before, "AB|C");
    EXPECT_EQ(after, "");
    // Ctrl-L clears the window and also goes out as 0x0c, while the closing Esc is not sent.
    EXPECT_EQ(Tnc->Sent, "AB\rC\x0c");
}

// A display that keeps the terminal window's last two rows of every frame.
struct FrameRecorder : Display {
    std::vector<std::string> Frames;
    void Present(VideoBuffer& video) override {
        Frames.push_back(Trimmed(TerminalRow(18)) + "|" + Trimmed(TerminalRow(19)));
        video.PendingBells = 0;
        video.ClearDirty();
    }
};

// Lines keep arriving while a key is typed with the echo on: the key's frame goes out
// before the next lines can scroll its echo away, and the burst's lines, all received
// within one frame's time, are drawn together once it is over.
TEST_F(PacketTest, AKeyEchoesAtOnceInABurstAndTheBurstIsDrawnInFrames) {
    FrameRecorder frames;
    Platform().Screen = &frames;
    int sent = 0;
    AddIdleHandler([&] {
        if (sent == 300) return false;
        Tnc->Deliver("spot " + std::to_string(++sent) + "\r\n");
        if (sent == 100) P.Keys.Type("Q");
        return true;
    });
    P.Keys.Push(Alt('e'));
    int waits = 0;
    P.Keys.OnEmpty = [&] {  // the terminal is left once the burst is drawn, or at last
        if (frames.Frames.size() == 3 || ++waits == 5) P.Keys.Push(Key::Esc);
    };
    TerminalSession();
    Platform().Screen = &P.Screen;
    ASSERT_EQ(frames.Frames.size(), 3u);  // the echo switched on, the key, the burst
    EXPECT_EQ(frames.Frames[1], "spot 100|Q");
    EXPECT_EQ(frames.Frames[2], "spot 300|");
}

TEST_F(PacketTest, MoreThanTheTerminalRingWhileClosedShowsOnlyTheLatest) {
    // 10250 bytes: the write index passes the display index by 9, so only 9 remain to show.
    Receive(std::string(10241, 'x') + "123456789");
    std::string row;
    P.Keys.OnEmpty = [&] {
        row = Trimmed(TerminalRow(1));
        P.Keys.OnEmpty = nullptr;
        P.Keys.Push(Key::Esc);
    };
    TerminalSession();
    // The first 10241 bytes are one full lap of the ring, which brings the write index back to the
    // display index. Only the 9 bytes after that lie between the two.
    EXPECT_EQ(row, "123456789");
}

TEST_F(PacketTest, TheTerminalFrameShowsTheSpeedOrTheClusterAddress) {
    // The argument is a speed index, not a rate, and a label fills four characters: 300 gets a
    // leading blank and 38400 is shortened.
    EXPECT_EQ(BaudLabel(4), "1200");
    EXPECT_EQ(BaudLabel(2), " 300");
    EXPECT_EQ(BaudLabel(9), "38k4");
    std::string frame;
    P.Keys.OnEmpty = [&] {
        // The fixture names no device, so the frame shows the speed; index 4 and this window agree
        // on 1200.
        frame = ScreenText(23, 3, 6);
        P.Keys.OnEmpty = nullptr;
        P.Keys.Push(Key::Esc);
    };
    TerminalSession();
    EXPECT_EQ(frame, "1200");
}

TEST_F(PacketTest, TheSpotWindowShowsTheKeptSpotsOldestFirstCutTo75) {
    // From "DX de" on there are 32 characters, then 38 dashes, then the five of the time, which
    // makes exactly 75. What comes before or after must not show.
    for (int i = 0; i < 19; ++i)
        Receive("JA1ZZZ DX de K1TTT:     14025.0  W1AW  " + std::string(38, '-') +
                std::to_string(1000 + i) + "Z<<<\r");
    std::vector<std::string> rows;
    std::string title;
    P.Keys.OnEmpty = [&] {
        // Reads one row more than the 17 spots can fill, to see that the last one stays empty.
        for (int r = 1; r <= 18; ++r) rows.push_back(Trimmed(TerminalRow(r)));
        title = ScreenText(3, 37, 44);
        P.Keys.OnEmpty = nullptr;
        P.Keys.Push(Key::Space);
    };
    ShowDxSpots();
    EXPECT_EQ(title, "DX spots");
    EXPECT_EQ(rows[0].substr(0, 5), "DX de");  // shown from "DX de" on
    EXPECT_EQ(rows[0].size(), 75u);
    // Nineteen spots were received, so 1000 and 1001 have been pushed out.
    EXPECT_EQ(rows[0].substr(70), "1002Z");  // "<<<" is beyond the 75
    EXPECT_EQ(rows[16].substr(70), "1018Z");
    EXPECT_EQ(rows[17], "");
}

TEST_F(PacketTest, EnterOnASpotLineTakesItAndAnyOtherKeyClosesTheWindow) {
    const std::string spots[] = {"DX de K1TTT:  14025.0  W1AW   CW  1234Z",
                                 "DX de W3LPL:  21030.0  K1ABC  CW  1235Z",
                                 "DX de N4AF:   7025.0  K2XX   CW  1236Z"};
    for (const auto& s : spots) Receive(s + "\r");
    Texts().Lang = Language::English;
    std::vector<std::string> chosen;
    std::string bottom;
    auto lookAtChosen = [&] {
        bottom = ScreenText(23);
        for (int r = 1; r <= 3; ++r)
            if (AttrText(r + 3, 2, 2) == "70") chosen.push_back(Trimmed(TerminalRow(r)));
    };
    // The newest is picked out first; Up moves to the one before, Down back.
    std::vector<KeyCode> keys = {Key::Up, Key::Up, Key::Up, Key::Down, Key::Enter};
    size_t next = 0;
    P.Keys.OnEmpty = [&] {
        lookAtChosen();
        if (next < keys.size()) P.Keys.Push(keys[next++]);
    };
    EXPECT_EQ(ShowDxSpots(), spots[1]);
    P.Keys.OnEmpty = nullptr;
    EXPECT_EQ(chosen, (std::vector<std::string>{spots[2], spots[1], spots[0], spots[0], spots[1]}));
    EXPECT_NE(bottom.find("Up/Down choose  Enter tune  other keys close"), std::string::npos)
        << bottom;
    EXPECT_EQ(PopupDepth(), 0);
    P.Keys.Push(KeyCodeForChar('x'));
    EXPECT_EQ(ShowDxSpots(), "");
    EXPECT_EQ(PopupDepth(), 0);
    // Through the packet menu the line taken comes back to the caller.
    QsoRecord record{};
    record.Clear();
    P.Keys.Push({Key::Down, Key::Enter, Key::Enter});
    EXPECT_EQ(PacketMenu(record), spots[2]);
    ResetTexts();
}

TEST_F(PacketTest, TheMenuOpensTheAnnouncementsWindow) {
    Receive("To ALL de K1TTT: QRV\r");
    QsoRecord record{};
    record.Clear();
    // Two steps down from the first entry reach the announcements.
    P.Keys.Push({Key::Down, Key::Down, Key::Enter});
    std::string row;
    P.Keys.OnEmpty = [&] {
        row = Trimmed(TerminalRow(1));
        P.Keys.OnEmpty = nullptr;
        P.Keys.Push(Key::Space);
    };
    PacketMenu(record);
    EXPECT_EQ(row, "To ALL de K1TTT: QRV");
    EXPECT_EQ(PopupDepth(), 0);
    P.Keys.Push(Key::Esc);
    PacketMenu(record);  // Esc: nothing opens
    EXPECT_TRUE(Tnc->Sent.empty());
}

// One run of the spot dialog. An empty Sent means that the spot was cancelled and nothing may go
// to the line.
struct DxInfoCase {
    const char* Name;
    const char* Frequency;  // typed, then Enter ("" for Esc)
    const char* Comment;
    // Chooses the key for the final question, Space or Esc. It has no effect when Frequency is
    // empty, because the dialog ends before the question.
    bool Confirm;
    const char* Sent;
};

// TEST_P needs the parameter interface on its fixture; PacketTest adds the fake line and the
// scripted keys.
class DxInfoTest : public PacketTest, public ::testing::WithParamInterface<DxInfoCase> {};

TEST_P(DxInfoTest, SendsTheSpotAsTyped) {
    const auto& c = GetParam();
    QsoRecord record{};
    record.Clear();
    record.SetCall("W1AW");
    auto before = Video().Bytes;
    if (*c.Frequency) {
        // All keys are queued before the dialog opens and must follow its order: frequency, Enter,
        // comment, Enter, answer. The first case gives "DX 14025.0 W1AW big sig".
        P.Keys.Type(c.Frequency);
        P.Keys.Push(Key::Enter);
        P.Keys.Type(c.Comment);
        P.Keys.Push({Key::Enter, c.Confirm ? Key::Space : Key::Esc});
    } else {
        P.Keys.Push(Key::Esc);
    }
    SendDxInfo(record);
    EXPECT_EQ(Tnc->Sent, c.Sent);
    EXPECT_EQ(Video().Bytes, before);  // every box and question closed without a trace
    EXPECT_EQ(PopupDepth(), 0);
    EXPECT_EQ(InputBoxStack().Top, nullptr);
}

// With an empty comment the blank after the call is still sent. The generator names each run after
// its case, and GoogleTest requires these names to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, DxInfoTest,
                         ::testing::Values(DxInfoCase{"WithComment", "14025.0", "big sig", true,
                                                      "DX 14025.0 W1AW big sig\r"},
                                           DxInfoCase{"EmptyComment", "7005", "", true,
                                                      "DX 7005 W1AW \r"},
                                           DxInfoCase{"EscAtTheQuestion", "7005", "x", false, ""},
                                           DxInfoCase{"EscAtTheFrequency", "", "", true, ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

// With a radio the box starts with its frequency, the cursor after it: Enter takes it as
// it stands, typing edits it, and Esc still cancels the spot.
TEST_F(PacketTest, TheRadiosFrequencyStartsTheBox) {
    QsoRecord record{};
    record.Clear();
    record.SetCall("W1AW");
    // Enter alone accepts 14025.3 as the frequency, and "cq" then goes into the comment box.
    P.Keys.Push(Key::Enter);
    P.Keys.Type("cq");
    P.Keys.Push({Key::Enter, Key::Space});
    SendDxInfo(record, "14025.3");
    EXPECT_EQ(Tnc->Sent, "DX 14025.3 W1AW cq\r");
    // Sent keeps growing from call to call, so it is emptied before the next spot.
    Tnc->Sent.clear();
    // The cursor starts after the last digit, so Backspace removes the 3 and the typed 5 makes
    // 14025.5.
    P.Keys.Push(Key::Backspace);
    P.Keys.Type("5");
    P.Keys.Push({Key::Enter, Key::Enter, Key::Space});
    SendDxInfo(record, "14025.3");
    EXPECT_EQ(Tnc->Sent, "DX 14025.5 W1AW \r");
    Tnc->Sent.clear();
    P.Keys.Push(Key::Esc);
    SendDxInfo(record, "14025.3");
    EXPECT_EQ(Tnc->Sent, "");
    EXPECT_EQ(PopupDepth(), 0);
    EXPECT_EQ(InputBoxStack().Top, nullptr);
}

TEST_F(PacketTest, TheQuestionBeforeSendingIsShown) {
    QsoRecord record{};
    record.Clear();
    P.Keys.Type("14025");
    // One Enter takes the frequency and the other the empty comment, so the keys run out just as
    // the question is on the screen.
    P.Keys.Push({Key::Enter, Key::Enter});
    std::string question;
    P.Keys.OnEmpty = [&] {
        question = ScreenText(15, 21, 50);
        P.Keys.OnEmpty = nullptr;
        P.Keys.Push(Key::Esc);
    };
    SendDxInfo(record);
    EXPECT_EQ(question, "        ESC to cancel         ");
    EXPECT_EQ(Tnc->Sent, "");
}

struct BoxCase {
    const char* Name;
    std::vector<KeyCode> Keys;
    const char* Text;
    // Both count from 1. Cursor is a column of the box and First the first visible character, so
    // the place in the text is First + Cursor - 1. After typing H at the end that is 5 + 5 - 1 =
    // 9, just past the eight characters.
    int Cursor, First;
};

class InputBoxKeys : public ::testing::TestWithParam<BoxCase> {};

// A box of width 5 starting from "ABCDEFG" with the cursor at the start.
TEST_P(InputBoxKeys, EditAsTheKeyTableSays) {
    // Has to exist before the box, which draws on the screen as soon as it is built.
    test::TestPlatform p;
    const auto& c = GetParam();
    InputBox box(10, 10, 5, "ABCDEFG", true, "T");
    // Keys go straight to the box, without the queue or the Edit loop, so each case tests the
    // editing alone.
    for (KeyCode k : c.Keys) box.Key(k);
    EXPECT_EQ(box.Text, c.Text);
    EXPECT_EQ(box.Cursor, c.Cursor);
    EXPECT_EQ(box.First, c.First);
}

// The raw codes 0x4D00 and 0x5300 are the keypad's keys and do nothing here, unlike Key::Right and
// Key::Delete, which move and delete in the other cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputBoxKeys,
    ::testing::Values(
        BoxCase{"InsertAtStart", {CharKeyCode('x')}, "xABCDEFG", 2, 1},
        BoxCase{"TypingScrollsAtTheRightEdge", {Ctrl('E'), CharKeyCode('H')}, "ABCDEFGH", 5, 5},
        BoxCase{"OverwriteReplaces", {Ctrl('V'), CharKeyCode('z')}, "zBCDEFG", 2, 1},
        BoxCase{"BackspaceAtStartDoesNothing", {Key::Backspace}, "ABCDEFG", 1, 1},
        BoxCase{"BackspaceDeletesLeft", {Key::Right, Key::Backspace}, "BCDEFG", 1, 1},
        BoxCase{"DeleteHere", {Key::Delete}, "BCDEFG", 1, 1},
        BoxCase{"KillToEnd", {Key::Right, Key::Right, Ctrl('K')}, "AB", 3, 1},
        BoxCase{"ClearAll", {Key::Right, Ctrl('Y')}, "", 1, 1},
        BoxCase{"KeypadArrowsDoNothing", {0x4D00, 0x5300}, "ABCDEFG", 1, 1},
        BoxCase{"CommaAndPlusAreNotTyped", {CharKeyCode(','), CharKeyCode('+')}, "ABCDEFG", 1, 1},
        BoxCase{"RightStopsPastTheEnd",
                {Ctrl('E'), Ctrl('F'), Ctrl('F'), Ctrl('B'), Ctrl('A')},
                "ABCDEFG",
                1,
                1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(InputBox, ShowsItsViewAndGivesTheInitialTextOnEsc) {
    test::TestPlatform p;
    auto before = Video().Bytes;
    {
        // The inner block ends the box's life before the last check, since its destructor puts the
        // screen back.
        InputBox box(10, 10, 5, "ABCDEFG", true, "Freq");
        EXPECT_EQ(ScreenText(10, 10, 14), "ABCDE");
        EXPECT_EQ(Video().Attr(10, 10), 0xE1);
        // Right steps past the A and Delete removes the B, so the view becomes ACDEF. Esc then
        // makes Result return the initial text, although the edited text is still displayed.
        p.Keys.Push({Key::Right, Key::Delete, Key::Esc});
        box.Edit();
        EXPECT_TRUE(box.Escaped);
        EXPECT_EQ(box.Result(), "ABCDEFG");
        EXPECT_EQ(ScreenText(10, 10, 14), "ACDEF");
    }
    EXPECT_EQ(Video().Bytes, before);
}

}  // namespace
}  // namespace dak
