// The message bar, the message editor and menu, and the speed and sidetone shortcuts.
#include "KeyerFixture.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "formats/Settings.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"

namespace dak::test {
namespace {

// Checks the message screens through what they leave behind: text and attributes in the screen
// cells, the settings, and the popup depth. Keys for the menu are queued before it is called,
// because the call returns only once the menu is left.
class MessageScreen : public KeyerFixture {};

TEST_F(MessageScreen, BarShowsTheCurrentBank) {
    auto& s = Settings();
    s.Messages[1][1] = "CQ TEST DE";
    s.Messages[1][3] = "TU";
    s.MessageBank = 2;
    DrawMessageBar(Record("", 1));
    // Each message takes eight columns, so message 3 starts at column 17. Seven hold text, which
    // cuts "CQ TEST DE" to "CQ TEST".
    EXPECT_EQ(ScreenText(25, 1, 24), "CQ TEST         TU      ");
    EXPECT_EQ(ScreenText(25, 65, 79), " Multi  Partial");
    EXPECT_EQ(AttrText(25, 1, 8), "70 70 70 70 70 70 70 0B");
    EXPECT_EQ(AttrText(25, 9, 15), "70 70 70 70 70 70 70");  // an empty message: blank cells
    EXPECT_EQ(AttrText(25, 65, 65), "4F");
}

TEST_F(MessageScreen, BarShowsVoiceLabelsOnPhoneWithTheSoundCard) {
    auto& s = Settings();
    s.SoundCard = true;
    s.VoiceSlots[0][2].Label = "Exch";
    s.Messages[0][2] = "5NN";
    DrawMessageBar(Record("", 0));
    EXPECT_EQ(ScreenText(25, 9, 15), "Exch   ");
    EXPECT_EQ(AttrText(25, 9, 9), "20");
    // The record's mode picks the bank: mode 0 with the sound card moves only the voice bank, mode
    // 1 the message bank.
    SwitchBank(Record("", 0));
    EXPECT_EQ(s.VoiceBank, 2);
    EXPECT_EQ(s.MessageBank, 1);
    SwitchBank(Record("", 1));
    EXPECT_EQ(s.MessageBank, 2);
}

TEST_F(MessageScreen, SpeedAndSidetoneShortcuts) {
    SetSpeed(59);
    SpeedUpShown(42, 3);
    // The first call goes from 59 to 60, and the second must stay at that limit.
    SpeedUpShown(42, 3);
    EXPECT_EQ(Settings().Wpm, 60);
    EXPECT_EQ(ScreenText(3, 42, 44), "60 ");
    SetSpeed(2);
    SpeedDownShown(42, 3);
    SpeedDownShown(42, 3);
    EXPECT_EQ(Settings().Wpm, 1);
    EXPECT_EQ(ScreenText(3, 42, 43), "1 ");
    ToggleSidetoneShown(38, 3);
    EXPECT_FALSE(Settings().Tone);
    EXPECT_EQ(ScreenText(3, 38, 39), "  ");
    ToggleSidetoneShown(38, 3);
    EXPECT_EQ(ScreenText(3, 38, 39), "ST");
}

TEST_F(MessageScreen, EscapeLeavesTheMessageAndTheMenu) {
    Settings().Messages[0][4] = "QRZ?";
    Platform_.Keys.Push({0x5000, 0x5000, 0x5000, 0x1C0D, 0x011B});  // down to 4, Enter, Esc
    SetMessageMenu();
    EXPECT_EQ(Settings().Messages[0][4], "QRZ?");
    EXPECT_EQ(PopupDepth(), 0);
    // Up is pressed on the freshly opened menu, then Esc must still close it and leave no popup
    // behind.
    Platform_.Keys.Push({0x4800, 0x011B});
    SetMessageMenu();
    EXPECT_EQ(PopupDepth(), 0);
}

}  // namespace
}  // namespace dak::test
