#include "core/CoreFixture.h"
#include "core/LogLine.h"
#include "cw/Keyer.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"

namespace dak {
namespace {

using test::AttrText;
using test::CoreTest;
using test::ScreenText;

class EntryTest : public CoreTest {
  protected:
    QsoRecord Qso;
    EntryTest() {
        Qso.Clear();
        Qso.Band = 1;
        Qso.Power = 9;
        Qso.RcvdS = 8;
        Qso.Mode = 1;
        SetTextWindow(2, 3, 31, 23);
    }
    // The result of each key is dropped, so a key that leaves the field does not stop the ones
    // after it.
    void Keys(EntryField field, std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) HandleFieldKey(Qso, field, k);
    }
    void Type(EntryField field, const std::string& text) {
        for (char c : text) HandleFieldKey(Qso, field, KeyCodeForChar(c));
    }
    std::string Call() const { return std::string(Qso.CallText()); }
    std::string Exch() const { return std::string(Qso.ExchangeText()); }
};

TEST_F(EntryTest, InsertIntoAFullFieldDropsTheLastCharacter) {
    Type(EntryField::Call, "ABCDEFGHIJ");
    EXPECT_EQ(Call(), "ABCDEFGHIJ");
    // Positions count from 1, so 5 is the E. X goes in before it and J falls off the end; in
    // overwrite mode Y then replaces the E, now at 6.
    dak::Run().CallPos = 5;
    Type(EntryField::Call, "X");
    EXPECT_EQ(Call(), "ABCDXEFGHI");
    EXPECT_EQ(dak::Run().CallPos, 6);
    Keys(EntryField::Call, {Key::Insert});  // overwrite
    EXPECT_EQ(ScreenText(3, 34, 36), "   ");
    Type(EntryField::Call, "Y");
    EXPECT_EQ(Call(), "ABCDXYFGHI");
    EXPECT_EQ(ScreenText(23, 7, 16), "ABCDXYFGHI");
}

TEST_F(EntryTest, EditingKeysAtTheEdges) {
    Type(EntryField::Call, "W1AW");
    dak::Run().CallPos = 1;
    Keys(EntryField::Call, {Key::Backspace});
    EXPECT_EQ(Call(), "W1AW      ");
    Qso.SetCall("ABCDEFGHIJ");
    dak::Run().CallPos = 10;
    Keys(EntryField::Call, {Key::Delete});
    EXPECT_EQ(Call(), "ABCDEFGHI ");
    // Backspace takes the B at 2 and the cursor follows, so c then clears everything but the A.
    dak::Run().CallPos = 3;
    Keys(EntryField::Call, {Key::Backspace});
    EXPECT_EQ(Call(), "ACDEFGHI  ");
    EXPECT_EQ(dak::Run().CallPos, 2);
    Keys(EntryField::Call, {KeyCodeForChar('c')});  // delete to the end
    EXPECT_EQ(Call(), "A         ");
    Keys(EntryField::Call, {KeyCodeForChar('w')});
    EXPECT_EQ(Call(), std::string(10, ' '));
    EXPECT_EQ(dak::Run().CallPos, 1);
    // Ctrl+E goes one past the last character: 5 after W1AW. An empty field gives 2, not 1, and a
    // full one stops at 10.
    Keys(EntryField::Call, {Key::Ctrl('E')});
    EXPECT_EQ(dak::Run().CallPos, 2);
    Qso.SetCall("W1AW");
    Keys(EntryField::Call, {Key::Ctrl('E')});
    EXPECT_EQ(dak::Run().CallPos, 5);
    Qso.SetCall("ABCDEFGHIJ");
    Keys(EntryField::Call, {Key::Ctrl('E')});
    EXPECT_EQ(dak::Run().CallPos, 10);
    Keys(EntryField::Call, {Key::Right, Key::Right});
    EXPECT_EQ(dak::Run().CallPos, 10);
    Keys(EntryField::Call, {KeyCodeForChar('a'), Key::Left});
    EXPECT_EQ(dak::Run().CallPos, 1);
    // Unlike Delete, d blanks the A in place and steps right, so nothing shifts.
    Keys(EntryField::Call, {KeyCodeForChar('d')});
    EXPECT_EQ(Call(), " BCDEFGHIJ");
    EXPECT_EQ(dak::Run().CallPos, 2);
}

TEST_F(EntryTest, FieldsAcceptTheirOwnCharacters) {
    Type(EntryField::Call, "W1?/-");
    EXPECT_EQ(Call(), "W1?/      ");
    // The exchange takes the minus that the callsign refused and drops the question mark without a
    // gap. Its cursor ends at 3 although the text has a fourth cell.
    Type(EntryField::Exchange, "N-?Q");
    EXPECT_EQ(Exch(), "N-Q ");
    EXPECT_EQ(dak::Run().ExchPos, 3);
    // k clears the whole QSO and leaves the exchange field for the callsign field.
    EXPECT_TRUE(HandleFieldKey(Qso, EntryField::Exchange, KeyCodeForChar('k')));
    EXPECT_FALSE(dak::Run().QsoDone);
    EXPECT_EQ(Call(), std::string(10, ' '));
    EXPECT_EQ(Exch(), "    ");
}

TEST_F(EntryTest, SpaceAndEnterLeaveTheField) {
    // True says only that the field was left; QsoDone tells whether the QSO is complete.
    EXPECT_TRUE(HandleFieldKey(Qso, EntryField::Call, Key::Space));
    EXPECT_FALSE(dak::Run().QsoDone);
    EXPECT_TRUE(HandleFieldKey(Qso, EntryField::Call, Key::KeypadEnter));
    EXPECT_TRUE(dak::Run().QsoDone);
    dak::Run().QsoDone = false;
    EXPECT_TRUE(HandleFieldKey(Qso, EntryField::Exchange, 0x273B));  // ";" completes
    EXPECT_TRUE(dak::Run().QsoDone);
    EXPECT_FALSE(HandleFieldKey(Qso, EntryField::Call, 0x273B));  // not in the callsign field
}

TEST_F(EntryTest, ReportBandAndPowerKeys) {
    for (int i = 0; i < 9; ++i) Keys(EntryField::Call, {KeyCodeForChar('s')});
    EXPECT_EQ(Qso.RcvdS, 8);
    Keys(EntryField::Call, {KeyCodeForChar('s')});
    EXPECT_EQ(ScreenText(23, 18, 20), "519");
    dak::Run().BandPower = {0, 1, 2, 3, 4, 10};
    Qso.Band = 5;
    Keys(EntryField::Call, {KeyCodeForChar('b')});
    EXPECT_EQ(Qso.Band, 0);
    EXPECT_EQ(Qso.Power, 0);
    EXPECT_EQ(ScreenText(23, 25, 30), "1.9  o");
    Keys(EntryField::Call, {Key::CtrlF(1)});
    EXPECT_EQ(Qso.Band, 5);
    EXPECT_EQ(ScreenText(23, 30, 30), "x");
    // p then Esc keeps the power and makes it the band's power.
    Qso.Power = 7;
    Platform.Keys.Push(Key::Esc);
    Keys(EntryField::Call, {KeyCodeForChar('p')});
    EXPECT_EQ(Qso.Power, 7);
    EXPECT_EQ(dak::Run().BandPower[5], 7);
    // The chooser opens on the power in use: Enter at once keeps it, Down is the next one.
    std::string highlighted;
    Platform.Keys.OnEmpty = [&] {
        for (int row = 12; row <= 22; ++row)
            if (AttrText(row, 40, 40) == "F0") highlighted = ScreenText(row, 40, 46);
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push(Key::Enter);
    };
    Keys(EntryField::Call, {KeyCodeForChar('p')});
    EXPECT_EQ(highlighted, " 100 W ");
    EXPECT_EQ(Qso.Power, 7);
    Platform.Keys.Push({Key::Down, Key::Enter});
    Keys(EntryField::Call, {KeyCodeForChar('p')});
    EXPECT_EQ(Qso.Power, 8);
    Qso.Power = 0;
    Platform.Keys.Push(Key::Enter);
    Keys(EntryField::Call, {KeyCodeForChar('p')});
    EXPECT_EQ(Qso.Power, 0);
    EXPECT_EQ(PopupDepth(), 0);
}

TEST_F(EntryTest, PrevCallAndCqAndTime) {
    dak::Run().PrevCall = "K1ABC     ";
    Keys(EntryField::Call, {Key::Ctrl('J')});
    EXPECT_EQ(Call(), "K1ABC     ");
    Keys(EntryField::Call, {KeyCodeForChar('q')});
    EXPECT_TRUE(dak::Run().CqState);
    EXPECT_EQ(ScreenText(1, 11, 12), "CQ");
    Qso.TimeHhmm = 2359;
    Qso.Month = 2;
    Qso.Day = 28;
    // The minute after 2359 is 0000 and carries into the day, 28 to 29.
    Keys(EntryField::Call, {Key::Ctrl('P')});
    EXPECT_EQ(Qso.TimeHhmm, 0);
    EXPECT_EQ(Qso.Day, 29);
    EXPECT_EQ(ScreenText(23, 2, 6), "0000 ");
    Keys(EntryField::Call, {Key::Ctrl('O')});
    EXPECT_EQ(Qso.TimeHhmm, 2359);
}

}  // namespace
}  // namespace dak

namespace dak {
namespace {

// The keyer's state outlives a test and CoreTest does not reset it, so both ends do so here.
class PaddleEntryTest : public EntryTest {
  protected:
    PaddleEntryTest() { ResetKeyer(); }
    ~PaddleEntryTest() override { ResetKeyer(); }
    // A character the paddle finished, as the keyer leaves it: its elements, then 0xFF.
    static void Finished(std::initializer_list<uint8_t> elements) {
        KeyerAccess k;
        size_t i = 0;
        // A space follows each element, so four elements fill slots 0 to 7 and the end mark lands
        // in 8.
        for (uint8_t e : elements) {
            k->PaddleCharBuffer[i++] = e;
            k->PaddleCharBuffer[i++] = CodeSpace;
        }
        k->PaddleCharBuffer[i] = 0xFF;
    }
    static bool Waiting() {
        KeyerAccess k;
        return k->PaddleCharBuffer[0] != 0xFF;
    }
};

TEST_F(PaddleEntryTest, PaddleCharactersArriveInTheCallsignFieldWhileInputIsOn) {
    // Off: a finished character stays where it is and types nothing.
    Finished({CodeDit, CodeDah, CodeDit, CodeDit});
    Platform.Keys.Push(KeyCodeForChar('K'));
    Platform.Keys.Push(Key::Enter);
    CallField(Qso);
    EXPECT_EQ(Call(), "K         ");
    EXPECT_TRUE(Waiting());

    // Ctrl+Q turns paddle input on and drops what was waiting; then each character the
    // paddle finishes is typed, and the error sign (six dits) is ignored like any key.
    Platform.Keys.Push(0x1011);
    // Each time the queue runs dry the hook plays one step, after the field has dealt with the one
    // before. The K from the first CallField stays, and L and the question mark join it.
    int step = 0;
    Platform.Keys.OnEmpty = [&] {
        switch (step++) {
            case 0:
                EXPECT_FALSE(Waiting());
                Finished({CodeDit, CodeDah, CodeDit, CodeDit});
                break;
            case 1:
                Finished({CodeDit, CodeDit, CodeDit, CodeDit, CodeDit, CodeDit});
                break;
            case 2:
                Finished({CodeDit, CodeDit, CodeDah, CodeDah});
                break;
            default:
                Platform.Keys.Push(Key::Enter);
                return;
        }
        Platform.Keys.Push(0x3900);  // a key the field ignores, so the wait goes on
    };
    CallField(Qso);
    // The hook refers to locals of this test and Platform outlives them, so it is removed here.
    Platform.Keys.OnEmpty = nullptr;
    EXPECT_TRUE(Entry().PaddleInput);
    EXPECT_EQ(Call(), "KL?       ");
    EXPECT_FALSE(Waiting());
}

TEST_F(PaddleEntryTest, TheStatusRowShowsPaddleInputAndReversedPaddlesWhileTheFieldWaits) {
    std::vector<std::string> seen;
    int step = 0;
    const KeyCode keys[] = {0x1011, 0x1312, 0x1011, 0x1312};  // Ctrl+Q, Ctrl+R, each twice
    // Sampling comes before the next key, so four keys give five samples. Turning paddle input off
    // again leaves the R, as the two switches are independent.
    Platform.Keys.OnEmpty = [&] {
        seen.push_back(ScreenText(3, 48, 58));
        if (step < 4) {
            Platform.Keys.Push(keys[step++]);
            Platform.Keys.Push(0x3900);  // a key the field ignores, so the wait goes on
        } else {
            Platform.Keys.Push(Key::Enter);
        }
    };
    CallField(Qso);
    Platform.Keys.OnEmpty = nullptr;
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], "           ");
    EXPECT_EQ(seen[1], "        PD ");
    EXPECT_EQ(seen[2], "        PDR");
    EXPECT_EQ(seen[3], "          R");
    EXPECT_EQ(seen[4], "           ");
}

}  // namespace
}  // namespace dak
