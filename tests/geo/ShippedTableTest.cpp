// LoadStateTable on the shipped tamr.dat and on a missing one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "GeoFixture.h"
#include "geo/StateTable.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::Lookup;
using test::ScreenBytes;
using test::ScreenText;

// Loads the real tamr.dat through LoadStateTable and checks the entries, the counts shown on the
// screen and the lookup. The fixture copies the file into a temporary directory, and its members
// exist before SetUp runs, so the copy lands there. The state table is shared by the whole process
// and is therefore reset before and after each test. The missing file test stays outside the
// fixture, because it needs a directory without tamr.dat.
class ShippedTable : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetStateTable();
        test::WriteFile("tamr.dat", test::ReadFile(std::string(DAK_SHIPPED_DATA) + "/tamr.dat"));
        LoadStateTable();
    }
    void TearDown() override { ResetStateTable(); }

    test::TestPlatform platform_;
    test::TempDir dir_;
};

TEST_F(ShippedTable, Loads62EntriesInCallAreaOrderAndReportsTheCounts) {
    const char* codes =
        "CT MA ME NH RI VT NY NJ DE PA MD DC AL GA KY NC FL SC TN VA AR LA MS NM TX OK CA AZ ID MT "
        "NV OR UT WA WY MI OH WV IL IN WI CO IA KS MN MO NE ND SD NB NS PEI PQ ON MB SK AB BC NWT "
        "YUK NF LAB";
    std::istringstream expected(codes);
    const auto& t = StateTable();
    ASSERT_EQ(t.EntriesRead, 62);
    // Entries count from 1, since 0 is the lookup's answer for no match; the code list is read in
    // step with the index.
    for (int i = 1; i <= StateCount; ++i) {
        std::string code;
        expected >> code;
        EXPECT_EQ(t.Entries[i].StateCode, code) << i;
        EXPECT_EQ(t.Entries[i].StateName.size(), StateNameWidth) << i;
        EXPECT_NE(t.Entries[i].StateName[0], ' ') << i;
        EXPECT_EQ(Lookup(code), i) << code;  // every code is also an accepted exchange
    }
    EXPECT_EQ(t.Entries[27].StateName, "California" + std::string(12, ' '));
    EXPECT_EQ(ScreenText(1, 1, 17), "   62 states read");
    std::string count = std::to_string(t.AbbrevCount);
    // The count is right-aligned in five columns: 62 gets three blanks before it, a three-digit
    // count two. The 19 characters of text after it end the line at column 24.
    EXPECT_EQ(ScreenText(2, 1, 24),
              std::string(5 - count.size(), ' ') + count + " abbreviations read");
    EXPECT_GE(platform_.Time.SleptMs, 1000u);
}

TEST_F(ShippedTable, ResolvesOldAndCurrentForms) {
    struct Case {
        const char* Exchange;
        int Expected;
    };
    // Several forms may share one entry, as PQ, QC and QUE all give 53, while 0 means that nothing
    // matched.
    const Case cases[] = {
        {"PQ", 53},  {"QC", 53},   {"QUE", 53},  {"NF", 61},   {"NL", 61},   {"NFLD", 61},
        {"LB", 62},  {"LAB", 62},  {"NU", 59},   {"NT", 59},   {"NWT", 59},  {"PE", 52},
        {"PEI", 52}, {"YT", 60},   {"YUK", 60},  {"ON", 54},   {"ONT", 54},  {"MB", 55},
        {"MAN", 55}, {"SK", 56},   {"SASK", 56}, {"AB", 57},   {"ALTA", 57}, {"BC", 58},
        {"MASS", 2}, {"MAS", 2},   {"CONN", 1},  {"CALI", 27}, {"CAL", 27},  {"TEX", 25},
        {"WVA", 38}, {"OHIO", 37}, {"IND", 40},  {"FLA", 17},  {"ab", 0},    {"XX", 0},
        {"Q", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Lookup(c.Exchange), c.Expected) << c.Exchange;
}

// An abbreviation listed under two entries would silently resolve to the later one, so
// each one the lookup can reach must lead back to the entry it is listed under.
TEST_F(ShippedTable, HasNoAmbiguousAbbreviations) {
    int reachable = 0;
    for (const auto& node : StateTable().Nodes) {
        // An exchange has four characters, so a longer abbreviation can never be looked up.
        if (node->Abbrev.size() > 4) continue;
        ++reachable;
        EXPECT_EQ(Lookup(node->Abbrev), node->StateIndex) << node->Abbrev;
        EXPECT_EQ(node->Abbrev.find(' '), std::string::npos) << node->Abbrev;
    }
    // Keeps the loop from passing on an empty or nearly empty table.
    EXPECT_GT(reachable, 62);
}

TEST(StateTableFile, MissingFileIsReportedAndEndsTheProgramWithStatusZero) {
    test::TestPlatform platform;
    test::TempDir dir;
    // An installed copy would be found: the installed folder is an empty one here.
    SetInstalledDataDir(dir.Path());
    // With no copy in either place the search gives back the bare name.
    ASSERT_EQ(FindDataFile("tamr.dat"), "tamr.dat");
    // The destructor resets the installed folder however the test ends from here on, an unexpected
    // exception included.
    struct Restore {
        ~Restore() { SetInstalledDataDir(""); }
    } restore;
    try {
        LoadStateTable();
        ADD_FAILURE() << "the program went on without tamr.dat";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.Status, 0);
    }
    std::string message = Sjis("TAMR.DAT が読めません");
    EXPECT_EQ(message.substr(0, 9), "TAMR.DAT ");
    // The count is in bytes, 21 in all, and each byte fills one screen column in the comparison
    // below.
    EXPECT_EQ(message.size(), 9u + 12u);  // six double-byte characters
    EXPECT_EQ(ScreenBytes(1, 1, static_cast<int>(message.size())), message);
}

}  // namespace
}  // namespace dak
