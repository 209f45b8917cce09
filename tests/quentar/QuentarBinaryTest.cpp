// The real quentar program: usage, a missing log, the overwrite question answered through
// its standard input, and the locale's say in how Japanese texts come out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "formats/QsoRecord.h"
#include "platform/Text.h"
#include "quentar/Quentar.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ReadFile;
using test::WriteFile;

struct Result {
    int Status = -1;
    std::string Out;
};

// Runs quentar in the current directory with the given arguments, locale and input.
Result Quentar(const std::string& args, const std::string& input = "",
               const std::string& locale = "C.UTF-8") {
    WriteFile("input", input);
    std::string command =
        "LC_ALL=" + locale + " '" + QUENTAR_BINARY + "' " + args + " <input >out 2>err";
    int raw = std::system(command.c_str());
    Result r;
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.Out = ReadFile("out");
    return r;
}

std::string OneRecord() {
    QsoRecord r;
    r.Month = 2;
    r.Day = 17;
    r.TimeHhmm = 7;
    r.SetCall("W1AW");
    r.SetExchange("CT");
    r.RcvdS = 8;
    r.Band = 1;
    r.Mode = 1;
    r.Power = 10;
    r.Points = 3;
    auto b = r.Encode();
    return std::string(b.begin(), b.end());
}

constexpr const char* Banner =
    "==================================================\n"
    "Binary to Text Converter for  DAK  Rel. TAMR\n"
    "version 4.1  by the DAK authors\n"
    "==================================================\n";

TEST(QuentarBinary, UsageWithoutAName) {
    test::TempDir dir;
    for (const char* args : {"", "-h", "my-log"}) {
        Result r = Quentar(args);
        EXPECT_EQ(r.Status, 0) << args;
        EXPECT_EQ(r.Out.rfind(std::string("\n") + Banner +
                                  "使い方   QUENTAR <バイナリーファイル名>\n"
                                  "拡張子 BIN は省略できます。\n",
                              0),
                  0u)
            << args << r.Out;
    }
}

TEST(QuentarBinary, MissingLog) {
    test::TempDir dir;
    Result r = Quentar("NOPE");
    EXPECT_EQ(r.Status, QuentarNoLog);
    EXPECT_EQ(r.Out, std::string(Banner) + "NOPE.BIN がみつかりません\n");
    r = Quentar("NOPE", "", "C");  // no UTF-8 locale: the Shift-JIS bytes themselves
    EXPECT_EQ(r.Out, std::string(Banner) + "NOPE.BIN" + Sjis(" がみつかりません") + "\n");
    EXPECT_FALSE(std::filesystem::exists("NOPE.TXT"));
}

TEST(QuentarBinary, OverwriteDeclinedAndAccepted) {
    test::TempDir dir;
    WriteFile("LOG.bin", OneRecord());
    WriteFile("LOG.TXT", "keep me");
    const std::string question =
        "LOG.TXT が存在します。上書きしてよろしいですか？ Hit Y or y to continue\n";
    for (const char* answer : {"n", "", "\x03"}) {
        Result r = Quentar("LOG", answer);
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Out, Banner + question);
        EXPECT_EQ(ReadFile("LOG.TXT"), "keep me");
    }
    Result r = Quentar("LOG.BIN", "y");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, Banner + question + "creating ... LOG.TXT\n\ncompleted  :-)\n");
    EXPECT_EQ(ReadFile("LOG.TXT"),
              "DAK TXT file for ARRLDX contest\r\n"
              " 2 17  0007  80   W1AW            599  KW     599  CT              3\r\n");
}

TEST(QuentarBinary, RefusalAndIoErrorGiveTheirStatus) {
    test::TempDir dir;
    WriteFile("LOG.BIN", OneRecord());
    Result r = Quentar("--cabrillo --year=2024 LOG");
    EXPECT_EQ(r.Status, 2);
    // The refusal in the system's Japanese (no dak.cfg, no --lang), in the locale's UTF-8.
    EXPECT_EQ(ReadFile("err"),
              "quentar: Cabrillo ログのコールサインがありません: dak.cfg に MYCALL を書くか "
              "--call=CALL を指定して下さい\n");
    std::filesystem::create_directory("LOG.TXT");
    r = Quentar("LOG");
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(ReadFile("err").rfind("quentar: I/O error: rename LOG.TXT.new", 0), 0u);
}

}  // namespace
}  // namespace dak
