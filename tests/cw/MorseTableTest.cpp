// The built-in Morse table and dak.cod, including the shipped Japanese definitions.
#include <filesystem>

#include "KeyerFixture.h"
#include "cw/MorseTable.h"

namespace dak::test {
namespace {

// Checks the Morse table one character at a time, as 16 raw bytes: first the built-in entries,
// then single definition lines applied over them, then the whole shipped file. The table is shared
// state that definition lines change in place, so the tests that apply them rebuild it first.
class Morse : public KeyerFixture {
  protected:
    std::vector<uint8_t> Entry(uint8_t c) const {
        const auto& e = MorseTable()[c];
        return {e.begin(), e.end()};
    }
    // Pads to the full 16 bytes with 0xFF, so a comparison also catches stray bytes after the
    // expected codes.
    static std::vector<uint8_t> Codes(std::initializer_list<uint8_t> head) {
        std::vector<uint8_t> v(head);
        v.resize(16, 0xFF);
        return v;
    }
};

TEST_F(Morse, BuiltInEntries) {
    EXPECT_EQ(Entry('A'), Codes({1, 0, 3, 2, 9}));
    EXPECT_EQ(Entry('~'), Codes({3, 0, 1, 0, 1, 0, 1, 0, 3, 0, 1, 0, 3, 2, 9}));  // BK
    EXPECT_EQ(Entry(' '), Codes({0, 2, 9}));
    EXPECT_EQ(Entry('p'), Codes({1, 0, 9}));
    EXPECT_EQ(Entry('@'), Codes({0xDD, 0xCC}));
    EXPECT_EQ(Entry('%'), std::vector<uint8_t>(16, 0xEE));
    EXPECT_EQ(Entry('{'), std::vector<uint8_t>(16, 0x14));
    EXPECT_EQ(Entry('b'), Codes({}));  // undefined: ends a text
}

// A line overwrites an entry from its start and leaves the rest. X is built in as 3 0 1 0 1 0 3 2
// 9; three new marks fill seven bytes, so the old 2 9 remains behind them. Eight marks would need
// 8 * 2 + 1 = 17 bytes, so T keeps its entry.
TEST_F(Morse, DakCodLines) {
    struct Case {
        const char* Line;
        uint8_t Character;
        std::vector<uint8_t> Expected;
    } cases[] = {
        {"X\t-\xA5-", 'X', Codes({3, 0, 1, 0, 3, 2, 9, 2, 9})},  // old tail stays
        {"\xB2\t\xA5-", 0xB2, Codes({1, 0, 3, 2, 9})},           // half-width katakana I
        {"E\t-   ; blanks after the marks", 'E', Codes({3, 2, 9})},
        {"K\t", 'K', Codes({9, 0, 1, 0, 3, 2, 9})},  // no marks: sends nothing
        {";Z\t-", 'Z', Codes({3, 0, 3, 0, 1, 0, 1, 2, 9})},
        {"T\t--------", 'T', Codes({3, 2, 9})},  // eight marks would leave the entry
        {"T -", 'T', Codes({3, 2, 9})},          // no TAB
        {"N\t-x", 'N', Codes({3, 0, 1, 2, 9})},  // other marks keep their bytes
    };
    for (const auto& c : cases) {
        // Without a fresh table, one case's leftover bytes would show in the next.
        BuildBuiltInMorse();
        ApplyMorseLine(c.Line);
        EXPECT_EQ(Entry(c.Character), c.Expected) << c.Line;
    }
}

TEST_F(Morse, ShippedFileDefinesJapaneseMorse) {
    std::filesystem::copy_file(std::string(DAK_SOURCE_DIR) + "/data/dak.cod", "dak.cod");
    BuildBuiltInMorse();
    LoadMorseFile();
    struct Kana {
        uint8_t Byte;
        const char* Marks;
    } kana[] = {{0xB1, "--.--"}, {0xB2, ".-"},    {0xB3, "..-"},  {0xDD, ".-.-."},
                {0xDE, ".."},    {0xDF, "..--."}, {0xA6, ".---"}, {0xB0, ".--.-"},
                {0xC2, ".--."},  {0xAF, ".--."},  {0xBA, "----"}, {0xD7, "..."}};
    for (const auto& k : kana) {
        auto e = MorseFromMarks(k.Marks);
        EXPECT_EQ(Entry(k.Byte), std::vector<uint8_t>(e.begin(), e.end())) << int(k.Byte);
    }
    // An int counter makes a failure print the code as a number, not as a raw byte.
    for (int c = 0xA6; c <= 0xDF; ++c) EXPECT_NE(Entry(c)[0], 0xFF) << c;
    EXPECT_EQ(Entry('A'), Codes({1, 0, 3, 2, 9}));  // the Latin letters stay
}

}  // namespace
}  // namespace dak::test
