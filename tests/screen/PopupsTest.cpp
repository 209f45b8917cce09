#include <gtest/gtest.h>

#include <ostream>

#include "platform/KeyTranslator.h"
#include "screen/Popups.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ScreenText;

// Fills the screen with x in attribute 0x17, so that a cell the popups fail to put back differs
// from the saved bytes. WriteAt takes the column first, while ScreenText takes the row first.
TEST(Popups, StackedPopupsRestoreTheScreenExactly) {
    test::TestPlatform p;
    for (int r = 1; r <= 25; ++r) WriteAt(1, r, 0x17, std::string(80, 'x'));
    auto before = Video().Bytes;
    auto windowBefore = Screen().Window;
    OpenPopup(10, 5, 40, 12, "Lower", 14, 4);
    ClearTextWindow();
    // The popup spans columns 10 to 40, 31 cells; a title of 5 leaves 26, half on either side, so
    // it starts at 10 + 13 = 23.
    EXPECT_EQ(ScreenText(5, 23, 27), "Lower");
    OpenPopup(20, 8, 50, 15, "Upper", 14, 4);
    // The lower popup lost the focus: its title is drawn in its frame attribute.
    EXPECT_EQ(Video().Attr(23, 5), 4);
    EXPECT_EQ(Video().Attr(33, 8), 14);
    ClosePopup();
    // Closing the upper popup gives the focus back, so the lower title returns from the frame
    // attribute 4 to the title attribute 14.
    EXPECT_EQ(Video().Attr(23, 5), 14);
    EXPECT_EQ(PopupDepth(), 1);
    ClosePopup();
    EXPECT_EQ(Video().Bytes, before);
    EXPECT_EQ(Screen().Window.Left, windowBefore.Left);
    EXPECT_EQ(Screen().Window.Bottom, windowBefore.Bottom);
    ClosePopup();  // nothing open: nothing happens
    EXPECT_EQ(Video().Bytes, before);
}

// The frame is 80 columns wide, with room for 70 characters, so it is the limit of 63 that cuts
// this title and not the width.
TEST(Popups, LongTitleIsCutTo63) {
    test::TestPlatform p;
    OpenPopup(1, 1, 80, 5, std::string(70, 'T'), 14, 4);
    EXPECT_EQ(Popups().Top->Title.size(), 63u);
    ClosePopup();
}

// One editing run: the field's settings and starting text, the keys to press, and the text and
// cursor expected afterwards. Name also becomes part of the test's name, so it must be unique and
// hold only characters valid in an identifier.
struct FieldCase {
    const char* Name;
    int MaxLength;
    bool Letters, Digits;
    const char* Initial;
    std::vector<KeyCode> Keys;
    const char* Result;
    // Counts from 1, and the field starts in column 1, so this is also the position within the
    // field.
    int CursorColumn;  // window-relative, after the keys
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.Name; }

class EditFieldCases : public ::testing::TestWithParam<FieldCase> {};

TEST_P(EditFieldCases, EditsAsExpected) {
    const auto& c = GetParam();
    test::TestPlatform p;
    SetTextWindow(1, 1, 80, 25);
    for (KeyCode k : c.Keys) p.Keys.Push(k);
    int cursorAfter = 0;
    // Runs once the editor has used up the case's keys, the one moment when the cursor can be read
    // before Enter ends the edit.
    p.Keys.OnEmpty = [&] {
        cursorAfter = CursorColumn();
        p.Keys.Push(Key::Enter);
    };
    std::string result;
    // Starts as true, so the check for false also proves that EditField sets it.
    bool escaped = true;
    EditField(1, 1, c.MaxLength, c.Letters, c.Digits, false, c.Initial, result, escaped);
    EXPECT_FALSE(escaped);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(cursorAfter, c.CursorColumn);
}

const KeyCode R = Key::Right, Del = Key::Delete;
INSTANTIATE_TEST_SUITE_P(
    Cases, EditFieldCases,
    ::testing::Values(
        FieldCase{"DeleteInside", 3, false, true, "123", {R, Del}, "13", 2},
        FieldCase{"DeleteOnLast", 3, false, true, "123", {R, R, Del}, "12 ", 3},
        FieldCase{"InsertIntoFull", 5, true, false, "ABCDE", {R, KeyCodeForChar('X')}, "AXBCD", 3},
        FieldCase{"RightStopsAtLastChar", 5, true, false, "AB", {R, R, R}, "AB", 2},
        FieldCase{"LetterIntoDigitsField", 3, false, true, "12", {KeyCodeForChar('A')}, "12", 1},
        FieldCase{"BackspaceAtStart", 3, true, true, "AB", {Key::Backspace}, "AB", 1},
        FieldCase{"TypeAtLastReplaces",
                  2,
                  true,
                  false,
                  "",
                  {KeyCodeForChar('A'), KeyCodeForChar('B'), KeyCodeForChar('C')},
                  "AC",
                  2}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(EditField, EscapeReportsEscaped) {
    test::TestPlatform p;
    p.Keys.Type("ABC");
    p.Keys.Push(Key::Esc);
    std::string result;
    bool escaped = false;
    EditField(1, 1, 8, true, true, true, "", result, escaped);
    EXPECT_TRUE(escaped);
}

TEST(EditScrollLine, ShowsTypedTextAndScrolls) {
    test::TestPlatform p;
    SetTextWindow(1, 1, 80, 25);
    p.Keys.Type("AB");
    int cursor = 0;
    std::string shown;
    // The hook stays installed for both edits below, so the second one overwrites cursor and
    // shown.
    p.Keys.OnEmpty = [&] {
        cursor = CursorColumn();
        shown = ScreenText(1, 1, 73);
        p.Keys.Push(Key::Enter);
    };
    std::string result;
    EditScrollLine(result, 1, 1, 73, 255, "");
    EXPECT_EQ(result, "AB");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(shown, "AB" + std::string(71, ' '));

    // 80 characters overflow the 73 visible cells but not the limit of 255, so the view scrolls
    // while the result keeps the whole text. The first 8 letters are out of view.
    std::string typed;
    for (int i = 0; i < 80; ++i) typed += static_cast<char>('A' + i % 26);
    p.Keys.Type(typed);
    EditScrollLine(result, 1, 1, 73, 255, "");
    EXPECT_EQ(result, typed);
    EXPECT_EQ(cursor, 73);
    EXPECT_EQ(shown, typed.substr(8) + " ");  // the last 72 typed and the cursor cell
}

TEST(EditScrollLine, EscapeKeepsInitialAndCtrlEGoesToLastCell) {
    test::TestPlatform p;
    std::string initial(100, 'Q');
    // The edits before Esc must be thrown away: the result is the initial text, not what was on
    // the line at that moment.
    p.Keys.Push({KeyCodeForChar('Z'), Key::Backspace, Key::Backspace, Key::Esc});
    std::string result;
    EditScrollLine(result, 1, 1, 73, 255, initial);
    EXPECT_EQ(result, initial);
    int cursor = 0;
    // The text of 100 is longer than the 73 cells, so its end can only be shown by scrolling, with
    // the cursor in column 73.
    p.Keys.Push(Key::Ctrl('E'));
    p.Keys.OnEmpty = [&] {
        cursor = CursorColumn();
        p.Keys.Push(Key::Enter);
    };
    EditScrollLine(result, 1, 1, 73, 255, initial);
    EXPECT_EQ(cursor, 73);
}

// The first argument, 2, is the slot in LastMenuChoice where the choice is remembered, so these
// calls build on one another and their order matters.
TEST(ChooseFromMenu, WrapsRemembersAndEscapes) {
    test::TestPlatform p;
    MenuItems items{"one", "two", "three", "four", "five", "six"};
    p.Keys.Push({Key::Up, Key::Enter});  // Up from item 1 wraps to 6
    EXPECT_EQ(ChooseFromMenu(2, items, 10, 5), 6);
    int highlighted = 0;
    // Samples the menu as it opens, before a key moves the highlight. Item i stands in row 5 + i,
    // inside the frame that starts at column 10, row 5.
    p.Keys.OnEmpty = [&] {
        for (int i = 1; i <= 6; ++i)
            if (Video().Attr(11, 5 + i) == 0xF0) highlighted = i;
        p.Keys.Push(Key::Down);
        p.Keys.Push(Key::Enter);
        p.Keys.OnEmpty = nullptr;
    };
    EXPECT_EQ(ChooseFromMenu(2, items, 10, 5), 1);  // Down from the last wraps to 1
    EXPECT_EQ(highlighted, 6);
    p.Keys.Push(Key::Esc);
    // Esc returns 0 but leaves the remembered choice at 1, which the next call starts from.
    EXPECT_EQ(ChooseFromMenu(2, items, 10, 5), 0);
    EXPECT_EQ(Popups().LastMenuChoice[2], 1);
    EXPECT_EQ(PopupDepth(), 0);

    // A shorter menu sharing the slot opens without a visible highlight; Down shows item 1.
    p.Keys.Push({Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter});
    EXPECT_EQ(ChooseFromMenu(2, items, 10, 5), 6);
    MenuItems four{"a", "b", "c", "d"};
    // Starts as true, so the test fails if the hook never runs.
    bool anyHighlight = true;
    p.Keys.OnEmpty = [&] {
        anyHighlight = false;
        for (int i = 1; i <= 4; ++i) anyHighlight = anyHighlight || Video().Attr(11, 5 + i) == 0xF0;
        p.Keys.Push(Key::Down);
        p.Keys.Push(Key::Enter);
        p.Keys.OnEmpty = nullptr;
    };
    EXPECT_EQ(ChooseFromMenu(2, four, 10, 5), 1);
    EXPECT_FALSE(anyHighlight);
}

}  // namespace
}  // namespace dak
