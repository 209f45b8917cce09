// The table of named texts: every name has its row with both languages, each English text
// fits the cells of the Japanese one, and the language is chosen by dak.cfg, dak's command
// line and quentar's options.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/EntryFields.h"
#include "core/QsoLoop.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "cw/Config.h"
#include "formats/Settings.h"
#include "formats/StationConfig.h"
#include "formats/SystemTexts.h"
#include "geo/StateTable.h"
#include "packet/SerialDriver.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "quentar/FakeConsole.h"
#include "quentar/Quentar.h"
#include "quentar/QuentarOptions.h"
#include "screen/AuxWindows.h"
#include "support/Records.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        size_t end = text.find('\n', at);
        lines.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return lines;
        at = end + 1;
    }
}

bool PrintableAscii(const std::string& s) {
    for (char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

TEST(SystemTexts, EveryNameHasBothLanguagesAndEachEnglishTextFitsItsCells) {
    auto table = NamedTexts();
    ASSERT_EQ(table.size(), static_cast<size_t>(TextName::Count));
    for (size_t i = 0; i < table.size(); ++i) {
        const NamedText& t = table[i];
        std::string what = "row " + std::to_string(i) + " (" + std::string(t.Japanese) + ")";
        EXPECT_EQ(static_cast<size_t>(t.Name), i) << what << ": rows out of the names' order";
        ASSERT_FALSE(t.Japanese.empty()) << what;
        ASSERT_FALSE(t.English.empty()) << what;
        std::vector<std::string> ja = Lines(t.Japanese), en = Lines(t.English);
        ASSERT_EQ(ja.size(), en.size()) << what;
        for (size_t k = 0; k < ja.size(); ++k) {
            // A cell is a byte of the screen: a Shift-JIS character takes two.
            std::string jaBytes = Sjis(ja[k]);
            EXPECT_EQ(Cp932ToUtf8(jaBytes), ja[k]) << what << " line " << k;
            EXPECT_TRUE(PrintableAscii(en[k])) << what << ": \"" << en[k] << "\"";
            EXPECT_LE(jaBytes.size(), t.Cells) << what << " line " << k;
            EXPECT_LE(en[k].size(), t.Cells) << what << ": \"" << en[k] << "\"";
            EXPECT_EQ(ja[k].empty(), en[k].empty()) << what << " line " << k;
            if (t.Exact) {
                EXPECT_EQ(jaBytes.size(), t.Cells) << what;
                EXPECT_EQ(en[k].size(), t.Cells) << what << ": \"" << en[k] << "\"";
            }
        }
        EXPECT_EQ(SystemText(t.Name, Language::Japanese), Sjis(t.Japanese)) << what;
        EXPECT_EQ(SystemText(t.Name, Language::English), t.English) << what;
    }
}

// A text with values names each of them in both languages, so neither loses one.
TEST(SystemTexts, BothLanguagesOfATextTakeTheSameValues) {
    auto values = [](std::string_view text) {
        std::string found;
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found += text[i + 1];
        std::sort(found.begin(), found.end());
        return found;
    };
    for (const NamedText& t : NamedTexts())
        EXPECT_EQ(values(t.Japanese), values(t.English)) << t.English;
    Texts().Lang = Language::Japanese;
    EXPECT_EQ(FilledText(TextName::ConfigReadAs, {"7", "WPM 257", "WPM 1"}),
              Sjis("dak.cfg 7 行目「WPM 257」は WPM 1 として読みます"));
    Texts().Lang = Language::English;
    EXPECT_EQ(FilledText(TextName::ConfigReadAs, {"7", "WPM 257", "WPM 1"}),
              "dak.cfg line 7: \"WPM 257\" is read as WPM 1");
    EXPECT_EQ(FilledText(TextName::NoteSavedMany, {"12"}), "Saved 12 QSOs in ");  // one missing
    ResetTexts();
}

TEST(SystemTexts, JapaneseTextsAreTheSystemsShiftJisBytes) {
    // The full-width blank is 81 40; the menu's items are 18 bytes.
    EXPECT_EQ(SystemText(TextName::MenuMemo, Language::Japanese),
              " \x81\x40  \x81\x40\x83\x81\x83\x82       ");
    EXPECT_EQ(SystemText(TextName::BandMenu7Mhz, Language::Japanese), "\x81\x40  7      ");
    EXPECT_EQ(SystemText(TextName::MenuExit, Language::Japanese), "       \x8f\x49\x97\xb9       ");
    // Half-width katakana stay single bytes.
    EXPECT_NE(SystemText(TextName::HelpPage2, Language::Japanese).find("\xca\xdf\xb0\xbc\xac\xd9"),
              std::string::npos);
}

// The key column of every help line stays where the Japanese page has it: the ":" after a
// key name of nine cells, and a key name too long for it on a line of its own.
TEST(SystemTexts, EnglishHelpPagesKeepTheLayoutOfTheJapaneseOnes) {
    test::TestPlatform platform;
    for (int page = 1; page <= 3; ++page) {
        Texts().Lang = Language::Japanese;
        auto ja = HelpPageLines(page);
        Texts().Lang = Language::English;
        auto en = HelpPageLines(page);
        for (size_t k = 0; k < ja.size(); ++k) {
            auto colon = [](const std::string& line) {
                return line.size() > 15 && line.compare(13, 2, ": ") == 0;
            };
            EXPECT_EQ(colon(ja[k]), colon(en[k]))
                << "page " << page << " line " << k << ": " << en[k];
            EXPECT_LE(en[k].size(), 45u) << en[k];
            EXPECT_TRUE(PrintableAscii(en[k])) << en[k];
        }
        EXPECT_NE(ja, en) << page;
    }
    Texts().Lang = Language::English;
    std::string all;
    for (int page = 1; page <= 3; ++page)
        for (const auto& line : HelpPageLines(page)) all += line + "\n";
    // The keys as this logger binds them, as on the Japanese pages.
    EXPECT_NE(all.find("Ctrl P   : time one minute later"), std::string::npos);
    EXPECT_NE(all.find("Ctrl O   : time one minute earlier"), std::string::npos);
    EXPECT_NE(all.find("Alt M   : States/Prov map 2"), std::string::npos);
    EXPECT_NE(all.find("Comma,Esc: operation menu"), std::string::npos);
}

TEST(SystemTexts, LanguageNames) {
    struct Case {
        const char* Name;
        bool Known;
        Language Lang;
    } cases[] = {
        {"JA", true, Language::Japanese},
        {"ja", true, Language::Japanese},
        {"EN", true, Language::English},
        {" en\t", true, Language::English},
        {"E", false, {}},
        {"ENG", false, {}},
        {"", false, {}},
        {"DE", false, {}},
    };
    for (const auto& c : cases) {
        Language got = Language::English == c.Lang ? Language::Japanese : Language::English;
        Language before = got;
        EXPECT_EQ(LanguageFromName(c.Name, got), c.Known) << c.Name;
        EXPECT_EQ(got, c.Known ? c.Lang : before) << c.Name;
    }
}

// dak.cfg's LANGUAGE, then /EN or /JA: the last word wins; a bad value changes nothing.
TEST(SystemTexts, LanguageFromTheConfigurationAndTheCommandLine) {
    test::TestPlatform platform;
    test::TempDir dir;
    struct Case {
        const char* Config;
        std::vector<std::string> Args;
        Language Want;
    } cases[] = {
        {"", {}, Language::Japanese},
        {"LANGUAGE EN\n", {}, Language::English},
        {"language en ; the English texts\n", {}, Language::English},
        {"LANGUAGE EN\nLANGUAGE XX\n", {}, Language::English},
        {"LANGUAGE EN\nLANGUAGE JA\n", {}, Language::Japanese},
        {"LANGUAGE EN\n", {"/JA", "LOG"}, Language::Japanese},
        {"", {"-en"}, Language::English},
        {"", {"/EN", "/JA"}, Language::Japanese},
        {"", {"EN"}, Language::Japanese},  // a log named EN, not an option
    };
    for (const auto& c : cases) {
        Texts().Lang = Language::English;  // what a previous run left: dak.cfg starts afresh
        test::WriteFile("dak.cfg", c.Config);
        ReadConfig();
        ApplyLanguageOptions(c.Args);
        EXPECT_EQ(Texts().Lang, c.Want) << c.Config << " " << (c.Args.empty() ? "" : c.Args[0]);
    }
}

TEST(SystemTexts, QuentarReadsLanguageAndTakesLang) {
    EXPECT_EQ(StationFromConfig("MYCALL JA1ZZZ\nLANGUAGE EN\n").Lang, Language::English);
    EXPECT_EQ(StationFromConfig("LANGUAGE en\nLANGUAGE ?\n").Lang, Language::English);
    EXPECT_EQ(StationFromConfig("MYCALL JA1ZZZ\n").Lang, Language::Japanese);

    QuentarOptions o = ParseQuentarArgs({"--lang=en", "LOG"});
    ASSERT_TRUE(o.Lang.has_value());
    EXPECT_EQ(*o.Lang, Language::English);
    EXPECT_EQ(*ParseQuentarArgs({"--lang", "JA", "LOG"}).Lang, Language::Japanese);
    EXPECT_FALSE(ParseQuentarArgs({"LOG"}).Lang.has_value());
    // An option's error is said in the language of the texts, as everything quentar says.
    Texts().Lang = Language::English;
    EXPECT_EQ(ParseQuentarArgs({"--lang=de", "LOG"}).Error, "--lang takes en or ja");
    Texts().Lang = Language::Japanese;
    EXPECT_EQ(ParseQuentarArgs({"--lang=de", "LOG"}).Error,
              Sjis("--lang には en か ja を指定して下さい"));
    ResetTexts();
}

// The start-up screen's notices (rows 12 and 13) of the logger started with args on config,
// the sidetone and the COM3 keying port both failing to open.
std::string StartNotices(const std::string& config, const std::vector<std::string>& args) {
    test::TestPlatform platform;
    test::TempDir dir;
    std::filesystem::copy_file(std::string(DAK_DATA_SOURCE) + "/tamr.dat", "tamr.dat");
    ResetStateTable();
    ResetLogFiles();
    ResetRunState();
    ResetEntry();
    ResetSettings();
    test::WriteFile("dak.cfg", config);
    platform.Sound.OpenFails = true;
    std::string shown;
    platform.Keys.OnEmpty = [&] {  // at the log-name prompt
        shown = test::ScreenBytes(12) + "\n" + test::ScreenBytes(13);
        platform.Keys.OnEmpty = nullptr;
        platform.Keys.Push({Key::Enter, Key::Space, Key::Alt('X'), Key::Space});
    };
    try {
        RunDak(args);
    } catch (const ProgramExit&) {
    }
    ResetLogFiles();
    return shown;
}

// A status line of the cluster's connection as the terminal receives it.
std::string TerminalLine(const LineNotice& notice) {
    ComPort port;
    port.Notice(notice);
    std::string bytes;
    for (uint8_t b; port.Receive.Take(b);) bytes += static_cast<char>(b);
    return bytes;
}

// What quentar says converting a log of both modes to Cabrillo, with no dak.cfg.
std::string QuentarSays(const std::vector<std::string>& options) {
    test::TempDir dir;
    QsoRecord phone = test::MakeQso("K6XX", "CA");
    phone.Mode = 0;
    QsoRecord cw = test::MakeQso("W1AW", "CT");
    std::string bytes;
    for (const QsoRecord& r : {cw, phone}) {
        auto b = r.Encode();
        bytes.append(b.begin(), b.end());
    }
    test::WriteFile("LOG.BIN", bytes);
    test::FakeConsole console;
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--cabrillo", "--year=2024", "--call=DL1TST", "LOG"});
    RunQuentar(args, console);
    return console.Out + console.Err;
}

// Where the operator reads them, the texts are in the language set: Japanese unless dak.cfg
// or the command line says otherwise, the command line over dak.cfg even for what was
// worded while dak.cfg was read. One case of each kind of place; the Japanese is written out
// here, not taken from the table.
TEST(SystemTexts, EachKindOfPlaceShowsTheLanguageSet) {
    const LineNotice refused{LineNotice::Kind::CannotConnect, "dxc.example.net:7300",
                             "Connection refused", 4};
    struct Case {
        const char* What;
        std::function<std::string()> Shown;
        std::string Want;
    } cases[] = {
        {"a start notice", [] { return StartNotices("CWPORT COM3\n", {}); },
         Sjis("サイドトーン用のサウンドデバイスがありません")},
        {"a keyer notice under /EN",
         [] { return StartNotices("CWPORT COM3\nLANGUAGE JA\n", {"/EN"}); },
         "CW port /dev/ttyS2 cannot be used"},
        {"a keyer notice under /JA",
         [] { return StartNotices("CWPORT COM3\nLANGUAGE EN\n", {"/JA"}); },
         Sjis("CW ポート /dev/ttyS2 は使えません")},
        {"a cluster status line", [&] { return TerminalLine(refused); },
         "\r\n*** " +
             Sjis("dxc.example.net:7300 に接続できません: Connection refused。4 "
                  "秒後にやり直します") +
             "\r\n"},
        {"a quentar console line", [] { return QuentarSays({}); },
         "LOG.BIN には CW とフォーンの QSO があります: コンテストごとに Cabrillo "
         "ファイルを書きます "
         "(LOG-CW.log と LOG-SSB.log)\n"},
        {"a quentar console line under --lang=en", [] { return QuentarSays({"--lang=en"}); },
         "LOG.BIN holds CW and phone QSOs: one Cabrillo file for each contest, LOG-CW.log and "
         "LOG-SSB.log\n"},
    };
    for (const auto& c : cases) {
        ResetTexts();
        std::string shown = c.Shown();
        EXPECT_NE(shown.find(c.Want), std::string::npos) << c.What << ": " << shown;
    }
    ResetTexts();
}

}  // namespace
}  // namespace dak
