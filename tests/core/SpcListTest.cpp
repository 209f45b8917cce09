/*
 * Tests the list of callsigns read from a text file and the search for a key within it. A case
 * mostly writes files, lets LoadSpcList fill the one shared SpcList(), and then reads back its
 * entries or walks the hits of an SpcSearch. PlainWalk works out the expected hits by a linear
 * scan, and IndexedWalk collects what the search gives, both as entry numbers, so a wrong order or
 * a lost duplicate shows as well as a wrong call. The list outlives a test, so the fixture resets
 * it at both ends.
 */
#include <cstdlib>
#include <filesystem>
#include <random>

#include "core/CoreFixture.h"
#include "core/SpcList.h"
#include "platform/Files.h"

namespace dak {
namespace {

using test::WriteFile;

class SpcListTest : public test::CoreTest {
  protected:
    SpcListTest() {
        ResetSpcList();
        // A bare name in the working directory, so a test has a fallback list only when it writes
        // one.
        SpcList().FallbackFile = "FALLBACK.SCP";
    }
    ~SpcListTest() override { ResetSpcList(); }

    static std::vector<std::string> Entries() {
        std::vector<std::string> out;
        for (const auto& e : SpcList().Entries) out.emplace_back(e.View());
        return out;
    }
    // Runs a search to its end, which a null entry marks, and copies each hit as text.
    static std::vector<std::string> Found(std::string_view key) {
        std::vector<std::string> out;
        SpcSearch search(key);
        while (const SpcEntry* e = search.Next()) out.emplace_back(e->View());
        return out;
    }
};

// The reference: every entry in file order, its first occurrence of the key at 1..10.
std::vector<uint32_t> PlainWalk(std::string_view key) {
    std::vector<uint32_t> out;
    const auto& entries = SpcList().Entries;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        // The offset counts from 0, so `at < 10` means positions 1 to 10. In 123456789ZAB the key
        // ZAB is at offset 9 and counts; one more character before it makes 10, and it does not.
        size_t at = entries[i].View().find(key);
        if (at != std::string_view::npos && at < 10) out.push_back(i);
    }
    return out;
}

// Each hit points into Entries, so its distance from the first element is its entry number. The
// list must not be loaded again during the walk.
std::vector<uint32_t> IndexedWalk(std::string_view key) {
    std::vector<uint32_t> out;
    SpcSearch search(key);
    while (const SpcEntry* e = search.Next())
        out.push_back(static_cast<uint32_t>(e - SpcList().Entries.data()));
    return out;
}

TEST_F(SpcListTest, ReadsTheFileInOrderWithoutComments) {
    // Blanks and lower case must survive the load, the carriage returns must not. The long call is
    // cut to 15 characters, and the last line counts without a line feed.
    WriteFile("DAK.SPC",
              "; comment\r\n# also a comment\r\nW1AW\r\n\r\n k3lr  \nVERYLONGCALLSIGN1234\nJA1ABC");
    LoadSpcList();
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"W1AW", " k3lr  ", "VERYLONGCALLSIG", "JA1ABC"}));
    EXPECT_EQ(SpcList().Source, "DAK.SPC");
    EXPECT_TRUE(Found(";").empty());
    EXPECT_TRUE(Found("#").empty());
}

TEST_F(SpcListTest, TheFileNamedBySpcFileNameComesFirstThenTheFallback) {
    WriteFile("FALLBACK.SCP", "#\nK1AR\n");
    LoadSpcList();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"K1AR"}));
    EXPECT_EQ(SpcList().Source, "FALLBACK.SCP");

    WriteFile("CALLS.SPC", "N2IC\n");
    Settings().SpcFileName = "CALLS.SPC";
    LoadSpcList();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"N2IC"}));

    // FALLBACK.SCP is still on the disk, so the fallback needs another name for both lookups to
    // miss. The N2IC of the load before must then be gone too.
    SpcList().FallbackFile = "NONE.SCP";
    Settings().SpcFileName = "MISSING.SPC";
    LoadSpcList();
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(SpcList().Source.empty());
    EXPECT_TRUE(Found("N2").empty());
}

TEST_F(SpcListTest, FitsOnlyAFirstOccurrenceAtPositionsOneToTen) {
    struct Case {
        const char* Entry;
        const char* Key;
        bool Fits;
    } cases[] = {
        {"W1AB", "1AB", true},
        {"JA1ABC", "1AB", true},
        {"123456789ZAB", "ZAB", true},      // position 10
        {"1234567890ZAB", "ZAB", false},    // position 11
        {"1234567891AB/1AB", "1AB", true},  // a later occurrence does not count against it
        {"ABCDEFGHIJK1AB", "1AB", false},
        {"W1AW", "W1AW", true},
        {"W1AW", "W1AWX", false},
        {"w1aw", "W1AW", false},
        {"K3LR", " ", false},
        {" K3LR", " ", true},
    };
    for (const auto& c : cases) {
        // Each case is checked twice: by the rule on the bare strings, then by a search over a
        // list holding just that entry.
        EXPECT_EQ(SpcFits(c.Entry, c.Key), c.Fits) << c.Entry << " / " << c.Key;
        ResetSpcList();
        AddSpcLine(c.Entry);
        FinishSpcList();
        EXPECT_EQ(Found(c.Key).size(), c.Fits ? 1u : 0u) << c.Entry << " / " << c.Key;
    }
}

TEST_F(SpcListTest, BadFilesGiveADefinedList) {
    std::string binary;
    for (int c = 255; c >= 0; --c) {
        binary += static_cast<char>(c);
        if (c % 13 == 0) binary += '\n';
    }
    std::string longLine(255, 'A');
    longLine.replace(0, 3, "K1Z");
    // The rest of an overlong line must be dropped, not read as further entries: 255 characters
    // give K1Z and twelve A's.
    WriteFile("LONG.SPC", longLine + "\n" + std::string(1000, 'B') + "\nW1AW\n");
    WriteFile("BIN.SPC", binary);
    WriteFile("EMPTY.SPC", "");
    std::filesystem::create_directory("DIR.SPC");

    Settings().SpcFileName = "LONG.SPC";
    LoadSpcList();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"K1ZAAAAAAAAAAAA", "BBBBBBBBBBBBBBB", "W1AW"}));

    Settings().SpcFileName = "BIN.SPC";
    LoadSpcList();
    // 21 lines: 20 ended by the added line feeds, one more by the byte 0x0A itself.
    ASSERT_EQ(Entries().size(), 21u);
    // The first line feed follows byte 247, a multiple of 13, so the first entry is the nine bytes
    // 255 to 247.
    EXPECT_EQ(Entries()[0], "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7");
    for (std::string key :
         {std::string("\x01"), std::string("\xf0"), std::string("\r"), std::string(1, '\0')})
        EXPECT_EQ(IndexedWalk(key), PlainWalk(key));

    Settings().SpcFileName = "EMPTY.SPC";
    LoadSpcList();
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(Found("W").empty());

    Settings().SpcFileName = "DIR.SPC";  // there, but cannot be read
    LoadSpcList();
    EXPECT_TRUE(Entries().empty());

    // The file is there when it is looked for and gone when it is opened.
    WriteFile("GONE.SPC", "W1AW\n");
    Settings().SpcFileName = "GONE.SPC";
    InjectFileFault(1, ENOENT);
    LoadSpcList();
    InjectFileFault(0, 0);
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(SpcList().Source.empty());
}

TEST_F(SpcListTest, AMillionLinesLoadAndTheLastIsFound) {
    std::string bytes;
    bytes.reserve(9'000'000);
    for (int i = 0; i < 1'000'000; ++i) bytes += "K" + std::to_string(i) + "\n";
    WriteFile("BIG.SPC", bytes);
    Settings().SpcFileName = "BIG.SPC";
    LoadSpcList();
    ASSERT_EQ(SpcList().Entries.size(), 1'000'000u);
    EXPECT_EQ(Found("K999999"), (std::vector<std::string>{"K999999"}));
    // Has 19 hits: K99999, the nine from K199999 to K999999, and K999990 to K999998.
    EXPECT_EQ(IndexedWalk("99999"), PlainWalk("99999"));
}

TEST_F(SpcListTest, LinesPastTheBoundAreNotRead) {
    ResetSpcList();
    // The same call each time: the bound counts entries, duplicates included.
    for (size_t i = 0; i < SpcMaxEntries + 5; ++i) AddSpcLine("W1AW");
    EXPECT_EQ(SpcList().Entries.size(), SpcMaxEntries);
}

// The index must give exactly the plain walk's entries, in the same order, for any key.
TEST_F(SpcListTest, TheIndexAgreesWithThePlainWalkOnTheDistributionList) {
    std::string master = DistributionCallList();
    if (!FileExists(master)) {
        if (std::getenv("CI")) FAIL() << master << " is missing (scripts/bootstrap installs it)";
        GTEST_SKIP() << master << " is not installed";
    }
    SpcList().FallbackFile = master;
    LoadSpcList();
    const auto& entries = SpcList().Entries;
    ASSERT_GT(entries.size(), 50'000u);
    // A fixed seed gives the same keys on each run over the same list, so a failure can be
    // repeated.
    std::mt19937 random(12);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?";
    for (int n = 0; n < 3000; ++n) {
        std::string key;
        if (n % 2 == 0) {  // a piece of a real entry: many hits
            std::string_view e = entries[random() % entries.size()].View();
            size_t at = random() % e.size();
            // The length runs from 1 to what is left of the entry, so the key is never empty: from
            // offset 2 of JA1ABC it is 1 to 4 characters, 1 up to 1ABC.
            key = std::string(e.substr(at, 1 + random() % (e.size() - at)));
        } else {  // random characters: mostly no hit at all
            size_t length = 1 + random() % 10;
            for (size_t k = 0; k < length; ++k) key += alphabet[random() % alphabet.size()];
        }
        ASSERT_EQ(IndexedWalk(key), PlainWalk(key)) << "key " << key;
    }
}

}  // namespace
}  // namespace dak
