// LoadStateTable on the shipped tamr.dat, on the one shipped before today's list, and on a
// missing one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeoFixture.h"
#include "formats/SystemTexts.h"
#include "geo/StateTable.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::Lookup;
using test::ScreenBytes;
using test::ScreenText;

// The header lines of a tamr.dat and the abbreviations listed under each, read here on the
// file's own rules, apart from the parser under test.
struct Listed {
    std::string Code;
    std::vector<std::string> Abbreviations;
};
std::vector<Listed> ListedEntries(const std::vector<std::string>& lines) {
    std::vector<Listed> entries;
    for (size_t i = 1; i < lines.size() && lines[i].find("end of") == std::string::npos; ++i) {
        if (lines[i].rfind("  ", 0) != 0) {
            entries.push_back({lines[i].substr(31, lines[i].find(' ', 31) - 31), {}});
            continue;
        }
        std::string token;
        for (char c : lines[i].substr(2)) {
            if (c != ',' && c != ';') {
                token += c;
                continue;
            }
            entries.back().Abbreviations.push_back(token);
            token.clear();
        }
    }
    return entries;
}

class ShippedTable : public ::testing::Test {
  protected:
    void Load(const std::vector<std::string>& lines) {
        std::string file;
        for (const auto& line : lines) file += line + "\n";
        test::WriteFile("tamr.dat", file);
        LoadStateTable();
    }
    void TearDown() override { ResetStateTable(); }

    test::TestPlatform platform_;
    test::TempDir dir_;
};

TEST_F(ShippedTable, ListsTodaysEntriesInTheTablesOrderAndReportsTheCounts) {
    Load(test::ShippedLines());
    auto entries = ListedEntries(test::ShippedLines());
    ASSERT_EQ(entries.size(), 62u);
    int reachable = 0;
    for (int i = 1; i <= StateCount; ++i) {
        const Listed& e = entries[static_cast<size_t>(i - 1)];
        EXPECT_EQ(e.Code, StateCode(i)) << i;
        // Every abbreviation an exchange can be leads to the entry it is listed under.
        for (const std::string& a : e.Abbreviations) {
            if (a.size() > 4) continue;
            ++reachable;
            EXPECT_EQ(Lookup(a), i) << a;
        }
    }
    EXPECT_GT(reachable, 62);
    const auto& t = StateTable();
    EXPECT_EQ(t.EntriesRead, 62);
    EXPECT_FALSE(t.OldOrder);
    EXPECT_EQ(ScreenText(1, 1, 17), "   62 states read");
    std::string count = std::to_string(t.AbbrevCount);
    EXPECT_EQ(ScreenText(2, 1, 24),
              std::string(5 - count.size(), ' ') + count + " abbreviations read");
    EXPECT_EQ(ScreenText(3, 1, 80), std::string(80, ' '));  // no notice
    EXPECT_GE(platform_.Time.SleptMs, 1000u);
}

// The file shipped before: its entries read as today's, the start notice says so, and every
// form it accepted still resolves, to today's entry.
TEST_F(ShippedTable, TheOldFileIsReadAsTodaysListWithANotice) {
    Load(test::OldShippedLines());
    EXPECT_TRUE(StateTable().OldOrder);
    const std::string& notice = SystemText(TextName::StateFileOldOrder);
    EXPECT_EQ(ScreenBytes(3, 1, static_cast<int>(notice.size())), notice);
    EXPECT_EQ(SystemText(TextName::StateFileOldOrder, Language::English),
              "tamr.dat is in the old order (NF and LAB at 61 and 62): read as today's list");
    for (const Listed& e : ListedEntries(test::OldShippedLines())) {
        for (const std::string& a : e.Abbreviations) {
            if (a.size() > 4) continue;
            EXPECT_NE(Lookup(a), 0) << a;
        }
    }
}

TEST_F(ShippedTable, ResolvesOldAndCurrentFormsToTodaysEntries) {
    struct Case {
        const char* Exchange;
        const char* Code;
    };
    const Case cases[] = {
        {"PQ", "QC"},   {"QC", "QC"},   {"QUE", "QC"},  {"NF", "NL"},  {"NL", "NL"},
        {"NFLD", "NL"}, {"LB", "NL"},   {"LAB", "NL"},  {"NU", "NU"},  {"NT", "NT"},
        {"NWT", "NT"},  {"PE", "PE"},   {"PEI", "PE"},  {"YT", "YT"},  {"YUK", "YT"},
        {"ON", "ON"},   {"ONT", "ON"},  {"MB", "MB"},   {"MAN", "MB"}, {"SK", "SK"},
        {"SASK", "SK"}, {"AB", "AB"},   {"ALTA", "AB"}, {"BC", "BC"},  {"MASS", "MA"},
        {"MAS", "MA"},  {"CONN", "CT"}, {"CALI", "CA"}, {"CAL", "CA"}, {"TEX", "TX"},
        {"WVA", "WV"},  {"OHIO", "OH"}, {"IND", "IN"},  {"FLA", "FL"}, {"LA", "LA"},
        {"ab", "AB"},   {"XX", "???"},  {"Q", "???"},
    };
    for (const auto& lines : {test::ShippedLines(), test::OldShippedLines()}) {
        Load(lines);
        for (const Case& c : cases) EXPECT_EQ(StateCode(Lookup(c.Exchange)), c.Code) << c.Exchange;
    }
}

TEST(StateTableFile, MissingOrEmptyFileIsReportedAndEndsTheProgramWithStatusZero) {
    test::TestPlatform platform;
    test::TempDir dir;
    // An installed copy would be found: the installed folder is an empty one here.
    SetInstalledDataDir(dir.Path());
    ASSERT_EQ(FindDataFile("tamr.dat"), "tamr.dat");
    struct Restore {
        ~Restore() { SetInstalledDataDir(""); }
    } restore;
    for (const char* file : {static_cast<const char*>(nullptr), "", "\x89PNG\r\n,;\n"}) {
        SCOPED_TRACE(file ? "a file that is none" : "no file");
        if (file) test::WriteFile("tamr.dat", file);
        ResetScreen();
        try {
            LoadStateTable();
            ADD_FAILURE() << "the program went on without tamr.dat";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.Status, 0);
        }
        std::string message = Sjis("TAMR.DAT が読めません");
        EXPECT_EQ(message.substr(0, 9), "TAMR.DAT ");
        EXPECT_EQ(message.size(), 9u + 12u);  // six double-byte characters
        EXPECT_EQ(ScreenBytes(1, 1, static_cast<int>(message.size())), message);
    }
    ResetStateTable();
}

}  // namespace
}  // namespace dak
