// Terminal byte sequences to KeyCodes: every form the supported terminals send, the ESC
// delay at its boundary, split and broken sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/KeyTranslator.h"

namespace dak {
namespace {

struct Popped {
    KeyCode Code;
    bool Shift;
    bool operator==(const Popped&) const = default;
};

std::vector<Popped> Drain(KeyTranslator& t) {
    std::vector<Popped> out;
    KeyCode k;
    bool s;
    while (t.Pop(k, s)) out.push_back({k, s});
    return out;
}

// Feeds the bytes at once, then lets the ESC delay pass.
std::vector<Popped> Translate(const std::string& bytes) {
    KeyTranslator t;
    for (char c : bytes) t.Feed(static_cast<uint8_t>(c));
    t.Elapsed(KeyTranslator::EscDelayMs);
    EXPECT_FALSE(t.Pending());
    return Drain(t);
}

std::vector<KeyCode> Codes(const std::string& bytes) {
    std::vector<KeyCode> out;
    for (const auto& p : Translate(bytes)) out.push_back(p.Code);
    return out;
}

struct Case {
    const char* Bytes;
    KeyCode Code;
    bool Shift = false;
};

TEST(KeyTranslator, SingleSequencesGiveTheirKeyCode) {
    const Case cases[] = {
        // Character keys with the Japanese 106-key scan codes.
        {"a", 0x1E61},
        {"A", 0x1E41},
        {"1", 0x0231},
        {"0", 0x0B30},
        {" ", 0x3920},
        {"@", 0x1A40},
        {"^", 0x0D5E},
        {"_", 0x0C5F},
        {"+", 0x272B},
        {";", 0x273B},
        {",", 0x332C},
        {"\\", 0x7D5C},
        {"|", 0x7D7C},
        {"`", 0x0B00},
        // Control bytes.
        {"\r", 0x1C0D},
        {"\n", 0x240A},
        {"\t", 0x0F09},
        {"\x7f", 0x0E08},
        {"\x08", 0x0E08},
        {"\x01", 0x1E01},
        {"\x03", 0x2E03},
        {"\x0b", 0x250B},
        {"\x0c", 0x260C},
        {"\x0f", 0x180F},
        {"\x10", 0x1910},
        {"\x11", 0x1011},
        {"\x13", 0x1F13},
        {"\x17", 0x1117},
        {"\x1a", 0x2C1A},
        {"\x1b", 0x011B},
        // Alt as an ESC prefix.
        {"\x1bx", 0x2D00},
        {"\x1bX", 0x2D00},
        {"\x1b/", 0x3500},
        {"\x1bk", 0x2500},
        {"\x1b"
         "1",
         0x7800},
        {"\x1b"
         "0",
         0x8100},
        {"\x1b\r", 0x1C00},
        // F1..F10: xterm, tmux, rxvt, the Linux console.
        {"\x1bOP", 0x3B00},
        {"\x1bOS", 0x3E00},
        {"\x1b[11~", 0x3B00},
        {"\x1b[14~", 0x3E00},
        {"\x1b[[A", 0x3B00},
        {"\x1b[[E", 0x3F00},
        {"\x1b[15~", 0x3F00},
        {"\x1b[17~", 0x4000},
        {"\x1b[19~", 0x4200},
        {"\x1b[20~", 0x4300},
        {"\x1b[21~", 0x4400},
        // Shift, Ctrl and Alt with function keys.
        {"\x1b[1;2P", 0x5400, true},
        {"\x1bO2P", 0x5400, true},
        {"\x1b[15;2~", 0x5800, true},
        {"\x1b[21;2~", 0x5D00, true},
        {"\x1b[23~", 0x5400, true},
        {"\x1b[24~", 0x5500, true},
        {"\x1b[25~", 0x5600, true},
        {"\x1b[34~", 0x5D00, true},
        {"\x1b[1;5P", 0x5E00},
        {"\x1b[1;5Q", 0x5F00},
        {"\x1b[21;5~", 0x6700},
        {"\x1b[11^", 0x5E00},
        {"\x1b[1;3P", 0x6800},
        {"\x1b[23;2~", 0x8700, true},
        {"\x1b[24;5~", 0x8A00},
        // The cursor block in its CSI, SS3, console and rxvt forms.
        {"\x1b[A", 0x48E0},
        {"\x1bOA", 0x48E0},
        {"\x1b[B", 0x50E0},
        {"\x1b[C", 0x4DE0},
        {"\x1b[D", 0x4BE0},
        {"\x1b[H", 0x47E0},
        {"\x1bOH", 0x47E0},
        {"\x1b[1~", 0x47E0},
        {"\x1b[7~", 0x47E0},
        {"\x1b[F", 0x4FE0},
        {"\x1b[4~", 0x4FE0},
        {"\x1b[8~", 0x4FE0},
        {"\x1b[5~", 0x49E0},
        {"\x1b[6~", 0x51E0},
        {"\x1b[2~", 0x52E0},
        {"\x1b[3~", 0x53E0},
        {"\x1b[1;2A", 0x48E0, true},
        {"\x1b[a", 0x48E0, true},
        {"\x1b[1;5A", 0x8DE0},
        {"\x1bOa", 0x8DE0},
        {"\x1b[1;5B", 0x91E0},  // Ctrl+Down, the band map's next spot down
        {"\x1bOb", 0x91E0},
        {"\x1b[6;3~", 0xA100},
        {"\x1b\x1b[6~", 0xA100},
        // Keypad, Shift+Enter, Shift+Tab.
        {"\x1bOM", 0xE00D},
        {"\x1bOk", 0x4E2B},
        {"\x1bOq", 0x4F31},
        {"\x1b[13;2u", 0x1C0D, true},
        {"\x1b[Z", 0x0F00, true},
        {"\x1b[27;5;97~", 0x1E01},
        // Half-width katakana typed with the kana keys.
        {"\xef\xbd\xb1", 0x00B1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.Bytes)));
        EXPECT_EQ(Translate(c.Bytes), (std::vector<Popped>{{c.Code, c.Shift}}));
    }
}

TEST(KeyTranslator, SequencesThatAreNoKeysAreDroppedWhole) {
    const char* cases[] = {
        "\x1b[?1;2c",     // a terminal's reply
        "\x1b[200~",      // paste mark
        "\x1b[<0;10;5M",  // SGR mouse report
        "\x1b[M !!",      // X10 mouse report
        "\x1b[99X",       // unknown final byte
        "\xc3\xa9",       // a UTF-8 letter no key types
        "\xe6\x97\xa5",   // a kanji
        "\x80\xbf\xff",   // stray bytes
    };
    for (const char* bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        EXPECT_EQ(Codes(std::string(bytes) + "b"), std::vector<KeyCode>{0x3062});
    }
}

TEST(KeyTranslator, BrokenSequencesLoseOnlyThemselves) {
    // ESC in the middle starts the next sequence.
    EXPECT_EQ(Codes("\x1b[1\x1b[A"), std::vector<KeyCode>{0x48E0});
    // A control byte ends the broken sequence and counts itself.
    EXPECT_EQ(Codes("\x1b[1\x03"), std::vector<KeyCode>{0x2E03});
    // A cut UTF-8 character does not swallow the key after it.
    EXPECT_EQ(Codes("\xe6\x97z"), std::vector<KeyCode>{0x2C7A});
    // ESC ESC x is Esc, then Alt+x.
    EXPECT_EQ(Codes("\x1b\x1bx"), (std::vector<KeyCode>{0x011B, 0x2D00}));
    // An over-long sequence is dropped up to its final byte and holds no more than the cap.
    KeyTranslator t;
    t.Feed(0x1B);
    t.Feed('[');
    for (int i = 0; i < 5000; ++i) t.Feed('1');
    t.Feed('~');
    t.Feed('b');
    EXPECT_EQ(Drain(t), (std::vector<Popped>{{0x3062, false}}));
}

TEST(KeyTranslator, LoneEscIsDecidedAtTheDelay) {
    KeyTranslator t;
    t.Feed(0x1B);
    t.Elapsed(KeyTranslator::EscDelayMs - 1);
    EXPECT_TRUE(t.Pending());
    EXPECT_FALSE(t.HasKey());
    t.Elapsed(1);
    EXPECT_EQ(Drain(t), (std::vector<Popped>{{0x011B, false}}));

    // Within the delay the next byte makes Alt+x; after it, Esc and x.
    t.Feed(0x1B);
    t.Elapsed(24);
    t.Feed('x');
    EXPECT_EQ(Drain(t), (std::vector<Popped>{{0x2D00, false}}));
    t.Feed(0x1B);
    t.Elapsed(25);
    t.Feed('x');
    EXPECT_EQ(Drain(t), (std::vector<Popped>{{0x011B, false}, {0x2D78, false}}));
}

TEST(KeyTranslator, TimedOutPrefixes) {
    struct TimeoutCase {
        const char* Bytes;
        std::vector<KeyCode> Codes;
    };
    const TimeoutCase cases[] = {
        {"\x1b[", {0x1B00}},  // Alt+[
        {"\x1bO", {0x1800}},  // Alt+O
        {"\x1b\x1b", {0x011B, 0x011B}},
        {"\x1b\x1b[", {0x011B, 0x1B00}},
        {"\x1b[1;", {}},  // a sequence cut short
        {"\xe6\x97", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.Bytes)));
        KeyTranslator t;
        for (const char* p = c.Bytes; *p; ++p) t.Feed(static_cast<uint8_t>(*p));
        t.Elapsed(KeyTranslator::EscDelayMs);
        t.Feed('A');  // after the delay a letter is a letter again
        std::vector<KeyCode> want = c.Codes;
        want.push_back(0x1E41);
        std::vector<KeyCode> got;
        for (const auto& p : Drain(t)) got.push_back(p.Code);
        EXPECT_EQ(got, want);
    }
}

TEST(KeyTranslator, SequencesSplitOverTimeStillDecode) {
    // Each byte restarts the delay, so a slow link does not break a sequence apart.
    for (const char* seq : {"\x1b[15;2~", "\x1bOP", "\x1b\x1b[6~", "\x1b[13;2u"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(seq)));
        KeyTranslator t;
        for (const char* p = seq; *p; ++p) {
            t.Feed(static_cast<uint8_t>(*p));
            if (p[1]) {
                EXPECT_FALSE(t.HasKey());
                t.Elapsed(KeyTranslator::EscDelayMs - 1);
            }
        }
        EXPECT_EQ(Drain(t).size(), 1u);
    }
}

TEST(KeyTranslator, WaitingKeysAreBounded) {
    KeyTranslator t;
    for (size_t i = 0; i < KeyTranslator::MaxKeys + 100; ++i) t.Feed('a');
    EXPECT_EQ(Drain(t).size(), KeyTranslator::MaxKeys);
}

TEST(KeyCodes, NamedKeysAndHelpers) {
    EXPECT_EQ(Key::Alt('X'), 0x2D00);
    EXPECT_EQ(Key::Alt('/'), 0x3500);
    EXPECT_EQ(Key::Ctrl('a'), 0x1E01);
    EXPECT_EQ(NamedKeyCode(NamedKey::PageDown, {false, true, false}), 0xA100);
    EXPECT_EQ(NamedKeyCode(NamedKey::F10, {false, false, true}), 0x6700);
    EXPECT_EQ(NamedKeyCode(NamedKey::End, {}), 0x4FE0);
}

}  // namespace
}  // namespace dak
