// A log written by the logger's own log-file code, memos edited in its memo window,
// converted: every line keeps the column table and carries the memo it points at, and the
// contest files of a log of both modes need no edit.
#include <gtest/gtest.h>

#include <sstream>

#include "FakeConsole.h"
#include "core/CoreFixture.h"
#include "cw/Config.h"
#include "formats/Settings.h"
#include "geo/StateTable.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "quentar/Quentar.h"
#include "support/FormatReaders.h"

namespace dak {
namespace {

using test::CoreTest;
using test::MakeQso;

class LoggerLog : public CoreTest {};

TEST_F(LoggerLog, ConvertsWhatTheLoggerWrote) {
    OpenWith({});
    QsoRecord first = MakeQso("W1AW", "CT", 1, 7);
    first.NewMult = 1;
    first.Cq = 1;
    Platform.Keys.Type("FIRST");
    Platform.Keys.Push(Key::Enter);
    EditMemo(first);
    Platform.Keys.Type("X");  // edited again (typed in front): a second record
    Platform.Keys.Push(Key::Enter);
    EditMemo(first);
    AppendQso(first);
    AddToQsoList(first);
    for (int i = 0; i < 11; ++i) {
        QsoRecord r = MakeQso("K" + std::to_string(i) + "XX", "NY", 3, 100 + i);
        AppendQso(r);
        AddToQsoList(r);
    }
    ResetLogFiles();  // the logger has ended; its files are closed

    test::FakeConsole console;
    ASSERT_EQ(RunQuentar({"LOG"}, console), 0) << console.Err;
    EXPECT_NE(console.Out.find("creating ... LOG.TXT\no\ncompleted  :-)\n"), std::string::npos);
    std::string error;
    auto lines = test::ReadTextLog(test::ReadFile("LOG.TXT"), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1].substr(0, 17), " 2 17  0007  80  ");
    EXPECT_EQ(lines[1].substr(67, 5), "3 #CQ");
    EXPECT_EQ(lines[1].substr(72), " XFIRST");  // the QSO points at the second edit's text
    EXPECT_EQ(lines[12].substr(18, 10), "K10XX     ");
}

// The station's Cabrillo keywords in dak.cfg: the logger reads past them, the converter
// takes them.
constexpr const char* StationConfig =
    "MYCALL JA1ZZZ\n"
    "NAME Taro Yamada\n"
    "ADDRESS 1-2-3 Chuo\n"
    "ADDRESS-CITY Tokyo\n"
    "ADDRESS-COUNTRY Japan\n"
    "EMAIL ja1zzz@example.jp\n"
    "OPERATORS JA1ZZZ\n"
    "CATEGORY-POWER HIGH\n"
    "CATEGORY-ASSISTED ASSISTED\n"
    "WPM 28\n";

TEST_F(LoggerLog, ReadsPastTheCabrilloKeywords) {
    test::WriteFile("dak.cfg", StationConfig);
    ReadConfig();
    EXPECT_EQ(Settings().MyCall, "JA1ZZZ");
    EXPECT_EQ(Settings().Wpm, 28);  // the lines after them still count
    EXPECT_EQ(Settings().MyQth, "");
    for (const auto& bank : Settings().Messages)
        for (const auto& message : bank) EXPECT_EQ(message, "");
}

// The logger's own codes and the aliases of tamr.dat, both modes, a Japanese memo, and
// the logger's recalculation, which sets NewMult for each mode apart.
TEST_F(LoggerLog, BothModesConvertToFilesThatNeedNoEdit) {
    std::istringstream table(test::ReadFile(std::string(DAK_SHIPPED_DATA) + "/tamr.dat"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(table, line);) lines.push_back(line);
    ResetStateTable();
    ParseStateTable(lines);
    auto japanese = EncodeMemo(Sjis("同じ局、2回目"));
    test::WriteFile("LOG.mem", std::string(japanese.begin(), japanese.end()));
    OpenWith({});

    auto qso = [](const char* call, const char* exchange, int band, int mode, int time) {
        QsoRecord r = MakeQso(call, exchange, band, time, 10);
        r.Mode = static_cast<uint8_t>(mode);
        return r;
    };
    std::vector<QsoRecord> log = {
        qso("K1AR", "CON", 1, 1, 10),    qso("VE2IM", "PQ", 3, 1, 20),
        qso("VO1AA", "NF", 3, 1, 30),    qso("VO2AA", "LAB", 3, 1, 31),
        qso("K6XX", "CAL", 5, 1, 40),    qso("VY1AA", "YUK", 3, 1, 50),
        qso("K6XX", "CA", 5, 0, 1000),   qso("VE3EJ", "ONT", 5, 0, 1001),
        qso("VE8AA", "NWT", 3, 0, 1002),
    };
    log[7].MemoNo = 1;
    for (auto& r : log) {
        AppendQso(r);
        AddToQsoList(r);
    }
    RewriteLog();  // as the logger's exit does
    ResetLogFiles();
    ResetStateTable();
    std::string bin = test::ReadFile("LOG.bin");
    ASSERT_EQ(bin.size(), 9 * QsoRecord::Size);
    auto stored = [&bin](size_t i) {
        return QsoRecord::Decode(reinterpret_cast<const uint8_t*>(bin.data()) + i * 27);
    };
    // Phone CA on 28 MHz, worked there on CW already, is a multiplier of the phone contest.
    EXPECT_EQ(stored(6).NewMult, 1);
    EXPECT_EQ(stored(2).NewMult, 1);  // NF: NL on 14 MHz
    EXPECT_EQ(stored(3).NewMult, 0);  // LAB: the same NL, as the sponsor counts it

    test::WriteFile("dak.cfg", StationConfig);
    test::FakeConsole console;
    ASSERT_EQ(RunQuentar({"--cabrillo", "--adif", "--adx", "--year=2024", "LOG"}, console), 0)
        << console.Err;
    std::string error;
    auto cw = test::ReadCabrillo(test::ReadFile("LOG-CW.log"), error);
    ASSERT_EQ(error, "");
    auto ssb = test::ReadCabrillo(test::ReadFile("LOG-SSB.log"), error);
    ASSERT_EQ(error, "");
    std::vector<std::string> exchanges;
    for (const auto& q : cw.Qsos) exchanges.push_back(q[9]);
    for (const auto& q : ssb.Qsos) exchanges.push_back(q[9]);
    EXPECT_EQ(exchanges,
              (std::vector<std::string>{"CT", "QC", "NL", "NL", "CA", "YT", "CA", "ON", "NT"}));
    // CW: 6 QSOs, 18 points; 3.5 MHz CT, 14 MHz QC NL YT, 28 MHz CA: 5 multipliers.
    EXPECT_EQ(cw.Tags["CLAIMED-SCORE"], "90");
    // Phone: 3 QSOs, 9 points; 28 MHz CA ON, 14 MHz NT: 3 (the logger marked CA as worked).
    EXPECT_EQ(ssb.Tags["CLAIMED-SCORE"], "27");
    EXPECT_EQ(ssb.Tags["NAME"], "Taro Yamada");
    EXPECT_EQ(ssb.Tags["CATEGORY-ASSISTED"], "ASSISTED");
    auto adif = test::ReadAdif(test::ReadFile("LOG.adi"), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(adif.Records.size(), 9u);
    EXPECT_EQ(adif.Records[4]["STATE"], "CA");
    EXPECT_EQ(adif.Records[7]["COMMENT"], "????2??");
    auto adx = test::ReadAdx(test::ReadFile("LOG.adx"), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(adx.Records[7]["COMMENT_INTL"], "同じ局、2回目");
}

}  // namespace
}  // namespace dak
