// The worked/needed grid and the two map pages, as golden screens over a small fixture log.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GeoFixture.h"
#include "core/RunState.h"
#include "core/Score.h"
#include "geo/StateMaps.h"
#include "geo/StateTable.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "support/Records.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ScreenRect;

// 62 worked marks with "*" for the given states.
std::string Marks(std::set<int> worked) {
    std::string s;
    // State i lands at offset i - 1, so Marks({62}) is 61 dots followed by a star. A number
    // outside 1 to StateCount adds nothing to the string.
    for (int i = 1; i <= StateCount; ++i) s += worked.count(i) ? '*' : '.';
    return s;
}

class StateMaps : public ::testing::Test {
  protected:
    void SetUp() override {
        ParseStateTable(test::ShippedLines());
        ResetScore();
        dak::Run().ContestMode = 1;  // the fixture's QSOs are of the CW contest
        ResetStateMaps();
        SetTextAttribute(0x07);
    }
    void TearDown() override {
        ResetStateTable();
        ResetScore();
    }
    // The fixture log: CT on 3.5 and 28, NY on 7 only, CA on 14, ON on 28, NL on 1.9 (sent
    // as LAB), NU on 14.
    void LogFixture() {
        for (auto q : {test::MakeQso("W1AW", "CT", 1), test::MakeQso("W2XX", "NY", 2),
                       test::MakeQso("K6XX", "CA", 3), test::MakeQso("VE3AA", "ON", 5),
                       test::MakeQso("W1AW", "CT", 5), test::MakeQso("VO2AA", "LAB", 0),
                       test::MakeQso("VY0ERC", "NU", 3)})
            CountMult(q);
    }
    // Runs f, taking a shot of the screen each time it waits for a key, then giving it the
    // next of keys (Esc after the last).
    std::vector<VideoBuffer> Shots(void (*f)(), std::vector<KeyCode> keys) {
        std::vector<VideoBuffer> shots;
        size_t index = 0;
        platform_.Keys.OnEmpty = [&] {
            shots.push_back(Video());
            platform_.Keys.Push(index < keys.size() ? keys[index] : Key::Esc);
            if (index++ == keys.size()) platform_.Keys.OnEmpty = nullptr;
        };
        f();
        return shots;
    }
    // The popup's rectangle as text in one shot.
    static std::string Rect(const VideoBuffer& shot, int left, int top, int right, int bottom) {
        VideoBuffer now = Video();
        Video() = shot;
        std::string text = ScreenRect(left, top, right, bottom);
        Video() = now;
        return text;
    }
    test::TestPlatform platform_;
};

TEST_F(StateMaps, GridShowsEveryStateUnderItsCodeAndItsBandRows) {
    LogFixture();
    for (int r = 1; r <= 25; ++r) WriteAt(1, r, 0x1E, std::string(80, 'x'));
    SetTextAttribute(0x17);
    auto before = Video().Bytes;
    auto shots = Shots(ShowWorkedGrid, {});
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(Rect(shots[0], 6, 3, 76, 14),
              "+-------------------------State/Province Map--------------------------+\n"
              "|" +
                  std::string(69, ' ') +
                  "|\n"
                  "|    CMMNRVNNDPMDAGKNFSTVALMNTOCAIMNOUWWMOWIIWCIKMMNNSNNQOMSABNNYPN   |\n"
                  "|    TAEHITYJEADCLAYCLCNARASMXKAZDTVRTAYIHVLNIOASNOEDDBSCNBKBCTLTEU   |\n"
                  "| 1.9" +
                  Marks({59}) +
                  "   |\n"
                  "| 3.5" +
                  Marks({1}) +
                  "   |\n"
                  "|   7" +
                  Marks({7}) +
                  "   |\n"
                  "|  14" +
                  Marks({27, 62}) +
                  "   |\n"
                  "|  21" +
                  Marks({}) +
                  "   |\n"
                  "|  28" +
                  Marks({1, 53}) +
                  "   |\n"
                  "|      * Worked    . Needed" +
                  std::string(43, ' ') +
                  "|\n"
                  "+---------------------------------------------------------------------+");
    EXPECT_EQ(shots[0].Attr(8, 7), 0x17);    // band label, in the colour the popup found
    EXPECT_EQ(shots[0].Attr(11, 4), 0x17);   // header
    EXPECT_EQ(shots[0].Attr(13, 13), 0x13);  // legend
    EXPECT_EQ(shots[0].Attr(11, 8), 0x1E);   // a mark
    // Closed by the key, the screen is as it was and the cursor shown again.
    EXPECT_EQ(Video().Bytes, before);
    EXPECT_TRUE(Video().CursorShown);
    EXPECT_EQ(PopupDepth(), 0);
}

TEST_F(StateMaps, AnEmptyLogShowsOnlyNeededMarks) {
    auto shots = Shots(ShowWorkedGrid, {});
    ASSERT_EQ(shots.size(), 1u);
    std::string grid = Rect(shots[0], 7, 7, 75, 13);
    // The first star anywhere in the rectangle must be the one in the legend, so no state is
    // marked as worked.
    EXPECT_EQ(grid.find('*'), grid.find("* Worked"));
    // The key is queued before the call, so the grid finds it at its first wait. The empty queue
    // at the end shows that the grid took it.
    platform_.Keys.Push(Key::Space);  // any key closes it, not only Esc
    ShowWorkedGrid();
    EXPECT_EQ(PopupDepth(), 0);
    EXPECT_EQ(platform_.Keys.Pending(), 0u);
}

TEST_F(StateMaps, PagesListEveryStateWithItsMarksAndTurnEitherWay) {
    LogFixture();
    auto shots = Shots(ShowStateMapPages, {Key::PageUp, Key::PageUp, 0x5100});
    ASSERT_EQ(shots.size(), 4u);
    auto page = [&](size_t k) { return Rect(shots[k], 2, 3, 79, 24); };
    const std::string page1 =
        "+-----------------------------State/Province Map-----------------------------+\n"
        "| W1                                     NC North Carolina         |......|  |\n"
        "|  CT Connecticut            |.*...*|    FL Florida                |......|  |\n"
        "|  MA Massachusetts          |......|    SC South Carolina         |......|  |\n"
        "|  ME Maine                  |......|    TN Tennessee              |......|  |\n"
        "|  NH New Hampshire          |......|    VA Virginia               |......|  |\n"
        "|  RI Rhode Island           |......|   W5                                   |\n"
        "|  VT Vermont                |......|    AR Arkansas               |......|  |\n"
        "| W2                                     LA Louisiana              |......|  |\n"
        "|  NY New York               |..*...|    MS Mississippi            |......|  |\n"
        "|  NJ New Jersey             |......|    NM New Mexico             |......|  |\n"
        "| W3                                     TX Texas                  |......|  |\n"
        "|  DE Delaware               |......|    OK Oklahoma               |......|  |\n"
        "|  PA Pennsylvania           |......|   W6                                   |\n"
        "|  MD Maryland               |......|    CA California             |...*..|  |\n"
        "|  DC District of Columbia   |......|   W7                                   |\n"
        "| W4                                     AZ Arizona                |......|  |\n"
        "|  AL Alabama                |......|    ID Idaho                  |......|  |\n"
        "|  GA Georgia                |......|    MT Montana                |......|  |\n"
        "|  KY Kentucky               |......|    NV Nevada                 |......|  |\n"
        "| PageUp, PageDown, ESC                                                      |\n"
        "+----------------------------------------------------------------------------+";
    const std::string page2 =
        "+-----------------------------State/Province Map-----------------------------+\n"
        "|  OR Oregon                 |......|    ND North Dakota           |......|  |\n"
        "|  UT Utah                   |......|    SD South Dakota           |......|  |\n"
        "|  WA Washington             |......|   VE                                   |\n"
        "|  WY Wyoming                |......|    NB New Brunswick          |......|  |\n"
        "| W8                                     NS Nova Scotia            |......|  |\n"
        "|  MI Michigan               |......|    QC Quebec                 |......|  |\n"
        "|  OH Ohio                   |......|    ON Ontario                |.....*|  |\n"
        "|  WV West Virginia          |......|    MB Manitoba               |......|  |\n"
        "| W9                                     SK Saskatchewan           |......|  |\n"
        "|  IL Illinois               |......|    AB Alberta                |......|  |\n"
        "|  IN Indiana                |......|    BC British Columbia       |......|  |\n"
        "|  WI Wisconsin              |......|    NT Northwest Territories  |......|  |\n"
        "| W0                                     NL Newfoundland/Labrador  |*.....|  |\n"
        "|  CO Colorado               |......|    YT Yukon                  |......|  |\n"
        "|  IA Iowa                   |......|    PE Prince Edward Island   |......|  |\n"
        "|  KS Kansas                 |......|    NU Nunavut                |...*..|  |\n"
        "|  MN Minnesota              |......|                                        |\n"
        "|  MO Missouri               |......|                                        |\n"
        "|  NE Nebraska               |......|                                        |\n"
        "| PageUp, PageDown, ESC                                                      |\n"
        "+----------------------------------------------------------------------------+";
    EXPECT_EQ(page(0), page1);
    EXPECT_EQ(page(1), page2);              // Page Up on page 1
    EXPECT_EQ(page(2), page1);              // and again
    EXPECT_EQ(page(3), page2);              // the keypad's Page Down turns too
    EXPECT_EQ(shots[0].Attr(4, 4), 0x03);   // a call-area label
    EXPECT_EQ(shots[0].Attr(5, 5), 0x07);   // a map line
    EXPECT_EQ(shots[0].Attr(4, 23), 0x03);  // the key line
    EXPECT_EQ(PopupDepth(), 0);

    // Left on page 2, the map opens on page 2; keys other than the page keys do nothing.
    shots = Shots(ShowStateMapPages, {Key::Enter});
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(page(0), page2);
    EXPECT_EQ(page(1), page2);
}

}  // namespace
}  // namespace dak
