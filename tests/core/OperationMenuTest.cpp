// The operation menu from the entry fields: its items, what they open, the remembered choice.
#include <filesystem>

#include "core/CoreFixture.h"
#include "core/OperationMenu.h"
#include "cw/Keyer.h"
#include "geo/StateTable.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "screen/Popups.h"

namespace dak {
namespace {

using test::ScreenText;

class MenuTest : public test::CoreTest {
  protected:
    QsoRecord Qso;
    MenuTest() {
        std::filesystem::copy_file(std::string(DAK_DATA_SOURCE) + "/tamr.dat", "tamr.dat");
        ResetStateTable();
        LoadStateTable();
        ResetKeyer();
        Qso.Clear();
        OpenWith({test::MakeQso("W1AW", "CT")});
        SetTextWindow(2, 3, 31, 23);
    }
    ~MenuTest() override { ResetStateTable(); }
    // The item (1..8) shown highlighted while the menu waits.
    static int Highlighted() {
        for (int i = 1; i <= 8; ++i)
            if (Video().Attr(4, 3 + i) == 0xF0) return i;
        return 0;
    }
};

TEST_F(MenuTest, ItemsAreEighteenBytesWithTheirTexts) {
    const MenuItems& items = OperationMenuItems();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(items[static_cast<size_t>(i)].size(), 18u) << i;
    EXPECT_TRUE(items[8].empty());
    EXPECT_EQ(items[3], " \x81\x40  \x81\x40" + Sjis("メモ") + "       ");
    EXPECT_EQ(items[5], " States/Prov map 1");
    EXPECT_EQ(Cp932ToUtf8(items[7]), "       終了       ");
}

TEST_F(MenuTest, CommaOpensTheMenuOnTheItemChosenLast) {
    std::vector<int> highlighted;
    std::vector<std::string> seen;
    auto& keys = Platform.Keys;
    // Down five times to map 1; the grid waits for a key, then the menu is gone.
    keys.Push({Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter});
    keys.OnEmpty = [&] {
        seen.push_back(ScreenText(3, 6, 76));
        keys.Push(Key::Space);
        keys.OnEmpty = nullptr;
    };
    Settings().Wpm = 28;
    Settings().Tone = true;
    WriteAt(38, 3, 15, "xx  xxx");
    HandleFieldKey(Qso, EntryField::Call, KeyCodeForChar(','));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("State/Province Map"), std::string::npos) << seen[0];
    EXPECT_EQ(PopupDepth(), 0);
    EXPECT_EQ(ScreenText(3, 38, 44), "ST  28 ");  // sidetone and speed shown again

    // Opened again, item 6 is highlighted; Down and Enter open the map pages.
    keys.OnEmpty = [&] {
        highlighted.push_back(Highlighted());
        seen.push_back(ScreenText(23, 3, 78));
        keys.OnEmpty = [&] {
            seen.push_back(ScreenText(3, 2, 79));
            keys.Push(Key::Esc);
            keys.OnEmpty = nullptr;
        };
        keys.Push({Key::Down, Key::Enter});
    };
    HandleFieldKey(Qso, EntryField::Exchange, KeyCodeForChar(','));
    EXPECT_EQ(highlighted, std::vector<int>{6});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[2].find("State/Province Map"), std::string::npos);
    EXPECT_EQ(Popups().LastMenuChoice[1], 7);
    EXPECT_EQ(PopupDepth(), 0);

    // Esc leaves the menu without running anything or forgetting the choice.
    keys.Push(Key::Esc);
    HandleFieldKey(Qso, EntryField::Call, KeyCodeForChar(','));
    EXPECT_EQ(Popups().LastMenuChoice[1], 7);
}

TEST_F(MenuTest, EscStopsSendingFirstAndOpensTheMenuNext) {
    Keyer().SendActive = true;
    HandleFieldKey(Qso, EntryField::Call, Key::Esc);  // no key wanted: the menu stayed shut
    EXPECT_FALSE(Keyer().SendActive);
    EXPECT_EQ(PopupDepth(), 0);
    std::string title;
    Platform.Keys.OnEmpty = [&] {
        title = ScreenText(3, 3, 23);
        Platform.Keys.Push(Key::Esc);
        Platform.Keys.OnEmpty = nullptr;
    };
    HandleFieldKey(Qso, EntryField::Call, Key::Esc);
    EXPECT_EQ(title, "+-------Menu--------+");
}

TEST_F(MenuTest, ExitCancelledReturnsToTheEntryLine) {
    Popups().LastMenuChoice[1] = 8;
    std::string question;
    Platform.Keys.Push(Key::Enter);
    Platform.Keys.OnEmpty = [&] {
        question = ScreenText(12, 32, 48);
        Platform.Keys.Push(Key::Esc);
        Platform.Keys.OnEmpty = nullptr;
    };
    OperationMenu(Qso);
    EXPECT_EQ(question, "Hit ESC to cancel");
    EXPECT_EQ(PopupDepth(), 0);
    EXPECT_EQ(LogRecordCount(), 1u);
}

}  // namespace
}  // namespace dak
