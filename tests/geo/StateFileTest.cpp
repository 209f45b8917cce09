// The tamr.dat parser on small fixtures, well formed and not, and the exchange lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeoFixture.h"
#include "geo/StateTable.h"

namespace dak {
namespace {

using test::Chain;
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

TEST_F(StateFile, ListsHeadersContinuationLinesAndTheClosingLine) {
    ParseStateTable({
        Header("Alpha end of", "AL"),  // the title line is never interpreted
        Header("Alphaland", "ALP"),
        "  AA,BB,",
        "xxABCDEFGHIJK;",  // columns 1 and 2 are ignored
        Header("Betaland", "BE extra"),
        "  AB;CD;",
        Header("Gammaland with a long name", "G"),
        "  G1,G2;G3;",
        "end of list",
        Header("Never read", "NR"),
        "  NR;",
    });
    const auto& t = StateTable();
    EXPECT_EQ(t.EntriesRead, 3);
    // AA, BB and the cut ABCDEFGHIJ from the first entry, AB and CD from the second, G1 to G3 from
    // the third.
    EXPECT_EQ(t.AbbrevCount, 8);
    EXPECT_EQ(t.Entries[1].StateCode, "ALP");
    // Names are padded or cut to 22 characters: 9 letters and 13 blanks here, while the third
    // entry loses its last word.
    EXPECT_EQ(t.Entries[1].StateName, "Alphaland" + std::string(13, ' '));
    // The code ends at its first blank, so "extra" is dropped.
    EXPECT_EQ(t.Entries[2].StateCode, "BE");
    EXPECT_EQ(t.Entries[3].StateName, "Gammaland with a long ");
    // Entry 0 is what a failed lookup points to, so it holds placeholder texts; its name is 23
    // characters, one more than a parsed one.
    EXPECT_EQ(t.Entries[0].StateCode, "???");
    EXPECT_EQ(t.Entries[0].StateName, "Unknown" + std::string(16, ' '));
    EXPECT_TRUE(t.Entries[4].StateCode.empty());

    // Each chain lists its abbreviations newest first; the 11-character token is cut to 10.
    EXPECT_EQ(Chain('A'), (std::vector<std::string>{"AB", "ABCDEFGHIJ", "AA"}));
    // One chain mixes entries, as it is keyed by first letter alone, so each node must carry its
    // own entry number.
    for (const AbbrevNode* n = t.AbbrevIndex['A']; n; n = n->Next) {
        EXPECT_EQ(n->StateIndex, n->Abbrev == "AB" ? 2 : 1) << n->Abbrev;
    }
    EXPECT_EQ(Lookup("BB"), 1);
    EXPECT_EQ(Lookup("CD"), 2);  // "AB;CD;" gives two and ends the list
    EXPECT_EQ(Lookup("G1"), 3);
    EXPECT_EQ(Lookup("G2"), 3);  // a ";" inside the line is followed by the next token
    EXPECT_EQ(Lookup("G3"), 3);
    EXPECT_EQ(Lookup("NR"), 0);  // after "end of"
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

TEST_F(StateFile, LookupTakesTheExchangeUpToItsFirstBlankAndMatchesExactly) {
    ParseStateTable({"t", Header("One", "ON"), "  ON,ONT,ONTAR,O N;", Header("Two", "TW"),
                     "  TW,ab;", "end of"});
    struct Case {
        const char* Exchange;
        int Expected;
    };
    const Case cases[] = {
        {"", 0},                               // blank
        {"    ", 0},                           // blank
        {" ON", 0},                            // a leading blank ends the token at once
        {"ON", 1},   {"ONT", 1}, {"ON X", 1},  // the token ends at the first blank
        {"ONTA", 0},                           // same start, different length
        {"O", 0},                              // a prefix of an abbreviation is not one
        {"on", 0},                             // case-sensitive
        {"ab", 2},   {"AB", 0},  {"QQ", 0},    // no abbreviation begins with Q
        {"TWO", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lookup(c.Exchange), c.Expected) << '"' << c.Exchange << '"';

    // Tokens longer than four characters, or holding a blank, are stored but never match.
    QsoRecord q;
    // Filling the field directly leaves no blank to end the token. ONTA must match neither ONT nor
    // the first four characters of ONTAR.
    q.Exchange = {'O', 'N', 'T', 'A'};
    EXPECT_EQ(LookupState(q), 0);
    // "O N" was the last token under O, so finding it at the head shows that it was stored.
    EXPECT_EQ(Chain('O').front(), "O N");
}

TEST_F(StateFile, AnEmptyTableResolvesNothing) {
    ParseStateTable({});
    EXPECT_EQ(StateTable().EntriesRead, 0);
    EXPECT_EQ(Lookup("CT"), 0);
    ParseStateTable({"title only"});
    EXPECT_EQ(StateTable().EntriesRead, 0);
    QsoRecord zeroed;  // a record never cleared holds NUL bytes
    EXPECT_EQ(LookupState(zeroed), 0);
}

TEST_F(StateFile, MoreThan62EntriesKeepTheFirst62) {
    std::vector<std::string> lines{"title"};
    for (int i = 1; i <= 70; ++i) {
        lines.push_back(Header("State " + std::to_string(i), "S" + std::to_string(i)));
        lines.push_back("  X" + std::to_string(i) + ";");
    }
    // Reading stops at the 63rd header. Each entry has one abbreviation, so both counts stop at 62
    // and X63 is never stored.
    ParseStateTable(lines);  // and no "end of" line either
    const auto& t = StateTable();
    EXPECT_EQ(t.EntriesRead, StateCount);
    EXPECT_EQ(t.AbbrevCount, StateCount);
    EXPECT_EQ(t.Entries[62].StateCode, "S62");
    EXPECT_EQ(Lookup("X62"), 62);
    EXPECT_EQ(Lookup("X63"), 0);
}

TEST_F(StateFile, MalformedFilesLoadWhatTheyCan) {
    // Four bytes, to fill an exchange exactly. They are negative where char is signed, so the
    // chain index has to come from the unsigned value.
    const std::string high = "\x81\x40\xFF\xE0";
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        int Entries;
        std::vector<std::pair<std::string, int>> Lookups;
    };
    // Two cases turn on where a list ends. "A1,A2" has no closing separator, so A2 is still taken
    // and the next line is read as a header. The overlong line has 309 bytes; cutting it at 255
    // leaves A1 and 250 of the X, so A2 is lost, and the unclosed tail ends the list in the same
    // way, which lets BB be read as the second header.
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
        {"bytes above 0x7F",
         {"t", Header(high, high), "  " + high + ";", "end of"},
         1,
         {{high, 1}, {high.substr(0, 3), 0}}},
        {"lines longer than 255 bytes are cut",
         {"t", Header("A", "AA"), "  A1," + std::string(300, 'X') + ",A2;", Header("B", "BB"),
          "  B1;", "end of"},
         2,
         {{"A1", 1}, {"A2", 0}, {"B1", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ParseStateTable(c.Lines);
        // The cases run without a reset between them, so an exact count also shows that nothing
        // was carried over.
        EXPECT_EQ(StateTable().EntriesRead, c.Entries);
        for (const auto& [exchange, index] : c.Lookups)
            EXPECT_EQ(Lookup(exchange), index) << exchange;
        // Holds for every stored node, whatever the input: it is not empty, is cut to length, and
        // names an entry that was really read.
        for (const auto& node : StateTable().Nodes) {
            EXPECT_FALSE(node->Abbrev.empty());
            EXPECT_LE(node->Abbrev.size(), AbbrevLength);
            EXPECT_GE(node->StateIndex, 1);
            EXPECT_LE(node->StateIndex, c.Entries);
        }
        for (const auto& e : StateTable().Entries) EXPECT_LE(e.StateCode.size(), StateCodeLength);
    }
    ParseStateTable({"t", Header("A", "AA")});
    EXPECT_EQ(StateTable().Entries[1].StateCode, "AA");
    // The code must come out empty, not as the AA that the previous parse left in this entry.
    ParseStateTable({"t", "Short"});
    EXPECT_EQ(StateTable().Entries[1].StateCode, "");
    EXPECT_EQ(StateTable().Entries[1].StateName, "Short" + std::string(17, ' '));
}

TEST_F(StateFile, TheAbbreviationCountIsBounded) {
    std::vector<std::string> lines{"t", Header("A", "AA")};
    std::string line = "  ";
    // 120 tokens make a line of 242 bytes, short enough to escape the cut at 255, and its closing
    // comma carries the list on to the next line.
    for (int i = 0; i < 120; ++i) line += "A,";
    // The ten extra lines take the total more than a thousand tokens past the limit, even after
    // the division rounds down.
    for (size_t i = 0; i < MaxAbbreviations / 120 + 10; ++i) lines.push_back(line);
    lines.push_back("  B;");
    ParseStateTable(lines);
    EXPECT_EQ(StateTable().AbbrevCount, static_cast<int>(MaxAbbreviations));
    EXPECT_EQ(StateTable().Nodes.size(), MaxAbbreviations);
    // Tokens beyond the limit are dropped, and those already stored can still be found.
    EXPECT_EQ(Lookup("A"), 1);
}

}  // namespace
}  // namespace dak
