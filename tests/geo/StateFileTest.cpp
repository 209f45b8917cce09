// The tamr.dat parser on small fixtures, well formed and not, where its abbreviations go,
// and the exchange lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeoFixture.h"
#include "geo/StateTable.h"

namespace dak {
namespace {

using test::Header;
using test::Lookup;

// Feeds ParseStateTable lines held in memory and checks the shared table through StateTable,
// Lookup and Chain. The expected format is a title line, then for each entry a header followed by
// list lines, up to a line starting with "end of". A list goes on to the next line while its lines
// end in a comma; a semicolon at the end closes it. The table is reset around each test, and
// within a test each parse replaces what the one before it loaded.
class StateFile : public ::testing::Test {
  protected:
    void SetUp() override { ResetStateTable(); }
    void TearDown() override { ResetStateTable(); }
};

// Entries whose codes name nothing of today's list give their abbreviations to the entry at
// their place.
TEST_F(StateFile, ListsHeadersContinuationLinesAndTheClosingLine) {
    ParseStateTable({
        Header("Alpha end of", "AL"),  // the title line is never interpreted
        Header("Alphaland", "ALP"),
        "  QA,QB,",
        "xxQCDEFGHIJK;",  // columns 1 and 2 are ignored
        Header("Betaland", "BE extra"),
        "  QD;QE;",
        Header("Gammaland with a long name", "G"),
        "  Q1,Q2;Q3;",
        "end of list",
        Header("Never read", "NR"),
        "  QF;",
    });
    const auto& t = StateTable();
    EXPECT_EQ(t.EntriesRead, 3);
    EXPECT_EQ(t.AbbrevCount, 8);
    EXPECT_EQ(t.FormCount, 7);  // the 10-character token can be no exchange
    EXPECT_FALSE(t.OldOrder);
    struct Case {
        const char* Exchange;
        int Expected;
    } cases[] = {
        {"QA", 1}, {"QB", 1},  {"QCDE", 0},  // cut to 10 characters, it still never matches
        {"QD", 2}, {"QE", 2},                // "QD;QE;" gives two and ends the list
        {"Q1", 3}, {"Q2", 3},                // a ";" inside the line is followed by the next token
        {"Q3", 3}, {"QF", 0},                // after "end of"
        {"CT", 1}, {"AL", 13},               // the built-in forms stay
    };
    for (const Case& c : cases) EXPECT_EQ(Lookup(c.Exchange), c.Expected) << c.Exchange;
}

TEST_F(StateFile, AnAbbreviationUnderTwoEntriesResolvesToTheLaterOne) {
    std::vector<std::string> lines{"title"};
    for (int i = 1; i <= 40; ++i) {
        lines.push_back(Header("Entry " + std::to_string(i), "E" + std::to_string(i)));
        // ZZ is listed under entries 2 and 40 only. New nodes go to the head of the chain, so the
        // lookup meets the one from entry 40 first; Z2 on the same line still gives 2.
        lines.push_back(i == 2 || i == 40 ? "  ZZ,Z" + std::to_string(i) + ";"
                                          : "  Z" + std::to_string(i) + ";");
    }
    lines.push_back("end of");
    ParseStateTable(lines);
    EXPECT_EQ(StateTable().EntriesRead, 40);
    EXPECT_EQ(Lookup("ZZ"), 40);
    EXPECT_EQ(Lookup("Z2"), 2);
    EXPECT_EQ(Lookup("Z39"), 39);
}

// An entry goes by its code where the code names one of today's entries, an old code
// included, whatever its place; a form the table already knows keeps its entry.
TEST_F(StateFile, EntriesGoByTheirCodeAndCannotMoveAKnownForm) {
    ParseStateTable({"t", Header("Quebec", "PQ"), "  QBC;", Header("Labrador", "LAB"), "  LBR;",
                     Header("Nowhere", "ZZZ"), "  NWH;", Header("Nunavut is not NT", "NWT"),
                     "  NU,NWTS,MA;", "end of"});
    struct Case {
        const char* Exchange;
        int Expected;
    } cases[] = {
        {"QBC", 52},   // QC, though listed first
        {"LBR", 59},   // NL
        {"NWH", 3},    // no known code: the entry at its place, ME
        {"NWTS", 58},  // NT
        {"NU", 62},    // stays Nunavut
        {"MA", 2},     // stays Massachusetts
    };
    for (const Case& c : cases) EXPECT_EQ(Lookup(c.Exchange), c.Expected) << c.Exchange;
}

// A file in the old order places an entry whose code names nothing by the old order: its
// 53rd entry was Quebec, its 52nd PEI.
TEST_F(StateFile, AnOldOrderFileGoesByTheOldPlaces) {
    auto lines = test::OldShippedLines();
    lines[1 + 2 * 52] = Header("Quebec", "QUEBEC");  // a code no form names
    lines[2 + 2 * 52] = "  QBC;";
    lines[1 + 2 * 51] = Header("Prince Edward Island", "P.E.I.");
    lines[2 + 2 * 51] = "  PRI;";
    ParseStateTable(lines);
    EXPECT_TRUE(StateTable().OldOrder);
    EXPECT_EQ(StateCode(Lookup("QBC")), "QC");
    EXPECT_EQ(StateCode(Lookup("PRI")), "PE");
    lines[1 + 2 * 60] = Header("Newfoundland", "NL");  // no longer the old order
    ParseStateTable(lines);
    EXPECT_FALSE(StateTable().OldOrder);
    EXPECT_EQ(StateCode(Lookup("QBC")), "ON");  // their places in today's order
    EXPECT_EQ(StateCode(Lookup("PRI")), "QC");
}

// As the logger reads a record: the first four characters up to a blank, in either case,
// letters and digits only.
TEST_F(StateFile, LookupTakesTheExchangeUpToItsFirstBlank) {
    ParseStateTable({"t", Header("One", "X1"), "  QZ,QZT,QZTAR,Q Z,Q-Z;", "end of"});
    struct Case {
        const char* Exchange;
        int Expected;
    } cases[] = {
        {"", 0},     {"    ", 0},               // blank
        {" QZ", 0},                             // a leading blank ends the token at once
        {"QZ", 1},   {"QZT", 1},  {"QZ X", 1},  // the token ends at the first blank
        {"QZTA", 0},                            // same start, different length
        {"Q", 0},                               // a prefix of an abbreviation is not one
        {"qzt", 1},  {"ma", 2},                 // either case
        {"Q-Z", 0},                             // a byte no exchange holds
        {"QQ", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lookup(c.Exchange), c.Expected) << '"' << c.Exchange << '"';
    EXPECT_EQ(StateTable().FormCount, 2);  // QZ and QZT

    QsoRecord zeroed;  // a record never cleared holds NUL bytes
    EXPECT_EQ(LookupState(zeroed), 0);
    QsoRecord four;
    four.Exchange = {'O', 'H', 'I', 'O'};
    EXPECT_EQ(LookupState(four), 37);
}

TEST_F(StateFile, AnEmptyFileAddsNothing) {
    ParseStateTable({});
    EXPECT_EQ(StateTable().EntriesRead, 0);
    EXPECT_EQ(StateTable().FormCount, 0);
    EXPECT_EQ(Lookup("CT"), 1);
    ParseStateTable({"title only"});
    EXPECT_EQ(StateTable().EntriesRead, 0);
}

TEST_F(StateFile, MoreThan62EntriesKeepTheFirst62) {
    std::vector<std::string> lines{"title"};
    for (int i = 1; i <= 70; ++i) {
        lines.push_back(Header("State " + std::to_string(i), "S" + std::to_string(i)));
        lines.push_back("  X" + std::to_string(i) + ";");
    }
    ParseStateTable(lines);  // and no "end of" line either
    const auto& t = StateTable();
    EXPECT_EQ(t.EntriesRead, StateCount);
    EXPECT_EQ(t.AbbrevCount, StateCount);
    EXPECT_EQ(Lookup("X62"), 62);
    EXPECT_EQ(Lookup("X63"), 0);
}

TEST_F(StateFile, MalformedFilesLoadWhatTheyCan) {
    const std::string high = "\x81\x40\xFF\xE0";
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        int Entries;
        std::vector<std::pair<std::string, int>> Lookups;
    };
    const std::vector<Case> cases = {
        {"file ends inside a continued list",
         {"t", Header("A", "AA"), "  A1,", "  A2,"},
         1,
         {{"A1", 1}, {"A2", 1}}},
        {"file ends after a header",
         {"t", Header("A", "AA"), "  A1;", Header("B", "BB")},
         2,
         {{"A1", 1}}},
        {"a list line without a separator ends the list with its tail",
         {"t", Header("A", "AA"), "  A1,A2", Header("B", "BB"), "  B1;", "end of"},
         2,
         {{"A1", 1}, {"A2", 1}, {"B1", 2}}},
        {"empty tokens are skipped",
         {"t", Header("A", "AA"), "  ,,A1,,;", Header("B", "BB"), "  ;", Header("C", "CC"), "",
          "end of"},
         3,
         {{"A1", 1}}},
        {"header shorter than 32 columns has no code",
         {"t", "Short", "  S1;", "end of"},
         1,
         {{"S1", 1}}},
        {"bytes above 0x7F name nothing",
         {"t", Header(high, high), "  " + high + ";", "end of"},
         1,
         {{high, 0}, {high.substr(0, 3), 0}}},
        {"lines longer than 255 bytes are cut",
         {"t", Header("A", "AA"), "  A1," + std::string(300, 'X') + ",A2;", Header("B", "BB"),
          "  B1;", "end of"},
         2,
         {{"A1", 1}, {"A2", 0}, {"B1", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ParseStateTable(c.Lines);
        EXPECT_EQ(StateTable().EntriesRead, c.Entries);
        for (const auto& [exchange, index] : c.Lookups)
            EXPECT_EQ(Lookup(exchange), index) << exchange;
    }
}

TEST_F(StateFile, TheAbbreviationCountIsBounded) {
    std::vector<std::string> lines{"t", Header("A", "AA")};
    std::string line = "  ";
    for (int i = 0; i < 120; ++i) line += "A,";
    for (size_t i = 0; i < MaxAbbreviations / 120 + 10; ++i) lines.push_back(line);
    lines.push_back("  B;");
    ParseStateTable(lines);
    EXPECT_EQ(StateTable().AbbrevCount, static_cast<int>(MaxAbbreviations));
    EXPECT_EQ(Lookup("A"), 1);
    EXPECT_EQ(Lookup("B"), 0);  // past the bound
}

}  // namespace
}  // namespace dak
