// Cabrillo and ADIF output of single records and whole logs, the state and province
// codes, the claimed score and the configuration file's MYCALL.
#include <gtest/gtest.h>

#include <random>

#include "FormatReaders.h"
#include "converter/Adif.h"
#include "converter/Cabrillo.h"
#include "converter/ConfigCall.h"
#include "converter/ContestQso.h"
#include "converter/Subdivisions.h"
#include "converter/TextLog.h"
#include "platform/Text.h"
#include "support/Records.h"

namespace dak {
namespace {

// The converter tests log on 14 MHz with 1 kW unless they say otherwise.
QsoRecord Qso(std::string_view call, std::string_view exchange, int band = 3, int time = 0) {
    // The band and the last argument are indexes, not frequencies or watts: band 0, 1, 3 and 5
    // come out as 1800, 3500, 14000 and 28000 kHz, and power 10 as KW or 1000. The record carries
    // month and day but no year, so the converter calls below are given 2024 separately.
    return test::MakeQso(call, exchange, band, time, 10);
}

TEST(Cabrillo, QsoLineInTheTemplateColumns) {
    EXPECT_EQ(CabrilloQsoLine(Qso("W1AW", "CT"), 2024, "DL1TST"),
              "QSO: 14000 CW 2024-02-17 0000 DL1TST        599 KW     W1AW          599 CT");
    auto phone = Qso("VE3XN", "ON", 0, 2359);
    phone.Mode = 0;
    phone.Power = 7;
    phone.RcvdS = 6;
    EXPECT_EQ(CabrilloQsoLine(phone, 2024, "JA1ZZZ/1"),
              "QSO:  1800 PH 2024-02-17 2359 JA1ZZZ/1      59  100    VE3XN         57  ON");
    auto odd = Qso("K3LR", "", 5, 1);
    odd.Power = 20;
    odd.RcvdS = 9;
    EXPECT_EQ(CabrilloQsoLine(odd, 2024, "DL1TST"),
              "QSO: 28000 CW 2024-02-17 0001 DL1TST        599 ?      K3LR          5?9 ?");
}

TEST(Cabrillo, ModeOfTheLogDecidesTheContest) {
    auto cw = Qso("W1AW", "CT");
    auto ph = cw;
    ph.Mode = 0;
    auto ph2 = cw;
    // Modes 0 and 2 both count as phone, so a log holding the two is still a phone log and not a
    // mixed one.
    ph2.Mode = 2;
    EXPECT_EQ(ModeOfLog({}), LogMode::None);
    EXPECT_EQ(ModeOfLog({cw, cw}), LogMode::Cw);
    EXPECT_EQ(ModeOfLog({ph, ph2}), LogMode::Phone);
    EXPECT_EQ(ModeOfLog({cw, ph}), LogMode::Both);
}

TEST(Cabrillo, PowerCategoryFromTheHighestPowerSent) {
    // The argument is the record's power index, not watts; the remarks beside the checks give the
    // watts it stands for.
    auto qso = [](int power) {
        auto r = Qso("W1AW", "CT");
        r.Power = static_cast<uint8_t>(power);
        return r;
    };
    EXPECT_EQ(PowerCategory({qso(0), qso(2)}), "QRP");  // 1 W, 5 W
    EXPECT_EQ(PowerCategory({qso(2), qso(7)}), "LOW");  // 100 W
    EXPECT_EQ(PowerCategory({qso(8)}), "HIGH");         // 200 W
    // One QSO with high power decides for the whole log, however many were made with less.
    EXPECT_EQ(PowerCategory({qso(7), qso(10)}), "HIGH");
    EXPECT_EQ(PowerCategory({qso(200)}), "QRP");  // no power known: nothing above 5 W
}

TEST(Cabrillo, CategoryValues) {
    EXPECT_EQ(CategoryValue("POWER", "low"), "LOW");
    EXPECT_EQ(CategoryValue("BAND", "20m"), "20M");
    EXPECT_EQ(CategoryValue("OPERATOR", "MULTI-OP"), "MULTI-OP");
    EXPECT_EQ(CategoryValue("POWER", "KW"), "");
    EXPECT_EQ(CategoryValue("BAND", "6M"), "");  // no ARRL DX band
    EXPECT_EQ(CategoryValue("NOSUCH", "ALL"), "");
}

TEST(Cabrillo, ClaimedScoreIsThreePointsTimesTheMultipliers) {
    std::vector<QsoRecord> log = {Qso("W1AW", "CT"), Qso("K1AR", "NH"), Qso("N1MM", "CT"),
                                  Qso("W1AW", "CT", 4)};
    log[0].NewMult = log[1].NewMult = log[3].NewMult = 1;
    log[2].Points = 0;  // a link QSO the logger had not counted yet still counts 3 points
    EXPECT_EQ(ClaimedScore(log).Qsos, 4);
    EXPECT_EQ(ClaimedScore(log).Mults, 3);
    EXPECT_EQ(ClaimedScore(log).Total(), 36);
    EXPECT_EQ(ClaimedScore({}).Total(), 0);

    std::string error;
    auto parsed = test::ReadCabrillo(
        CabrilloLog(log, LogMode::Cw, 2024, "DL1TST", CabrilloCategories{}), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(parsed.Tags["CLAIMED-SCORE"], "36");
    EXPECT_EQ(parsed.Tags["CATEGORY-POWER"], "HIGH");
    EXPECT_EQ(parsed.Tags["CATEGORY-MODE"], "CW");
    EXPECT_EQ(parsed.Qsos.size(), 4u);
}

TEST(Subdivisions, StatesAndProvincesWithTheirOldForms) {
    struct Case {
        const char* Exchange;
        Country Where;
        const char* Code;
    } cases[] = {
        {"CT  ", Country::Usa, "CT"},    {"ma", Country::Usa, "MA"},
        {"DC", Country::Usa, "DC"},      {"AL", Country::Usa, "AL"},
        {"ON  ", Country::Canada, "ON"}, {"PQ", Country::Canada, "QC"},
        {"NF", Country::Canada, "NL"},   {"LAB ", Country::Canada, "NL"},
        {"PEI", Country::Canada, "PE"},  {"NWT", Country::Canada, "NT"},
        {"YUK", Country::Canada, "YT"},  {"ALB", Country::Canada, "AB"},
        {"NU", Country::Canada, "NU"},   {"", Country::None, ""},
        {"XX", Country::None, ""},       {"C T", Country::None, ""},
        {"MASS", Country::None, ""},
    };
    for (const auto& c : cases) {
        Subdivision s = SubdivisionOf(c.Exchange);
        EXPECT_EQ(s.Where, c.Where) << c.Exchange;
        EXPECT_EQ(s.Code, c.Code) << c.Exchange;
    }
}

TEST(Adif, OneRecordWithEveryField) {
    auto r = Qso("VO1AA", "NF", 1, 7);
    r.MemoNo = 1;
    std::string memo = Sjis("同じ局");
    auto m = EncodeMemo(memo);
    MemoStore memos = MemoStoreFromBytes(std::string(m.begin(), m.end()));
    std::string out;
    AppendAdifRecord(out, r, 2024, memos, "DL1TST");
    EXPECT_EQ(out,
              "<CALL:5>VO1AA <QSO_DATE:8>20240217 <TIME_ON:4>0007 <BAND:3>80m <FREQ:5>3.500 "
              "<MODE:2>CW <RST_SENT:3>599 <RST_RCVD:3>599 <STX_STRING:2>KW <SRX_STRING:2>NF "
              "<STATE:2>NL <VE_PROV:2>NL <TX_PWR:4>1000 <CONTEST_ID:10>ARRL-DX-CW "
              "<STATION_CALLSIGN:6>DL1TST <COMMENT:9>同じ局 <EOR>\r\n");

    auto phone = Qso("K3LR", "ZZ", 0, 1234);
    phone.Mode = 0;
    phone.Power = 99;  // beyond the table: no power fields at all
    phone.RcvdS = 3;
    out.clear();
    AppendAdifRecord(out, phone, 2024, {}, "");
    EXPECT_EQ(out,
              "<CALL:4>K3LR <QSO_DATE:8>20240217 <TIME_ON:4>1234 <BAND:4>160m <FREQ:5>1.800 "
              "<MODE:3>SSB <RST_SENT:2>59 <RST_RCVD:2>54 <SRX_STRING:2>ZZ "
              "<CONTEST_ID:11>ARRL-DX-SSB <EOR>\r\n");
}

TEST(ContestQso, RecordsTheFormatsCannotCarry) {
    auto ok = Qso("W1AW", "CT");
    EXPECT_TRUE(IsContestQso(ok, 2024));
    auto leap = ok;
    leap.Day = 29;
    EXPECT_TRUE(IsContestQso(leap, 2024));
    EXPECT_FALSE(IsContestQso(leap, 2023));
    auto bad = ok;
    bad.Band = 6;
    EXPECT_FALSE(IsContestQso(bad, 2024));
    bad = ok;
    bad.TimeHhmm = 1260;
    EXPECT_FALSE(IsContestQso(bad, 2024));
    bad.TimeHhmm = 2400;
    EXPECT_FALSE(IsContestQso(bad, 2024));
    bad = ok;
    bad.Month = 13;
    EXPECT_FALSE(IsContestQso(bad, 2024));
    bad = ok;
    bad.SetCall("");
    EXPECT_FALSE(IsContestQso(bad, 2024));
    bad.SetCall(" W1AW");  // up to the first blank: nothing
    EXPECT_FALSE(IsContestQso(bad, 2024));
}

// Whatever the records hold, what the converter writes is accepted by the readers.
TEST(ContestFormats, AnyLogGivesFilesTheReadersAccept) {
    std::mt19937 rng(11);
    std::vector<QsoRecord> cw;
    std::string adif;
    AppendAdifHeader(adif);
    std::string memoBytes;
    for (int k = 0; k < 4; ++k) {
        std::string text(rng() % 80, 'x');
        for (char& c : text) c = static_cast<char>(rng());
        auto m = EncodeMemo(text);
        memoBytes.append(m.begin(), m.end());
    }
    MemoStore memos = MemoStoreFromBytes(memoBytes);
    size_t written = 0;
    for (int i = 0; i < 3000; ++i) {
        QsoRecord::Bytes b;
        for (auto& byte : b) byte = static_cast<uint8_t>(rng());
        if (i % 3) {  // keep many near the real ranges so they are written, not left out
            b[0] = static_cast<uint8_t>(1 + rng() % 12);
            b[1] = static_cast<uint8_t>(1 + rng() % 28);
            uint16_t t = static_cast<uint16_t>(rng() % 24 * 100 + rng() % 60);
            b[2] = static_cast<uint8_t>(t & 0xFF);
            b[3] = static_cast<uint8_t>(t >> 8);
            b[4] = 'W';
            b[19] = static_cast<uint8_t>(rng() % 6);
            b[24] = static_cast<uint8_t>(rng() % 6);
            b[25] = 0;
        }
        QsoRecord r = QsoRecord::Decode(b.data());
        if (!IsContestQso(r, 2024)) continue;
        AppendAdifRecord(adif, r, 2024, memos, "DL1TST");
        ++written;
        if (!IsPhone(r.Mode)) cw.push_back(r);
    }
    ASSERT_GT(written, 1500u);
    std::string error;
    auto parsed = test::ReadAdif(adif, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(parsed.Records.size(), written);
    auto log = test::ReadCabrillo(CabrilloLog(cw, LogMode::Cw, 2024, "DL1TST", {}), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(log.Qsos.size(), cw.size());
}

TEST(ConfigCall, MyCallLine) {
    // The rows fix the rules of the line: the keyword must match as a whole word in either case, a
    // blank or tab separates it from the value, a semicolon starts a remark, and a line beginning
    // with an exclamation mark is ignored. The last MYCALL line wins, even when it is empty and so
    // clears an earlier callsign.
    struct Case {
        const char* Config;
        const char* Call;
    } cases[] = {
        {"MYCALL DL1TST\n", "DL1TST"},
        {"mycall\tdl1tst\r\n", "DL1TST"},
        {"MYCALL   JA1ZZZ/1   ; my call\n", "JA1ZZZ/1"},
        {"; MYCALL W1AW\n", ""},
        {"!MYCALL W1AW\n", ""},
        {"MYCALLS W1AW\n", ""},
        {"MYCALL\n", ""},
        {"WPM 30\nMYCALL JA1AAA\nMYCALL JA1BBB\n", "JA1BBB"},
        {"MYCALL JA1AAA\nMYCALL\n", ""},
        {"MYCALL JA1AAA", "JA1AAA"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MyCallFromConfig(c.Config), c.Call) << c.Config;
    // A callsign of 40 characters is cut to 32, not refused.
    EXPECT_EQ(MyCallFromConfig("MYCALL " + std::string(40, 'A')), std::string(32, 'A'));
}

}  // namespace
}  // namespace dak
