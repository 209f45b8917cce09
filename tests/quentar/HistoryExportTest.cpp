// quentar --history: the call-history file from several logs, in today's codes, the later
// log winning; its options and refusals.
#include <gtest/gtest.h>

#include "FakeConsole.h"
#include "formats/QsoRecord.h"
#include "platform/Files.h"
#include "quentar/Quentar.h"
#include "quentar/QuentarOptions.h"
#include "support/Records.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::MakeQso;
using test::ReadFile;
using test::WriteFile;

std::string Bin(const std::vector<QsoRecord>& records) {
    std::string bytes;
    for (const auto& r : records) {
        auto b = r.Encode();
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

class HistoryExport : public ::testing::Test {
  protected:
    test::TempDir Dir;
    test::FakeConsole Console;

    int Run(std::vector<std::string> args) { return RunQuentar(args, Console); }
};

TEST_F(HistoryExport, EveryStationOfTheLogsInTodaysCodesTheLaterLogWinning) {
    WriteFile("DX26.BIN",
              Bin({MakeQso("K1AR", "MA"), MakeQso("VE2XX", "PQ"), MakeQso("VO1XX", "LAB"),
                   MakeQso("K2XX", "NY", 3), MakeQso("K2XX", "NJ", 4), MakeQso("DL1ABC", "100"),
                   MakeQso("W1AW", ""), MakeQso("KH6XX", "HI")}));
    WriteFile("DX27.bin", Bin({MakeQso("K1AR", "nh"), MakeQso("VE3XX", "ONT")}));
    ASSERT_EQ(Run({"--lang=en", "--history", "hist.csv", "DX26", "DX27"}), 0) << Console.Err;
    EXPECT_EQ(ReadFile("hist.csv"),
              "!!Order!!,Call,Exch1\r\n"
              "# call history made by quentar from DX26.BIN, DX27.bin\r\n"
              "K1AR,NH\r\n"  // the later log's word
              "K2XX,NJ\r\n"  // in one log, the later QSO's
              "VE2XX,QC\r\n"
              "VE3XX,ON\r\n"
              "VO1XX,NL\r\n");
    EXPECT_NE(Console.Out.find("creating ... hist.csv\n5 calls written to the call history: "
                               "hist.csv\ncompleted  :-)\n"),
              std::string::npos)
        << Console.Out;
}

TEST_F(HistoryExport, AMissingLogOrAnOutputNamedLikeALogWritesNothing) {
    WriteFile("DX26.BIN", Bin({MakeQso("K1AR", "MA")}));
    EXPECT_EQ(Run({"--lang=en", "--history", "hist.csv", "DX26", "NOPE"}), QuentarRefused);
    EXPECT_NE(Console.Out.find("NOPE.BIN cannot be found"), std::string::npos) << Console.Out;
    EXPECT_FALSE(FileExists("hist.csv"));
    EXPECT_EQ(Run({"--history", "DX26.BIN", "DX26"}), QuentarRefused);
    EXPECT_EQ(ReadFile("DX26.BIN"), Bin({MakeQso("K1AR", "MA")}));

    // A file already there is asked about, as every output is.
    WriteFile("hist.csv", "mine");
    Console.Keys = {'n'};
    EXPECT_EQ(Run({"--history=hist.csv", "DX26"}), 0);
    EXPECT_EQ(ReadFile("hist.csv"), "mine");
    Console.Keys = {'Y'};
    EXPECT_EQ(Run({"--history=hist.csv", "DX26"}), 0);
    EXPECT_NE(ReadFile("hist.csv").find("K1AR,MA"), std::string::npos);
}

TEST(HistoryArgs, TheOutputThenOneLogOrMore) {
    QuentarOptions o = ParseQuentarArgs({"--history", "h.csv", "A", "B.BIN", "C"});
    EXPECT_EQ(o.Error, "");
    EXPECT_FALSE(o.Usage);
    EXPECT_EQ(o.HistoryOut, "h.csv");
    EXPECT_EQ(o.HistoryLogs, (std::vector<std::string>{"A", "B.BIN", "C"}));
    EXPECT_TRUE(ParseQuentarArgs({"--history", "h.csv"}).Usage);
    EXPECT_TRUE(ParseQuentarArgs({"--history", "h.csv", "A", "-x"}).Usage);
    EXPECT_NE(ParseQuentarArgs({"--history", "--adif", "A"}).Error, "");
    EXPECT_NE(ParseQuentarArgs({"--history"}).Error, "");
}

}  // namespace
}  // namespace dak
