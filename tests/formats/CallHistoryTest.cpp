// The call-history reader over files of both forms, its lookup table, and the file the
// converter writes read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/CallHistory.h"

namespace dak {
namespace {

// A file's stations as "CALL=EXCH" in file order, then "bad:" and the bad lines named.
std::string Read(std::string_view text) {
    CallHistoryFile f = ParseCallHistory(text);
    std::string out;
    for (const auto& e : f.Entries) out += e.Call + "=" + e.Exchange + " ";
    out += "bad:" + std::to_string(f.BadLines);
    for (int n : f.BadLineNumbers) out += " " + std::to_string(n);
    return out;
}

TEST(CallHistoryReader, ReadsBothFormsInAnyLayout) {
    struct Case {
        const char* What;
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"plain, blanks, tabs or a comma between, any case, CR LF",
         "K1AR MA\r\nw1aw\tct\r\nVE3XX , on\r\n", "K1AR=MA W1AW=CT VE3XX=ON bad:0"},
        {"columns named", "!!Order!!,Call,Exch1\nK1AR,MA\n", "K1AR=MA bad:0"},
        {"columns in another order, names in any case", "!!order!!,exch1,CALL\nMA,K1AR\n",
         "K1AR=MA bad:0"},
        {"extra columns before and after, blanks around fields",
         "!!Order!!,Name,Call,Loc1,Exch1,UserText\nJohn , K1AR ,FN42, MA ,QRV 160\n",
         "K1AR=MA bad:0"},
        {"a State column is the state, over Exch1", "!!Order!!,Call,Exch1,State\nK1AR,599,MA\n",
         "K1AR=MA bad:0"},
        {"a Prov column", "!!Order!!,Call,Prov\nVE3XX,ON\n", "VE3XX=ON bad:0"},
        {"comments and blank lines anywhere",
         "# made for the contest\n\n!!Order!!,Call,Exch1\n  # indented\nK1AR,MA\n\n",
         "K1AR=MA bad:0"},
        {"a station with no exchange in its column is skipped, one short of it too",
         "!!Order!!,Call,Name,Exch1\nK1AR,JOHN,\nW1AW,HIRAM\nK2XX,,NY\n", "K2XX=NY bad:0"},
        {"the plain form before a column line, the columns after it",
         "K1AR MA\n!!Order!!,Exch1,Call\nNY,K2XX\n", "K1AR=MA K2XX=NY bad:0"},
        {"bad lines: a call alone, three words, no callsign, a character no exchange has",
         "K1AR\nK1AR 599 MA\nHELLO MA\nK1AR M@\n12345 MA\n", "bad:5 1 2 3 4 5"},
        {"a column line naming no call: nothing after it can be read",
         "!!Order!!,Name,Exch1\nJOHN,MA\n", "bad:2 1 2"},
        {"only the first five bad lines are named, all are counted",
         "a\nb\nc\nd\ne\nf\ng\nK1AR MA\n", "K1AR=MA bad:7 1 2 3 4 5"},
        {"no line end at the end", "K1AR MA", "K1AR=MA bad:0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.Text), c.Expected) << c.What;
}

TEST(CallHistoryReader, AVeryLongLineIsReadByItsFieldsOrRefused) {
    std::string filler(200000, 'x');
    EXPECT_EQ(Read("!!Order!!,Call,Exch1,UserText\nK1AR,MA," + filler + "\n"), "K1AR=MA bad:0");
    EXPECT_EQ(Read("K1AR" + filler + " MA\nW1AW CT\n"), "W1AW=CT bad:1 1");
    // A column line of many columns, the state in the last.
    std::string columns = "!!Order!!,Call";
    std::string line = "K1AR";
    for (int i = 0; i < 50000; ++i) {
        columns += ",X";
        line += ",";
    }
    EXPECT_EQ(Read(columns + ",Exch1\n" + line + ",MA\n"), "K1AR=MA bad:0");
}

TEST(CallHistoryTable, ACallKeepsItsLastExchangeAndOthersAreNotFound) {
    CallHistoryTable table;
    table.Build(ParseCallHistory("W1AW CT\nK1AR MA\nK2XX NY\nK1AR NH\n").Entries);
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.Find("K1AR"), "NH");
    EXPECT_EQ(table.Find("W1AW"), "CT");
    EXPECT_EQ(table.Find("K2XX"), "NY");
    EXPECT_EQ(table.Find("K1A"), "");
    EXPECT_EQ(table.Find("K1ARX"), "");
    EXPECT_EQ(table.Find(""), "");
}

TEST(CallHistoryText, TheWrittenFileReadsBackAsItWasWritten) {
    std::vector<CallHistoryEntry> entries{{"K1AR", "MA"}, {"VE3XX", "ON"}, {"W1AW/4", "GA"}};
    std::string text = CallHistoryText(entries, {"from DX27.bin"});
    EXPECT_EQ(text,
              "!!Order!!,Call,Exch1\r\n# from DX27.bin\r\nK1AR,MA\r\nVE3XX,ON\r\nW1AW/4,GA\r\n");
    CallHistoryFile back = ParseCallHistory(text);
    EXPECT_EQ(back.BadLines, 0);
    ASSERT_EQ(back.Entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back.Entries[i].Call, entries[i].Call);
        EXPECT_EQ(back.Entries[i].Exchange, entries[i].Exchange);
    }
}

}  // namespace
}  // namespace dak
