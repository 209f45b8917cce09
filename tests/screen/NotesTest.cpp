// The bottom row's notes: one at a time on a clean row, cut at a word to the log window's 30
// cells, held while a popup or another display has the screen, and whole with their times in
// the notes window.
#include <gtest/gtest.h>

#include "formats/SystemTexts.h"
#include "platform/KeyTranslator.h"
#include "screen/Notes.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ScreenText;

const std::string Border = std::string(30, '-');

class NotesTest : public ::testing::Test {
  protected:
    test::TestPlatform Platform;
    NotesTest() {
        Texts().Lang = Language::English;
        MainScreenStands();
    }
    // The log window's lower border, as the main screen draws it.
    static void MainScreenStands() {
        WriteAt(1, NoteRow, 4, "\x03" + std::string(30, '\x06') + "\x05");
        NoteRowReady();
    }
    static std::string Row() { return ScreenText(NoteRow, 2, 31); }
};

TEST_F(NotesTest, EachNoteStartsOnACleanRowAndFitsTheLogWindow) {
    struct Step {
        const char* Text;  // nullptr: the next key
        NoteKind Kind;
        std::string Row;
        uint8_t Attribute;  // of the row's first cell
    } steps[] = {
        {"TNC not connected: 127.0.0.1:32512: Connection refused", NoteKind::Alert,
         "TNC not connected:...", 12},
        {"W1DUQ 3.5 dupe", NoteKind::Info, "W1DUQ 3.5 dupe", 14},
        {nullptr, NoteKind::Info, "", 4},  // the key: the note goes, the border is back
        {"no DXC link", NoteKind::Alert, "no DXC link", 12},
        {nullptr, NoteKind::Info, "no DXC link", 12},  // a standing note stays
        {"Saved 12 QSOs in DX27.bin", NoteKind::Info, "Saved 12 QSOs in DX27.bin", 14},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Text ? s.Text : "(key)");
        if (s.Text)
            PostNote(s.Text, s.Kind);
        else
            ClearPassingNote();
        EXPECT_EQ(Row(), s.Row + Border.substr(s.Row.size()));
        EXPECT_EQ(Video().Attr(2, NoteRow), s.Attribute);
        EXPECT_EQ(ScreenText(NoteRow, 1, 1), "+");  // the corners are never written over
        EXPECT_EQ(ScreenText(NoteRow, 32, 32), "|");
    }
    EXPECT_EQ(Notes().Recent.front().Text,
              "TNC not connected: 127.0.0.1:32512: Connection refused");
}

TEST_F(NotesTest, ANotePostedUnderAPopupIsDrawnWhenItClosesWithNothingLeftOfTheOneBefore) {
    PostNote("first note, a long one that is cut", NoteKind::Alert);
    OpenPopup(2, 18, 40, 24, "Map", 4, 4);
    ClearTextWindow();
    std::string popupRow = ScreenText(NoteRow, 2, 31);
    PostNote("second", NoteKind::Alert);
    EXPECT_EQ(ScreenText(NoteRow, 2, 31), popupRow);  // the popup is left as it is
    ClosePopup();
    EXPECT_EQ(Row(), "second" + Border.substr(6));
}

TEST_F(NotesTest, AnotherDisplayTakesTheRowAndGivesItBackToTheStandingNote) {
    PostNote("LINK DOWN to the other position", NoteKind::Alert);
    TakeNoteRow();
    EXPECT_EQ(Row(), Border);  // cleared for the dupe's earlier QSO
    WriteAt(2, NoteRow, 14, "0356");
    PostNote("LINK UP", NoteKind::Alert);  // arrives while the row is taken: it waits
    EXPECT_EQ(Row(), "0356" + Border.substr(4));
    GiveNoteRowBack();
    EXPECT_EQ(Row(), "LINK UP" + Border.substr(7));

    PostNote("what a key did", NoteKind::Info);
    TakeNoteRow();
    GiveNoteRowBack();
    EXPECT_EQ(Row(), Border);  // a passing note does not outlive the display after it
}

TEST_F(NotesTest, TheStartsNoticesAreCountedOnTheRowOnceTheMainScreenStands) {
    ResetNotes();
    PostNote("dak.cfg line 3: WPM 99 is not understood", NoteKind::Alert);
    PostNote("dak.cfg line 4: FOOBAR 12 is no keyword", NoteKind::Alert);
    EXPECT_EQ(Row(), Border);  // before the main screen the row is not the notes'
    MainScreenStands();
    EXPECT_EQ(Row(), "2 notes at start: Alt+O" + Border.substr(23));
    ResetNotes();
    PostNote("only one", NoteKind::Alert);
    MainScreenStands();
    EXPECT_EQ(Row(), "only one" + Border.substr(8));
}

TEST_F(NotesTest, TheWindowShowsTheLastNotesWholeWithTheirTimesAndScrolls) {
    for (int i = 1; i <= 25; ++i) {
        Platform.Time.Utc = {2024, 2, 17, 3, i, 7};
        PostNote("note " + std::to_string(i), NoteKind::Info);
    }
    Platform.Time.Utc = {2024, 2, 17, 3, 56, 12};
    PostNote(
        "BAK copy failed: no folder (missing/LOG.bin.tmp: No such file or directory); "
        "the log itself is safe and the contest goes on as before",
        NoteKind::Alert);
    std::vector<std::string> seen;  // the window's 19 lines at each key
    std::vector<KeyCode> keys{Key::PageUp, Key::PageUp, Key::Down, Key::Esc};
    size_t next = 0;
    Platform.Keys.OnEmpty = [&] {
        seen.push_back(test::ScreenRect(3, 4, 78, 22));
        Platform.Keys.Push(keys[next++]);
        if (next == keys.size()) Platform.Keys.OnEmpty = nullptr;
    };
    ShowNotesWindow();
    ASSERT_EQ(seen.size(), 4u);
    auto line = [&](size_t k, size_t n) { return seen[k].substr(n * 77, 76); };
    // The newest at the bottom, whole, broken at words under its time.
    EXPECT_EQ(line(0, 16).substr(0, 28), "03:56:12 BAK copy failed: no");
    std::string rest;
    for (size_t n = 17; n < 19; ++n) rest += line(0, n).substr(8);
    EXPECT_NE(rest.find(" the log itself is safe and"), std::string::npos) << rest;
    EXPECT_NE(rest.find(" before"), std::string::npos) << rest;
    EXPECT_EQ(line(0, 15).substr(0, 16), "03:25:07 note 25");
    EXPECT_EQ(line(1, 0).substr(0, 16), "03:01:07 note 1 ");  // Page Up: the oldest on top
    EXPECT_EQ(seen[2], seen[1]);                              // and no further
    EXPECT_EQ(line(3, 0).substr(0, 16), "03:02:07 note 2 ");
    EXPECT_EQ(PopupDepth(), 0);
    // Read whole, the standing note has gone from the row.
    EXPECT_EQ(Row(), Border);
}

TEST_F(NotesTest, TheWindowSaysSoWhenThereAreNoNotes) {
    ResetNotes();
    NoteRowReady();
    std::string shown;
    Platform.Keys.OnEmpty = [&] {
        shown = ScreenText(4, 3, 30);
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push(Key::Esc);
    };
    ShowNotesWindow();
    EXPECT_EQ(shown.substr(0, 12), "No notes yet");
}

}  // namespace
}  // namespace dak
