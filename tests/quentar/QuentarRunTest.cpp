// The converter's run in process: console texts, finding the files, the overwrite
// question, the cut-short and empty logs, file errors and the contest formats' checks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "FakeConsole.h"
#include "formats/QsoRecord.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "quentar/Quentar.h"
#include "support/FormatReaders.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ReadFile;
using test::WriteFile;

QsoRecord Qso(std::string_view call, std::string_view exchange, int mode = 1) {
    QsoRecord r;
    r.Month = 2;
    r.Day = 17;
    r.TimeHhmm = 1200;
    r.SetCall(call);
    r.SetExchange(exchange);
    r.RcvdS = 8;
    r.Band = 3;
    r.Mode = static_cast<uint8_t>(mode);
    r.Power = 10;
    r.Points = 3;
    return r;
}

std::string Bin(const std::vector<QsoRecord>& records) {
    std::string bytes;
    for (const auto& r : records) {
        auto b = r.Encode();
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

std::vector<QsoRecord> Many(int n) {
    std::vector<QsoRecord> v;
    for (int i = 0; i < n; ++i) v.push_back(Qso("W" + std::to_string(i) + "AW", "CT"));
    return v;
}

class QuentarRun : public ::testing::Test {
  protected:
    test::TempDir Dir;
    test::FakeConsole Console;

    int Run(std::vector<std::string> args) { return RunQuentar(args, Console); }
};

constexpr const char* Banner =
    "==================================================\n"
    "Binary to Text Converter for  DAK  Rel. TAMR\n"
    "version 4.1  by the DAK authors\n"
    "==================================================\n";

TEST_F(QuentarRun, TwentyFiveRecordsGiveTwoMarks) {
    WriteFile("LOG.BIN", Bin(Many(25)));
    EXPECT_EQ(Run({"LOG"}), 0);
    EXPECT_EQ(Console.Out, std::string(Banner) + "creating ... LOG.TXT\noo\ncompleted  :-)\n");
    std::string error;
    auto lines = test::ReadTextLog(ReadFile("LOG.TXT"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(lines.size(), 26u);
    EXPECT_EQ(Console.KeysRead, 0);
}

TEST_F(QuentarRun, ArgumentWithExtensionConvertsTheSameFile) {
    WriteFile("LOG.BIN", Bin(Many(3)));
    ASSERT_EQ(Run({"LOG.BIN"}), 0);
    std::string first = ReadFile("LOG.TXT");
    std::filesystem::remove("LOG.TXT");
    ASSERT_EQ(Run({"LOG"}), 0);
    EXPECT_EQ(ReadFile("LOG.TXT"), first);
    EXPECT_EQ(first.substr(0, 33), "DAK TXT file for ARRLDX contest\r\n");
}

TEST_F(QuentarRun, FindsTheLoggersLowerCaseFiles) {
    auto r = Qso("W1AW", "CT");
    r.MemoNo = 1;
    WriteFile("log.bin", Bin({r}));
    auto m = EncodeMemo("from the logger");
    WriteFile("log.mem", std::string(m.begin(), m.end()));
    ASSERT_EQ(Run({"log"}), 0);
    std::string text = ReadFile("log.TXT");
    EXPECT_NE(text.find("3 from the logger\r\n"), std::string::npos) << text;
}

TEST_F(QuentarRun, MemoFileOfTheSameCaseComesFirst) {
    auto r = Qso("W1AW", "CT");
    r.MemoNo = 1;
    WriteFile("LOG.BIN", Bin({r}));
    auto upper = EncodeMemo("upper"), lower = EncodeMemo("lower");
    WriteFile("LOG.MEM", std::string(upper.begin(), upper.end()));
    WriteFile("LOG.mem", std::string(lower.begin(), lower.end()));
    ASSERT_EQ(Run({"LOG"}), 0);
    EXPECT_NE(ReadFile("LOG.TXT").find(" upper\r\n"), std::string::npos);
}

TEST_F(QuentarRun, MissingLogIsReportedInTheLocaleAndByTheStatus) {
    EXPECT_EQ(Run({"NOPE"}), QuentarNoLog);
    EXPECT_EQ(Console.Out, std::string(Banner) + "NOPE.BIN がみつかりません\n");
    EXPECT_FALSE(std::filesystem::exists("NOPE.TXT"));

    test::FakeConsole sjis;
    sjis.Utf8 = false;
    EXPECT_EQ(RunQuentar({"NOPE.BIN"}, sjis), QuentarNoLog);
    EXPECT_EQ(sjis.Out, std::string(Banner) + "NOPE.BIN" + Sjis(" がみつかりません") + "\n");
}

TEST_F(QuentarRun, UsageScreen) {
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(Console.Out.rfind("\n==================================================\n"
                                "Binary to Text Converter for  DAK  Rel. TAMR\n"
                                "version 4.1  by the DAK authors\n"
                                "==================================================\n"
                                "使い方   QUENTAR <バイナリーファイル名>\n"
                                "拡張子 BIN は省略できます。\n"
                                "         QUENTAR --cabrillo",
                                0),
              0u)
        << Console.Out;
}

TEST_F(QuentarRun, TerminalGetsItsOwnSequences) {
    Console.Terminal = true;
    Run({"NOPE"});
    EXPECT_EQ(Console.Out.substr(0, 8), "\x1b[H\x1b[2J=");
    EXPECT_NE(Console.Out.find("for  \x1b[0;33mDAK  Rel. TAMR\x1b[0m\n"), std::string::npos);
}

TEST_F(QuentarRun, OverwriteOnlyAfterYOrY) {
    WriteFile("LOG.BIN", Bin(Many(2)));
    const std::string question =
        "LOG.TXT が存在します。上書きしてよろしいですか？ Hit Y or y to continue\n";
    for (int key : std::initializer_list<int>{'n', 'N', ' ', 0x1B, -1}) {
        WriteFile("LOG.TXT", "old");
        Console.Out.clear();
        Console.Keys = {key};
        EXPECT_EQ(Run({"LOG"}), 0);
        EXPECT_EQ(ReadFile("LOG.TXT"), "old") << key;
        EXPECT_EQ(Console.Out, Banner + question) << key;
    }
    for (int key : {'y', 'Y'}) {
        WriteFile("LOG.TXT", "old");
        Console.Keys = {key};
        EXPECT_EQ(Run({"LOG"}), 0);
        EXPECT_EQ(ReadFile("LOG.TXT").substr(0, 3), "DAK") << key;
    }
}

TEST_F(QuentarRun, EmptyLogGivesTheHeaderOnly) {
    WriteFile("LOG.BIN", "");
    EXPECT_EQ(Run({"LOG"}), 0);
    EXPECT_EQ(ReadFile("LOG.TXT"), "DAK TXT file for ARRLDX contest\r\n");
    EXPECT_EQ(Console.Out, std::string(Banner) + "creating ... LOG.TXT\n\ncompleted  :-)\n");
}

TEST_F(QuentarRun, RecordCutShortIsReportedAndTheWholeOnesConverted) {
    // 4099 whole records cross the 4096-record read chunk with the tail behind them.
    std::string bin = Bin(Many(4099)) + std::string(13, '\x01');
    WriteFile("LOG.BIN", bin);
    EXPECT_EQ(Run({"--lang=en", "LOG"}), 0);
    std::string error;
    auto lines = test::ReadTextLog(ReadFile("LOG.TXT"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(lines.size(), 4100u);
    EXPECT_EQ(lines.back().substr(18, 10), "W4098AW   ");
    EXPECT_NE(Console.Out.find("LOG.BIN ends in bytes that are no whole record; they were not "
                               "converted: 13\ncompleted  :-)\n"),
              std::string::npos)
        << Console.Out;
}

TEST_F(QuentarRun, FileErrorEndsWithTheIoReport) {
    WriteFile("LOG.BIN", Bin(Many(2)));
    std::filesystem::create_directory("LOG.TXT");  // nothing can be given that name
    EXPECT_EQ(Run({"LOG"}), ExitIoError);
    EXPECT_EQ(Console.Err.rfind("quentar: I/O error: rename LOG.TXT.new: ", 0), 0u) << Console.Err;
    EXPECT_FALSE(std::filesystem::exists("LOG.TXT.new"));

    std::filesystem::remove("LOG.TXT");
    Console.Err.clear();
    // The 7th file operation: the opens of the log, the text log and the two memo names,
    // the creation, the seek, then the first read of the log.
    InjectFileFault(7, EIO);
    EXPECT_EQ(Run({"LOG"}), ExitIoError);
    InjectFileFault(0, 0);
    EXPECT_EQ(Console.Err.rfind("quentar: I/O error: read LOG.BIN: ", 0), 0u) << Console.Err;
}

// A full disk (or any failed operation) at any point of a run that writes every format:
// each file is either complete or absent under its name, and no temporary file is left.
TEST_F(QuentarRun, AFailedWriteLeavesNoHalfWrittenFile) {
    std::vector<QsoRecord> log = Many(30);
    log[3].Mode = 0;
    log[4].MemoNo = 1;
    WriteFile("LOG.BIN", Bin(log));
    auto m = EncodeMemo("QSB");
    WriteFile("LOG.MEM", std::string(m.begin(), m.end()));
    const std::vector<std::string> args = {"--text",      "--cabrillo",    "--adif", "--adx",
                                           "--year=2024", "--call=DL1TST", "LOG"};
    const std::vector<std::string> outputs = {"LOG.TXT", "LOG-CW.log", "LOG-SSB.log", "LOG.adi",
                                              "LOG.adx"};
    ASSERT_EQ(Run(args), 0) << Console.Err;
    std::map<std::string, std::string> complete;
    for (const auto& o : outputs) complete[o] = ReadFile(o);
    // Far more operations than one run makes, so the last runs see no fault at all.
    int failures = 0, lastStatus = -1;
    bool lastComplete = false;
    for (int nth = 1; nth <= 120; ++nth) {
        for (const auto& o : outputs) std::filesystem::remove(o);
        InjectFileFault(nth, ENOSPC);
        lastStatus = Run(args);
        InjectFileFault(0, 0);
        lastComplete = true;
        for (const auto& o : outputs) {
            bool there = std::filesystem::exists(o);
            lastComplete = lastComplete && there;
            if (there) {
                EXPECT_EQ(ReadFile(o), complete[o]) << o << " " << nth;
            }
            EXPECT_FALSE(std::filesystem::exists(o + ".new")) << o << " " << nth;
        }
        if (lastStatus != 0) {
            EXPECT_EQ(lastStatus, ExitIoError) << nth;
            ++failures;
        }
    }
    EXPECT_EQ(lastStatus, 0);
    EXPECT_TRUE(lastComplete);
    EXPECT_GT(failures, 20);  // every open, write, sync, close and rename of each file
}

// A log of many chunks is read and formatted on a second thread while the file is written:
// a read that fails there ends the run with the I/O report as one here would; a write that
// fails while the formatting is pieces ahead stops the formatting and ends the run too (it
// would hang otherwise); the file is complete or absent, never cut at a chunk.
TEST_F(QuentarRun, AFailureWhileTheFileIsFormattedAndWrittenEndsTheRunWithTheIoReport) {
    WriteFile("LOG.BIN", Bin(Many(6 * 4096 + 5)));
    const std::vector<std::string> args = {"--adif", "--year=2024", "LOG"};
    ASSERT_EQ(Run(args), 0) << Console.Err;
    const std::string complete = ReadFile("LOG.adi");
    int readFailures = 0, writeFailures = 0;
    for (int nth = 1; nth <= 40; ++nth) {
        std::filesystem::remove("LOG.adi");
        Console.Err.clear();
        InjectFileFault(nth, EIO);
        int status = Run(args);
        InjectFileFault(0, 0);
        EXPECT_FALSE(std::filesystem::exists("LOG.adi.new")) << nth;
        if (status == 0 || std::filesystem::exists("LOG.adi")) {
            EXPECT_EQ(ReadFile("LOG.adi"), complete) << nth;
        }
        if (status == 0) continue;
        EXPECT_EQ(status, ExitIoError) << nth;
        readFailures += Console.Err.find("read LOG.BIN") != std::string::npos;
        writeFailures += Console.Err.find("write LOG.adi") != std::string::npos;
    }
    EXPECT_GE(readFailures, 6);   // the survey's reads and the formatting's
    EXPECT_GE(writeFailures, 3);  // which operation is which depends on the two threads
}

TEST_F(QuentarRun, AnExportNeverWritesThroughALinkAtItsNameOrItsTemporaryName) {
    WriteFile("LOG.BIN", Bin({Qso("W1AW", "CT")}));
    std::filesystem::create_directory("other");
    WriteFile("other/victim", "not quentar's");
    const std::string victim = Dir.Path() + "/other/victim";
    std::filesystem::create_symlink(victim, "LOG.TXT.new");
    std::filesystem::create_symlink(Dir.Path() + "/other/new", "LOG.adi.new");  // dangling
    ASSERT_EQ(Run({"--text", "--adif", "--year=2024", "--call=DL1TST", "LOG"}), 0) << Console.Err;
    EXPECT_EQ(ReadFile("other/victim"), "not quentar's");
    EXPECT_FALSE(std::filesystem::exists("other/new"));
    for (const char* out : {"LOG.TXT", "LOG.adi"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(out))) << out;
        EXPECT_NE(ReadFile(out).find("W1AW"), std::string::npos) << out;
    }
}

TEST_F(QuentarRun, CabrilloNeedsACallsign) {
    WriteFile("LOG.BIN", Bin({Qso("W1AW", "CT"), Qso("K3LR", "PA", 0), Qso("VE3XN", "ON")}));
    EXPECT_EQ(Run({"--lang=en", "--cabrillo", "--year=2024", "--mode=CW", "LOG"}), QuentarRefused);
    EXPECT_NE(Console.Err.find("no callsign"), std::string::npos) << Console.Err;
    EXPECT_FALSE(std::filesystem::exists("LOG.log"));

    WriteFile("dak.cfg", "; station\nMYCALL dl1tst\nLANGUAGE EN\n");
    Console.Out.clear();
    EXPECT_EQ(Run({"--lang=en", "--cabrillo", "--year=2024", "--mode=CW", "LOG"}), 0);
    std::string error;
    auto log = test::ReadCabrillo(ReadFile("LOG.log"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(log.Tags["CALLSIGN"], "DL1TST");
    ASSERT_EQ(log.Qsos.size(), 2u);
    EXPECT_EQ(log.Qsos[1][7], "VE3XN");
    EXPECT_NE(Console.Out.find("phone QSOs of the other contest left out of LOG.log: 1\n"),
              std::string::npos)
        << Console.Out;

    Console.Keys = {'y'};
    EXPECT_EQ(Run({"--lang=en", "--cabrillo", "--year=2024", "--mode=ssb", "--call=JA1ZZZ", "LOG"}),
              0);
    log = test::ReadCabrillo(ReadFile("LOG.log"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(log.Tags["CONTEST"], "ARRL-DX-SSB");
    EXPECT_EQ(log.Tags["CALLSIGN"], "JA1ZZZ");  // the option before the configuration
    ASSERT_EQ(log.Qsos.size(), 1u);
    EXPECT_EQ(log.Qsos[0][7], "K3LR");

    WriteFile("dak.cfg", "MYCALL not a call\n");
    WriteFile("EMPTY.BIN", "");
    EXPECT_EQ(Run({"--lang=en", "--cabrillo", "--year=2024", "EMPTY"}), QuentarRefused);
    EXPECT_EQ(Run({"--lang=en", "--cabrillo", "--year=2024", "--mode=CW", "EMPTY"}),
              QuentarRefused);
    EXPECT_NE(Console.Err.find("MYCALL of dak.cfg is no callsign"), std::string::npos);
}

// A log of both modes, as the logger stores it (its NewMult marks set across the modes):
// one Cabrillo file for each contest, with the score that contest counts, and the ADIF
// file with every QSO either way.
TEST_F(QuentarRun, BothModesGiveOneCabrilloFilePerContest) {
    std::vector<QsoRecord> log = {Qso("W1AW", "CT"), Qso("K6XX", "CAL"), Qso("VE2IM", "PQ"),
                                  Qso("K6XX", "CA", 0), Qso("VO1AA", "NF", 0)};
    for (auto& r : log) r.NewMult = 1;
    log[3].NewMult = 0;  // CA had been worked on this band in CW
    WriteFile("LOG.BIN", Bin(log));
    WriteFile("dak.cfg", "MYCALL DL1TST\n");
    ASSERT_EQ(Run({"--lang=en", "--cabrillo", "--adif", "--year=2024", "LOG"}), 0) << Console.Err;
    EXPECT_NE(Console.Out.find("LOG.BIN holds CW and phone QSOs: one Cabrillo file for each "
                               "contest, LOG-CW.log and LOG-SSB.log\n"),
              std::string::npos)
        << Console.Out;
    EXPECT_FALSE(std::filesystem::exists("LOG.log"));
    std::string error;
    auto cw = test::ReadCabrillo(ReadFile("LOG-CW.log"), error);
    ASSERT_EQ(error, "");
    auto ssb = test::ReadCabrillo(ReadFile("LOG-SSB.log"), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(cw.Tags["CONTEST"], "ARRL-DX-CW");
    EXPECT_EQ(cw.Tags["CLAIMED-SCORE"], "27");  // 3 QSOs, 9 points, CT CA QC on 20 m
    EXPECT_EQ(ssb.Tags["CONTEST"], "ARRL-DX-SSB");
    EXPECT_EQ(ssb.Tags["CLAIMED-SCORE"], "12");  // 2 QSOs, 6 points, CA NL on 20 m
    ASSERT_EQ(ssb.Qsos.size(), 2u);
    EXPECT_EQ(ssb.Qsos[1][9], "NL");
    auto adif = test::ReadAdif(ReadFile("LOG.adi"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(adif.Records.size(), 5u);
}

// Each record that cannot be submitted is named on the console by its number in the log.
TEST_F(QuentarRun, RecordsThatCannotBeSubmittedAreListed) {
    std::vector<QsoRecord> log = {Qso("W1AW", "CT"), Qso("W2XX", "NY"), Qso("K3LR", "ZZ"),
                                  Qso("", "PA")};
    log[1].Band = 7;
    log[1].RcvdS = 10;
    WriteFile("LOG.BIN", Bin(log));
    ASSERT_EQ(Run({"--lang=en", "--cabrillo", "--adif", "--year=2024", "--call=DL1TST", "LOG"}), 0);
    EXPECT_NE(Console.Out.find(
                  "record 2: band and report out of range: an X-QSO: line in LOG.log, left out "
                  "of LOG.adi\n"
                  "record 3: exchange ZZ is no state or province: an X-QSO: line in LOG.log\n"
                  "record 4: callsign out of range: an X-QSO: line in LOG.log, left out of "
                  "LOG.adi\n"),
              std::string::npos)
        << Console.Out;
    std::string error;
    auto cabrillo = test::ReadCabrillo(ReadFile("LOG.log"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(cabrillo.Qsos.size(), 1u);
    EXPECT_EQ(cabrillo.XQsos.size(), 3u);
    EXPECT_EQ(cabrillo.Tags["CLAIMED-SCORE"], "3");
    auto adif = test::ReadAdif(ReadFile("LOG.adi"), error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(adif.Records.size(), 2u);  // ZZ is a QSO all the same, without a STATE
    EXPECT_EQ(adif.Records[1]["SRX_STRING"], "ZZ");
    EXPECT_EQ(adif.Records[1].count("STATE"), 0u);
}

TEST_F(QuentarRun, TheTextLogInUtf8OnRequest) {
    auto r = Qso("JA1ZZZ", "CT");
    r.MemoNo = 1;
    WriteFile("LOG.BIN", Bin({r}));
    auto m = EncodeMemo(Sjis("同じ局"));
    WriteFile("LOG.MEM", std::string(m.begin(), m.end()));
    ASSERT_EQ(Run({"LOG"}), 0) << Console.Err;
    EXPECT_NE(ReadFile("LOG.TXT").find("3 \x93\xaf\x82\xb6\x8b\xc7\r\n"), std::string::npos);
    Console.Keys = {'y'};
    ASSERT_EQ(Run({"--utf8", "LOG"}), 0) << Console.Err;
    EXPECT_NE(ReadFile("LOG.TXT").find("3 同じ局\r\n"), std::string::npos) << ReadFile("LOG.TXT");
}

// The log "dak x.dat" writes is x.dat with x.mem beside it; the outputs are x.TXT ...
TEST_F(QuentarRun, ConvertsTheLogUnderTheNameTheLoggerGaveIt) {
    auto r = Qso("W1AW", "CT");
    r.MemoNo = 1;
    WriteFile("x.dat", Bin({r}));
    auto m = EncodeMemo("from x.mem");
    WriteFile("x.mem", std::string(m.begin(), m.end()));
    ASSERT_EQ(Run({"--text", "--adif", "--year=2024", "x.dat"}), 0) << Console.Err;
    EXPECT_NE(ReadFile("x.TXT").find("3 from x.mem\r\n"), std::string::npos);
    EXPECT_NE(ReadFile("x.adi").find("<COMMENT:10>from x.mem "), std::string::npos);

    // A log named like one of the outputs would be overwritten by it.
    WriteFile("y.log", Bin({r}));
    EXPECT_EQ(Run({"--cabrillo", "--year=2024", "--call=DL1TST", "--lang=en", "y.log"}),
              QuentarRefused);
    EXPECT_NE(Console.Err.find("y.log has the name of a file quentar writes"), std::string::npos)
        << Console.Err;
    EXPECT_EQ(ReadFile("y.log"), Bin({r}));
}

TEST_F(QuentarRun, CabrilloHeaderFromDakCfgAndTheOptions) {
    WriteFile("LOG.BIN", Bin({Qso("W1AW", "CT")}));
    WriteFile("dak.cfg",
              "MYCALL JA1ZZZ\nNAME Taro Yamada\nADDRESS 1-2-3 Chuo\nEMAIL ja1zzz@example.jp\n"
              "ADDRESS-CITY " +
                  Sjis("東京") + "\nCATEGORY-POWER LOW\nCATEGORY-BAND 20M\n");
    ASSERT_EQ(Run({"--lang=en", "--cabrillo", "--year=2024", "--category-band=ALL", "LOG"}), 0)
        << Console.Err;
    std::string error;
    auto log = test::ReadCabrillo(ReadFile("LOG.log"), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(log.Tags["NAME"], "Taro Yamada");
    EXPECT_EQ(log.Tags["EMAIL"], "ja1zzz@example.jp");
    EXPECT_EQ(log.Tags["CATEGORY-POWER"], "LOW");  // dak.cfg over the power sent
    EXPECT_EQ(log.Tags["CATEGORY-BAND"], "ALL");   // the option over dak.cfg
    EXPECT_EQ(log.Tags.count("ADDRESS-CITY"), 0u);
    EXPECT_NE(Console.Out.find("ADDRESS-CITY of dak.cfg holds characters a Cabrillo file cannot "
                               "carry (ASCII only): left out\n"),
              std::string::npos)
        << Console.Out;

    WriteFile("dak.cfg", "MYCALL JA1ZZZ\n");
    Console.Keys = {'y'};
    Console.Out.clear();
    ASSERT_EQ(Run({"--lang=en", "--cabrillo", "--year=2024", "LOG"}), 0);
    EXPECT_NE(Console.Out.find("the sponsor asks for your NAME, ADDRESS and EMAIL in the Cabrillo "
                               "header: put them in dak.cfg\n"),
              std::string::npos)
        << Console.Out;

    WriteFile("dak.cfg", "MYCALL JA1ZZZ\nCATEGORY-POWER 1KW\n");
    EXPECT_EQ(Run({"--lang=en", "--cabrillo", "--year=2024", "LOG"}), QuentarRefused);
    EXPECT_NE(Console.Err.find("CATEGORY-POWER of dak.cfg does not take \"1KW\""),
              std::string::npos);
}

// A power category the log contradicts is said, with the QSOs sent above it; the QSOs of
// a contest no file is written for play no part.
TEST_F(QuentarRun, PowerCategoryThatTheLogContradictsIsSaidWithItsQsos) {
    std::vector<QsoRecord> log = {Qso("W1AW", "CT"), Qso("K1AR", "MA"), Qso("VE3EJ", "ON"),
                                  Qso("K6XX", "CA", 0)};
    log[0].Power = 7;  // 100 W
    log[1].Power = 9;  // 500 W
    log[3].Power = 9;
    WriteFile("LOG.BIN", Bin(log));
    WriteFile("dak.cfg", "MYCALL DL1TST\nCATEGORY-POWER LOW\n");
    ASSERT_EQ(Run({"--lang=en", "--cabrillo", "--mode=CW", "--year=2024", "LOG"}), 0)
        << Console.Err;
    EXPECT_NE(Console.Out.find("CATEGORY-POWER LOW of dak.cfg allows 100 W at most, but 2 QSOs "
                               "were sent with more: record 2 K1AR 500 W, record 3 VE3EJ KW\n"),
              std::string::npos)
        << Console.Out;

    struct Case {
        std::vector<std::string> Options;
        const char* Said;  // nullptr: nothing said of the power
    } cases[] = {
        {{"--category-power=QRP", "--mode=SSB"},
         "--category-power=QRP allows 5 W at most, but 1 QSO was sent with more: record 4 "
         "K6XX 500 W\n"},
        {{"--category-power=HIGH", "--mode=CW"}, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Options;
        args.insert(args.end(), {"--lang=en", "--cabrillo", "--year=2024", "LOG"});
        Console.Keys = {'y'};
        Console.Out.clear();
        ASSERT_EQ(Run(args), 0) << Console.Err;
        if (c.Said) {
            EXPECT_NE(Console.Out.find(c.Said), std::string::npos) << Console.Out;
        } else {
            EXPECT_EQ(Console.Out.find("allows"), std::string::npos) << Console.Out;
        }
    }

    // A long list names ten and counts the rest.
    std::vector<QsoRecord> many(13, Qso("W1AW", "CT"));
    WriteFile("LOG.BIN", Bin(many));
    Console.Keys = {'y'};
    Console.Out.clear();
    ASSERT_EQ(Run({"--lang=en", "--cabrillo", "--year=2024", "LOG"}), 0) << Console.Err;
    EXPECT_NE(Console.Out.find("but 13 QSOs were sent with more: record 1 W1AW KW, "),
              std::string::npos)
        << Console.Out;
    EXPECT_NE(Console.Out.find("record 10 W1AW KW and 3 more\n"), std::string::npos) << Console.Out;
}

TEST_F(QuentarRun, YearFromTheLogsModificationTime) {
    WriteFile("LOG.BIN", Bin({Qso("W1AW", "CT")}));
    std::chrono::sys_days day = std::chrono::year{2021} / 6 / 1;
    auto when = std::chrono::time_point_cast<std::chrono::system_clock::duration>(day);
    std::filesystem::last_write_time("LOG.BIN", std::chrono::file_clock::from_sys(when));
    ASSERT_EQ(Run({"--adif", "--cabrillo", "--call=DL1TST", "LOG"}), 0);
    EXPECT_NE(ReadFile("LOG.adi").find("<QSO_DATE:8>20210217 "), std::string::npos);
    EXPECT_NE(ReadFile("LOG.log").find(" 2021-02-17 1200 "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("LOG.TXT"));
}

TEST_F(QuentarRun, AdifTakesBothModes) {
    WriteFile("LOG.BIN", Bin({Qso("W1AW", "CT"), Qso("K3LR", "PA", 0)}));
    ASSERT_EQ(Run({"--adif", "--year=2024", "LOG"}), 0);
    std::string error;
    auto adif = test::ReadAdif(ReadFile("LOG.adi"), error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(adif.Records.size(), 2u);
    EXPECT_EQ(adif.Records[0]["CONTEST_ID"], "ARRL-DX-CW");
    EXPECT_EQ(adif.Records[1]["CONTEST_ID"], "ARRL-DX-SSB");
    EXPECT_EQ(adif.Records[1]["MODE"], "SSB");
}

TEST_F(QuentarRun, OptionValueThatCannotBeUsedStops) {
    WriteFile("LOG.BIN", Bin({Qso("W1AW", "CT")}));
    EXPECT_EQ(Run({"--cabrillo", "--category-power=KW", "--lang=en", "LOG"}), QuentarRefused);
    EXPECT_EQ(Console.Out, "");
    EXPECT_EQ(Console.Err, "quentar: --category-power does not take \"KW\"\n");
    // The language the option names is the one the error is said in, wherever it stands.
    Console.Err.clear();
    EXPECT_EQ(Run({"--category-power=KW", "--lang=ja", "--cabrillo", "LOG"}), QuentarRefused);
    EXPECT_EQ(Console.Err, "quentar: --category-power には \"KW\" は指定できません\n");
}

}  // namespace
}  // namespace dak
