// The converter in English: LANGUAGE of dak.cfg and --lang choose its texts, and an English
// run writes nothing but ASCII to the console.
#include <gtest/gtest.h>

#include "formats/SystemTexts.h"
#include "platform/Text.h"
#include "quentar/FakeConsole.h"
#include "quentar/Quentar.h"
#include "support/Records.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::WriteFile;

bool Ascii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

class QuentarEnglish : public ::testing::Test {
  protected:
    test::TempDir Dir;
    test::FakeConsole Console;
    ~QuentarEnglish() override { ResetTexts(); }
    int Run(std::vector<std::string> args) { return RunQuentar(args, Console); }
};

TEST_F(QuentarEnglish, UsageAndMessagesFollowLanguageAndLang) {
    EXPECT_EQ(Run({"--lang=en"}), 0);  // no log name: the usage screen
    EXPECT_NE(Console.Out.find("usage:   QUENTAR <binary file name>\n"
                               "The extension BIN may be left out.\n"),
              std::string::npos)
        << Console.Out;
    EXPECT_TRUE(Ascii(Console.Out));

    WriteFile("dak.cfg", "MYCALL JA1ZZZ\nLANGUAGE EN\n");
    Console.Out.clear();
    EXPECT_EQ(Run({"NOPE"}), QuentarNoLog);
    EXPECT_NE(Console.Out.find("NOPE.BIN cannot be found\n"), std::string::npos) << Console.Out;
    EXPECT_TRUE(Ascii(Console.Out));

    // --lang beats dak.cfg; the Japanese text is the system's own, in the locale's UTF-8.
    Console.Out.clear();
    EXPECT_EQ(Run({"--lang=ja", "NOPE"}), QuentarNoLog);
    EXPECT_NE(Console.Out.find("NOPE.BIN がみつかりません\n"), std::string::npos) << Console.Out;
    Console.Out.clear();
    Console.Utf8 = false;
    EXPECT_EQ(Run({"--lang=ja", "NOPE"}), QuentarNoLog);
    EXPECT_NE(Console.Out.find("NOPE.BIN" + Sjis(" がみつかりません") + "\n"), std::string::npos);

    EXPECT_EQ(Run({"--lang=fr", "NOPE"}), QuentarRefused);
    EXPECT_EQ(Console.Err, "quentar: --lang takes en or ja\n");
}

TEST_F(QuentarEnglish, AWholeRunWithTheOverwriteQuestionIsAscii) {
    WriteFile("dak.cfg", "LANGUAGE EN\n");
    std::string bin;
    for (const char* call : {"W1AW", "K2XX"}) {
        auto b = test::MakeQso(call, "CT").Encode();
        bin.append(b.begin(), b.end());
    }
    WriteFile("LOG.BIN", bin);
    WriteFile("LOG.TXT", "old");
    Console.Keys = {'n'};
    EXPECT_EQ(Run({"LOG"}), 0);
    EXPECT_NE(Console.Out.find("LOG.TXT exists. May it be overwritten? Hit Y or y to continue\n"),
              std::string::npos)
        << Console.Out;
    EXPECT_EQ(test::ReadFile("LOG.TXT"), "old");
    Console.Keys = {'y'};
    EXPECT_EQ(Run({"LOG"}), 0);
    EXPECT_NE(Console.Out.find("completed"), std::string::npos);
    EXPECT_TRUE(Ascii(Console.Out)) << Console.Out;
}

}  // namespace
}  // namespace dak
