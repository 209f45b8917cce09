/*
 * Checks the partial-check search from two sides: the pattern matcher and the search keys by
 * direct calls, and the popup through the entry fields as an operator would reach it. A popup test
 * first puts a log in place with OpenWith, then fills Entered, then sends a function key to
 * HandleFieldKey, which returns when the popup has closed. Whatever must be seen while it is open
 * is therefore captured in the fake keyboard's OnEmpty hook, set before the key is handled. Press
 * wraps that sequence, and Calls and PromptRow cut its pictures into callsigns and prompt text.
 */
#include <functional>

#include "core/CoreFixture.h"
#include "core/PartialCheck.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"

namespace dak {
namespace {

using test::MakeQso;
using test::ScreenRect;

class PartialCheckTest : public test::CoreTest {
  protected:
    // The QSO being typed; its call or exchange supplies the search text and its band limits the
    // checks that look at one band.
    QsoRecord Entered;

    PartialCheckTest() {
        // The check's state is reached through a global accessor, so it is reset here to keep one
        // test's result line out of the next.
        ResetPartialChecks();
        Entered.Clear();
        Entered.Band = 1;
        SetTextWindow(2, 3, 31, 23);
    }

    // Presses key in the field; every wait of the popup is answered with the next of
    // `answers`, and the popup's rectangle as it stood then is kept.
    std::vector<std::string> Press(KeyCode key, EntryField field, std::vector<KeyCode> answers) {
        // One picture per wait, so the size of the returned vector also tells how often the popup
        // stopped for a key.
        std::vector<std::string> shots;
        size_t next = 0;
        // The key under test goes straight to HandleFieldKey and not through the queue, so the
        // queue is empty at the popup's first wait and the hook runs there.
        Platform.Keys.OnEmpty = [&] {
            // Columns 42 to 80 and rows 10 to 24 give 15 lines of 39 characters: top edge, twelve
            // result rows, prompt row, bottom edge.
            shots.push_back(ScreenRect(42, 10, 80, 24));
            if (next < answers.size()) Platform.Keys.Push(answers[next++]);
        };
        HandleFieldKey(Entered, field, key);
        // The hook refers to this call's locals and must be removed before they go out of scope.
        Platform.Keys.OnEmpty = nullptr;
        // Fewer answers used than given means the popup closed earlier than the test expected.
        EXPECT_EQ(next, answers.size()) << "keys left unread";
        return shots;
    }
    // The callsigns listed on one shot of the popup, in order.
    static std::vector<std::string> Calls(const std::string& shot) {
        std::vector<std::string> calls;
        std::istringstream lines(shot);
        std::string line;
        std::getline(lines, line);  // the top edge
        for (int row = 1; row <= 12 && std::getline(lines, line); ++row) {
            // After the border come four digits of time and a blank, so the callsign fills offsets
            // 6 to 15.
            std::string call = line.substr(6, 10);
            // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
            // text is erased and the row is skipped.
            call.erase(call.find_last_not_of(' ') + 1);
            if (!call.empty()) calls.push_back(call);
        }
        return calls;
    }
    static std::string PromptRow(const std::string& shot) {
        std::istringstream lines(shot);
        std::string line;
        for (int row = 0; row <= 13; ++row) std::getline(lines, line);
        return line.substr(1, 37);
    }
};

// The pattern is compared from the first character and may end before the text does: "M?" matches
// "MAR". A letter, "#" or "." needs a character to be there, so "CT" fails on "C", while "?"
// accepts a missing one. "*" ends the comparison, which is why "M*Z" matches "MQ" although the Z
// is not found.
TEST(MatchPattern, PositionsOfThePattern) {
    struct Case {
        const char* Pattern;
        const char* Text;
        bool Match;
    } cases[] = {
        {"M?", "MA", true}, {"M?", "MD", true},  {"M?", "MAR", true},  {"M?", "NA", false},
        {"M?", "M", true},  {"#", "1", true},    {"#", "7AB", true},   {"#", "A1", false},
        {"#", "", false},   {"A*", "A", true},   {"A*", "ABCD", true}, {"A*", "BA", false},
        {".", "Q", true},   {".", "5", false},   {".", "", false},     {"", "", true},
        {"", "CT", true},   {"*", "", true},     {"CT", "C", false},   {"C?T", "CXT", true},
        {"??", "", true},   {"#.", "1A", true},  {"#.", "11", false},  {"a", "a", true},
        {"-", "/", true},   {"M*Z", "MQ", true}, {"ON", "ONT", true},  {"ONT", "ON", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchPattern(c.Pattern, c.Text), c.Match) << c.Pattern << " / " << c.Text;
}

// Every byte other than A..Z, 0..9, "#", "." and "*" stands for any character, present or not.
TEST(MatchPattern, EveryOtherByteMatchesAnything) {
    std::string others = " !\"$%&'()+,-/:;<=>?@[\\]^_`{|}~abcz";
    // The length is given because the literal starts with a zero byte, which would otherwise end
    // it at once.
    others += std::string("\0\x01\x0a\x0d\x1b\x7f\x81\xa0\xe0\xff", 10);
    for (char c : others) {
        int byte = static_cast<unsigned char>(c);
        // A letter, a digit and a high byte take turns under the wildcard. The last literal is
        // split because A is a hex digit and would be read as part of the escape.
        for (const char* text : {"XA", "5A",
                                 "\xff"
                                 "A"})
            EXPECT_TRUE(MatchPattern(std::string(1, c) + "A", text)) << byte << " / " << text;
        EXPECT_TRUE(MatchPattern(std::string(1, c), "")) << byte;
        EXPECT_FALSE(MatchPattern(std::string(1, c) + "A", "AB")) << byte;  // the next still counts
    }
}

// Both keys stop at a blank, but CallKey keeps the first character even if it is one: " W1 AW"
// gives " W1", and a cleared call gives a single blank where the exchange gives an empty string.
TEST(PartialKeys, CallAndExchangeKeys) {
    QsoRecord r;
    r.Clear();
    EXPECT_EQ(CallKey(r), " ");
    EXPECT_EQ(ExchangeKey(r), "");
    r.SetCall("JA1ABC");
    r.SetExchange("ONT");
    EXPECT_EQ(CallKey(r), "JA1ABC");
    EXPECT_EQ(ExchangeKey(r), "ONT");
    r.SetCall(" W1 AW");
    EXPECT_EQ(CallKey(r), " W1");
    r.SetCall("ABCDEFGHIJ");
    EXPECT_EQ(CallKey(r), "ABCDEFGHIJ");
    r.SetExchange("C T");
    EXPECT_EQ(ExchangeKey(r), "C");
}

// A full page: twelve hits, the page prompt on row 13; the thirteenth hit opens page two.
TEST_F(PartialCheckTest, ByCallPagesTwelveHitsAtATime) {
    std::vector<QsoRecord> log;
    // Fourteen matching calls, JA1AA to JA1AN, make one full page and two rows on the next; the
    // two extra QSOs below must not take up rows.
    for (int i = 0; i < 14; ++i) {
        QsoRecord q =
            MakeQso("JA1A" + std::string(1, static_cast<char>('A' + i)), "CT", 1, 100 + i);
        // This QSO's row shows that the report follows the mode: two digits, right-aligned in
        // three cells, with an RcvdS of 5 printed as 6.
        if (i == 3) {
            q.Mode = 0;
            q.RcvdS = 5;
        }
        log.push_back(q);
        if (i == 5) log.push_back(MakeQso("JA1ZZZ", "NY", 2));  // another band
        if (i == 6) log.push_back(MakeQso("JA2ABC", "NY", 1));  // no JA1
    }
    OpenWith(log);
    Entered.SetCall("JA1");
    std::string before = ScreenRect(42, 10, 80, 24);
    // The first Space answers the page prompt and turns the page, the second answers the closing
    // prompt.
    auto shots = Press(Key::F(10), EntryField::Call, {Key::Space, Key::Space});
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0],
              "+------------Partial Check------------+\n"
              "|0100 JA1AA     599CT   3.5           |\n"
              "|0101 JA1AB     599CT   3.5           |\n"
              "|0102 JA1AC     599CT   3.5           |\n"
              "|0103 JA1AD      56CT   3.5           |\n"
              "|0104 JA1AE     599CT   3.5           |\n"
              "|0105 JA1AF     599CT   3.5           |\n"
              "|0106 JA1AG     599CT   3.5           |\n"
              "|0107 JA1AH     599CT   3.5           |\n"
              "|0108 JA1AI     599CT   3.5           |\n"
              "|0109 JA1AJ     599CT   3.5           |\n"
              "|0110 JA1AK     599CT   3.5           |\n"
              "|0111 JA1AL     599CT   3.5           |\n"
              "|Hit any key, ESC to quit             |\n"
              "+-------------------------------------+");
    EXPECT_EQ(Calls(shots[1]), (std::vector<std::string>{"JA1AM", "JA1AN"}));
    EXPECT_EQ(PromptRow(shots[1]), "Hit any key                          ");
    EXPECT_EQ(ScreenRect(42, 10, 80, 24), before);  // the popup left no trace
    // Searching leaves the typed call as it was, padded to ten characters.
    EXPECT_EQ(Entered.CallText(), "JA1       ");
}

TEST_F(PartialCheckTest, ResultLineColours) {
    OpenWith({MakeQso("W1AW", "CT", 1, 7)});
    Entered.SetCall("W1");
    std::string attrs;
    Platform.Keys.OnEmpty = [&] {
        // Row 11 is the first result row and column 43 the first cell inside the border. The 28
        // cells read are 15 for time, blank and callsign, 3 for the report and 10 for what
        // follows.
        attrs = test::AttrText(11, 43, 70);
        Platform.Keys.Push(Key::Space);
    };
    HandleFieldKey(Entered, EntryField::Call, Key::F(10));
    // Time and callsign in the window's colour, the report in the partial-check colour 3,
    // exchange and band in 7.
    EXPECT_EQ(
        attrs,
        "0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 03 03 03 07 07 07 07 07 07 07 07 07 07");
}

TEST_F(PartialCheckTest, EscapeAtThePagePromptEndsWithoutTheLastPrompt) {
    std::vector<QsoRecord> log;
    // Thirty hits would need three pages, so a single picture proves that Esc ended the search and
    // not just the page.
    for (int i = 0; i < 30; ++i) log.push_back(MakeQso("K" + std::to_string(i) + "AB", "MA", 1));
    OpenWith(log);
    Entered.SetCall("AB");
    auto shots = Press(Key::F(10), EntryField::Call, {Key::Esc});
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(PromptRow(shots[0]).substr(0, 24), "Hit any key, ESC to quit");
    // The row counter is back at zero after an early end too, ready for the next check.
    EXPECT_EQ(PartialChecks().ResultLine, 0);
}

TEST_F(PartialCheckTest, WhatEachCheckFinds) {
    // The fourth QSO repeats the first on band 3, so it appears in the all-band cases alone, where
    // the same call is listed twice.
    OpenWith({MakeQso("JA1ABC", "CT", 1), MakeQso("JE1XYZ", "MA", 1), MakeQso("JA2ABC", "ME", 1),
              MakeQso("JA1ABC", "CT", 3), MakeQso("W1AW", "NY", 1), MakeQso("JH1AAA", "ONT", 1)});
    struct Case {
        const char* Name;
        KeyCode Key;
        EntryField Field;
        const char* Call;
        const char* Exchange;
        std::vector<std::string> Found;
    } cases[] = {
        {"by call, this band", Key::F(10), EntryField::Call, "JA1", "", {"JA1ABC"}},
        {"by call, all bands", Key::ShiftF(10), EntryField::Call, "JA1", "", {"JA1ABC", "JA1ABC"}},
        {"by call, inside", Key::F(10), EntryField::Call, "ABC", "", {"JA1ABC", "JA2ABC"}},
        {"by call, empty", Key::F(10), EntryField::Call, "", "", {}},
        {"position J 1", 0x1A40, EntryField::Call, "J 1", "", {"JA1ABC", "JE1XYZ", "JH1AAA"}},
        {"position, all bands",
         Key::AllBandPositional,
         EntryField::Exchange,
         "J 1",
         "",
         {"JA1ABC", "JE1XYZ", "JA1ABC", "JH1AAA"}},
        {"position, empty",
         0x1A40,
         EntryField::Call,
         "",
         "",
         {"JA1ABC", "JE1XYZ", "JA2ABC", "W1AW", "JH1AAA"}},
        {"position ?A", 0x1A40, EntryField::Call, "  2", "", {"JA2ABC"}},
        {"exchange, inside", Key::F(10), EntryField::Exchange, "", "M", {"JE1XYZ", "JA2ABC"}},
        {"exchange, empty", Key::F(10), EntryField::Exchange, "W1AW", "", {}},
        {"exchange, prefix", Key::F(10), EntryField::Exchange, "", "ON", {"JH1AAA"}},
    };
    for (const auto& c : cases) {
        // Both fields are set for each case, empty ones included, so no text is carried over from
        // the case before. The position check reads the call even when started from the exchange
        // field, and blanks in it match anything: "  2" finds JA2ABC by its third character.
        Entered.SetCall(c.Call);
        Entered.SetExchange(c.Exchange);
        auto shots = Press(c.Key, c.Field, {Key::Space});
        // A search that finds nothing still opens the popup and waits once at the closing prompt.
        ASSERT_EQ(shots.size(), 1u) << c.Name;
        EXPECT_EQ(Calls(shots[0]), c.Found) << c.Name;
        EXPECT_EQ(PromptRow(shots[0]).substr(0, 12), "Hit any key ") << c.Name;
    }
}

// The pattern rules reach the exchange check when the exchange holds "?" or "*" (a QSO
// that came over the link can carry them).
TEST_F(PartialCheckTest, ExchangePatterns) {
    OpenWith({MakeQso("K1A", "MA", 1), MakeQso("K1B", "MAR", 1), MakeQso("K1C", "NA", 1),
              MakeQso("K1D", "M", 1), MakeQso("K1E", "ME", 1)});
    // "M?" takes MA, MAR, M and ME but not NA; "MA*" below drops M and ME, since the A must be
    // present.
    Entered.SetExchange("M?");
    auto shots = Press(Key::F(10), EntryField::Exchange, {Key::Space});
    EXPECT_EQ(Calls(shots[0]), (std::vector<std::string>{"K1A", "K1B", "K1D", "K1E"}));
    Entered.SetExchange("MA*");
    shots = Press(Key::F(10), EntryField::Exchange, {Key::Space});
    EXPECT_EQ(Calls(shots[0]), (std::vector<std::string>{"K1A", "K1B"}));
}

// Callsigns and exchanges from the link can hold any byte: they are shown, never obeyed.
TEST_F(PartialCheckTest, ControlBytesInALoggedQsoStayInTheirCells) {
    QsoRecord odd = MakeQso("AB", "CT", 1);  // band and report beyond their tables
    // The ten bytes are stored directly in the record, with line feed, carriage return, backspace
    // and bell in the middle.
    odd.Call = {'A', 'B', '\n', '\r', '\b', '\a', 'Z', 'Z', 'Z', 'Z'};
    odd.RcvdS = 12;
    odd.Band = 9;
    OpenWith({odd});
    Entered.SetCall("AB");
    // The all-band key is needed, as band 9 is not the entered band 1 and a one-band check would
    // pass this QSO over.
    auto shots = Press(Key::ShiftF(10), EntryField::Call, {Key::Space});
    ASSERT_EQ(shots.size(), 1u);
    std::istringstream lines(shots[0]);
    std::string top, first, second;
    std::getline(lines, top);
    std::getline(lines, first);
    std::getline(lines, second);
    // Each control byte takes one cell as a dot, so the columns after it keep their place. The
    // report and band values have no text to show and leave blanks.
    EXPECT_EQ(first, "|1200 AB....ZZZZ   CT                 |");
    // An obeyed line feed would have carried part of the call into this row.
    EXPECT_EQ(second, "|                                     |");
    // The bell byte was drawn and did not ring.
    EXPECT_EQ(Video().PendingBells, 0);
}

}  // namespace
}  // namespace dak
