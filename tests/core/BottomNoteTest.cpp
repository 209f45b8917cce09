// The bottom row when a dupe's earlier QSO comes while another note stands there: the two
// never overprint each other (a link notice and a dupe once read
// "0356:W1DUPlogged599MA273.50.1:32512: W1DUQ 3.5 dupe").
#include "core/CoreFixture.h"
#include "core/Dupe.h"
#include "platform/KeyTranslator.h"
#include "screen/Notes.h"
#include "screen/Screen.h"

namespace dak {
namespace {

using test::CoreTest;
using test::MakeQso;
using test::ScreenText;

TEST_F(CoreTest, ADupeOverAStandingNoteIsTheRowsOneMessageUntilItsKey) {
    OpenWith({MakeQso("W1DUP", "MA", 1, 356)});
    SetTextWindow(2, 3, 31, 23);
    WriteAt(1, NoteRow, 4, "\x03" + std::string(30, '\x06') + "\x05");  // the log window's border
    NoteRowReady();
    PostNote("logged by 127.0.0.1:32512: W1DUQ 3.5 on the other position", NoteKind::Alert);
    std::string during, arrived;
    Platform.Keys.OnEmpty = [&] {
        during = ScreenText(NoteRow, 1, 32);
        // A note that arrives while the earlier QSO stands waits for the row.
        PostNote("LINK DOWN", NoteKind::Alert);
        arrived = ScreenText(NoteRow, 1, 32);
        Platform.Keys.Push(KeyCodeForChar('x'));
    };
    QsoRecord q = MakeQso("W1DUP", "MA", 1, 1200);
    ASSERT_TRUE(DupeCheck(q));
    ShowDupe(q);
    EXPECT_EQ(during, "+0356-W1DUP------599MA--3.5----|");
    EXPECT_EQ(arrived, during);
    EXPECT_EQ(ScreenText(NoteRow, 1, 32), "+LINK DOWN---------------------|");
}

}  // namespace
}  // namespace dak
