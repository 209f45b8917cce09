// Cabrillo and ADIF output of single records and whole logs, the state and province
// codes, the score by the contest's rule, the records that cannot be submitted and the
// configuration file's station keywords.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "formats/StationConfig.h"
#include "formats/Subdivisions.h"
#include "formats/SystemTexts.h"
#include "formats/TextLog.h"
#include "platform/Text.h"
#include "quentar/Adif.h"
#include "quentar/Cabrillo.h"
#include "quentar/ContestPlan.h"
#include "quentar/ContestQso.h"
#include "support/FormatReaders.h"
#include "support/Records.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

// The converter tests log on 14 MHz with 1 kW unless they say otherwise.
QsoRecord Qso(std::string_view call, std::string_view exchange, int band = 3, int time = 0) {
    return test::MakeQso(call, exchange, band, time, 10);
}

QsoRecord Phone(std::string_view call, std::string_view exchange, int band) {
    QsoRecord r = Qso(call, exchange, band);
    r.Mode = 0;
    return r;
}

CabrilloStation Station(std::string call = "DL1TST") {
    CabrilloStation s;
    s.Call = std::move(call);
    return s;
}

TEST(Cabrillo, QsoLineInTheTemplateColumns) {
    EXPECT_EQ(CabrilloQsoLine(Qso("W1AW", "CT"), 2024, "DL1TST"),
              "QSO: 14000 CW 2024-02-17 0000 DL1TST        599 KW     W1AW          599 CT");
    auto phone = Qso("VE2IM", "PQ", 0, 2359);
    phone.Mode = 0;
    phone.Power = 7;
    phone.RcvdS = 6;
    EXPECT_EQ(CabrilloQsoLine(phone, 2024, "JA1ZZZ/1"),
              "QSO:  1800 PH 2024-02-17 2359 JA1ZZZ/1      59  100    VE2IM         57  QC");
    // What cannot be submitted keeps the columns as an X-QSO: line, "?" for what is unknown.
    auto odd = Qso("k3lr", "", 5, 1);
    odd.Power = 20;
    odd.RcvdS = 9;
    EXPECT_EQ(CabrilloQsoLine(odd, 2024, "DL1TST"),
              "X-QSO: 28000 CW 2024-02-17 0001 DL1TST        599 ?      K3LR          5?9 ?");
    auto band = Qso("W1AW", "XX", 6, 1);
    EXPECT_EQ(CabrilloQsoLine(band, 2024, "DL1TST"),
              "X-QSO:     ? CW 2024-02-17 0001 DL1TST        599 KW     W1AW          599 XX");
}

TEST(Cabrillo, ModeOfTheLogDecidesTheContest) {
    auto cw = Qso("W1AW", "CT");
    auto ph = cw;
    ph.Mode = 0;
    auto ph2 = cw;
    ph2.Mode = 2;
    EXPECT_EQ(ModeOfLog({}), LogMode::None);
    EXPECT_EQ(ModeOfLog({cw, cw}), LogMode::Cw);
    EXPECT_EQ(ModeOfLog({ph, ph2}), LogMode::Phone);
    EXPECT_EQ(ModeOfLog({cw, ph}), LogMode::Both);
}

TEST(Cabrillo, PowerCategoryFromTheHighestPowerSent) {
    auto qso = [](int power) {
        auto r = Qso("W1AW", "CT");
        r.Power = static_cast<uint8_t>(power);
        return r;
    };
    EXPECT_EQ(PowerCategory({qso(0), qso(2)}), "QRP");  // 1 W, 5 W
    EXPECT_EQ(PowerCategory({qso(2), qso(7)}), "LOW");  // 100 W
    EXPECT_EQ(PowerCategory({qso(8)}), "HIGH");         // 200 W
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
    CabrilloCategories c;
    ASSERT_NE(CategoryField(c, "STATION"), nullptr);
    EXPECT_EQ(*CategoryField(c, "STATION"), "FIXED");
    EXPECT_EQ(CategoryField(c, "MODE"), nullptr);  // the mode follows the log
}

TEST(Cabrillo, HeaderHoldsWhatTheSponsorAsks) {
    CabrilloStation s = Station("JA1ZZZ");
    s.Operators = "JA1ZZZ JA1YYY";
    s.Name = "Taro Yamada";
    s.Address = {"1-2-3 Chuo", "Room 4"};
    s.City = "Tokyo";
    s.Country = "Japan";
    s.Email = "ja1zzz@example.jp";
    s.Categories.Operator = "MULTI-OP";
    std::string error;
    auto log = test::ReadCabrillo(CabrilloLog({Qso("W1AW", "CT")}, LogMode::Cw, 2024, s), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(log.Tags["OPERATORS"], "JA1ZZZ JA1YYY");
    EXPECT_EQ(log.Tags["NAME"], "Taro Yamada");
    EXPECT_EQ(log.Address, (std::vector<std::string>{"1-2-3 Chuo", "Room 4"}));
    EXPECT_EQ(log.Tags["ADDRESS-CITY"], "Tokyo");
    EXPECT_EQ(log.Tags["ADDRESS-COUNTRY"], "Japan");
    EXPECT_EQ(log.Tags["EMAIL"], "ja1zzz@example.jp");
    EXPECT_EQ(log.Tags["CATEGORY-OPERATOR"], "MULTI-OP");
    EXPECT_EQ(log.Tags["CREATED-BY"], "QUENTAR version 4.1");
    EXPECT_EQ(log.Tags.count("CLUB"), 0u);  // texts not given are not written
    EXPECT_EQ(log.Tags.count("ADDRESS-POSTALCODE"), 0u);

    // Without OPERATORS the station's own callsign operated it.
    log = test::ReadCabrillo(CabrilloLog({}, LogMode::Phone, 2024, Station()), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(log.Tags["OPERATORS"], "DL1TST");
    EXPECT_EQ(log.Tags["CONTEST"], "ARRL-DX-SSB");
    EXPECT_EQ(log.Tags["CLAIMED-SCORE"], "0");
}

// A log of both modes, as the logger stored it: its NewMult marks were set across both
// modes and its Points by the QSO's origin, neither of which the sponsor looks at.
std::vector<QsoRecord> MixedLog() {
    std::vector<QsoRecord> log = {
        Qso("W1AW", "CT", 1),   Qso("K1AR", "NH", 1),   Qso("N1MM", "CT", 1),
        Qso("W1AW", "CT", 3),   Qso("W1AW", "CT", 1),   Qso("VO1AA", "NF", 3),
        Qso("VO2AA", "LAB", 3), Qso("VE8AA", "NU", 3),  Qso("VE8BB", "NWT", 3),
        Qso("K6XX", "CAL", 5),  Qso("W9XX", "DX", 3),   Qso("W8XX", "OH", 6),
        Phone("K6XX", "CA", 5), Phone("W1AW", "CT", 1), Phone("K3LR", "PA", 1),
    };
    for (auto& r : log) r.NewMult = 1;
    log[12].NewMult = 0;  // CA had been worked on 28 MHz CW
    log[14].Points = 0;   // a QSO from the link the logger had not counted
    return log;
}

TEST(Score, CountedByTheContestRulePerMode) {
    // CW, worked out by hand: W1AW is a dupe on 3.5 MHz; W9XX (DX) and W8XX (no band) are
    // not scored. 9 QSOs, 27 points. Multipliers: 3.5 MHz CT NH; 14 MHz CT NL (NF and LAB
    // are one) NU NT; 28 MHz CA: 7. Score 27 x 7 = 189.
    auto log = MixedLog();
    ContestTally cw = ContestScore(RecordsOfMode(log, LogMode::Cw), 2024);
    EXPECT_EQ(cw.Qsos(), 9);
    EXPECT_EQ(cw.Dupes, 1);
    EXPECT_EQ(cw.NotCounted, 2);
    EXPECT_EQ(cw.Mults(), 7);
    EXPECT_EQ(cw.Total(), 189);
    // Phone: K6XX CA on 28 MHz is a multiplier of its own contest, whatever its stored
    // mark; W1AW on phone is no dupe of W1AW on CW. 3 QSOs, 9 points, multipliers 28 MHz
    // CA, 3.5 MHz CT PA: 3. Score 9 x 3 = 27.
    ContestTally phone = ContestScore(RecordsOfMode(log, LogMode::Phone), 2024);
    EXPECT_EQ(phone.Qsos(), 3);
    EXPECT_EQ(phone.Mults(), 3);
    EXPECT_EQ(phone.Total(), 27);
    EXPECT_EQ(ContestScore({}, 2024).Total(), 0);

    std::string error;
    auto parsed = test::ReadCabrillo(
        CabrilloLog(RecordsOfMode(log, LogMode::Phone), LogMode::Phone, 2024, Station()), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(parsed.Tags["CLAIMED-SCORE"], "27");
}

// Exchanges as typed, to the Cabrillo exchange and the ADIF STATE they give.
TEST(Subdivisions, ExchangesToTheirCabrilloAndAdifCodes) {
    struct Case {
        const char* Exchange;
        const char* Cabrillo;  // the QSO line's last field
        const char* State;     // empty: no STATE field
        bool XQso;
    } cases[] = {
        {"CT", "CT", "CT", false},  {"ma", "MA", "MA", false},   {"DC", "DC", "DC", false},
        {"CAL", "CA", "CA", false}, {"TEX", "TX", "TX", false},  {"MAS", "MA", "MA", false},
        {"CON", "CT", "CT", false}, {"MASS", "MA", "MA", false}, {"PQ", "QC", "QC", false},
        {"QUE", "QC", "QC", false}, {"NF", "NL", "NL", false},   {"NFL", "NL", "NL", false},
        {"LAB", "NL", "NL", false}, {"LA", "LA", "LA", false},   {"PEI", "PE", "PE", false},
        {"NWT", "NT", "NT", false}, {"NW", "NT", "NT", false},   {"YUK", "YT", "YT", false},
        {"YU", "YT", "YT", false},  {"ALB", "AB", "AB", false},  {"ONT", "ON", "ON", false},
        {"NU", "NU", "NU", false},  {"AK", "AK", "", true},      {"HI", "HI", "", true},
        {"XX", "XX", "", true},     {"C T", "C", "", true},      {"P-Q", "P?Q", "", true},
    };
    for (const auto& c : cases) {
        auto r = Qso("W1AW", c.Exchange);
        std::string line = CabrilloQsoLine(r, 2024, "DL1TST");
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), c.Cabrillo) << c.Exchange;
        EXPECT_EQ(line.rfind("X-QSO: ", 0) == 0, c.XQso) << c.Exchange;
        if (IsContestQso(r, 2024)) {
            std::string adif;
            AppendAdifHeader(adif);
            AppendAdifRecord(adif, r, 2024, {}, "DL1TST");
            std::string error;
            auto parsed = test::ReadAdif(adif, error);
            ASSERT_EQ(error, "") << c.Exchange;
            auto& rec = parsed.Records.at(0);
            EXPECT_EQ(rec.count("STATE") ? rec["STATE"] : "", c.State) << c.Exchange;
            EXPECT_EQ(rec["SRX_STRING"], c.Cabrillo) << c.Exchange;
        }
    }
}

TEST(ContestQso, WhatKeepsARecordFromBeingSubmitted) {
    struct Case {
        const char* What;
        void (*Change)(QsoRecord&);
        unsigned Faults;
    } cases[] = {
        {"nothing", [](QsoRecord&) {}, FaultNone},
        {"29 February of a leap year", [](QsoRecord& r) { r.Day = 29; }, FaultNone},
        {"lower-case callsign", [](QsoRecord& r) { r.SetCall("w1aw"); }, FaultNone},
        {"mode 2 (phone)", [](QsoRecord& r) { r.Mode = 2; }, FaultNone},
        {"band 6", [](QsoRecord& r) { r.Band = 6; }, FaultBand},
        {"mode 3", [](QsoRecord& r) { r.Mode = 3; }, FaultMode},
        {"month 13", [](QsoRecord& r) { r.Month = 13; }, FaultDate},
        {"31 April", [](QsoRecord& r) { r.Month = 4, r.Day = 31; }, FaultDate},
        {"12:60", [](QsoRecord& r) { r.TimeHhmm = 1260; }, FaultTime},
        {"24:00", [](QsoRecord& r) { r.TimeHhmm = 2400; }, FaultTime},
        {"no callsign", [](QsoRecord& r) { r.SetCall(""); }, FaultCall},
        {"leading blank", [](QsoRecord& r) { r.SetCall(" W1AW"); }, FaultCall},
        {"blank inside", [](QsoRecord& r) { r.SetCall("W1 AW"); }, FaultCall},
        {"control byte", [](QsoRecord& r) { r.SetCall("W1\aAW"); }, FaultCall},
        {"Shift-JIS byte", [](QsoRecord& r) { r.Call[2] = '\x82'; }, FaultCall},
        {"S10", [](QsoRecord& r) { r.RcvdS = 9; }, FaultReport},
        {"power 11", [](QsoRecord& r) { r.Power = 11; }, FaultPower},
        {"no exchange", [](QsoRecord& r) { r.SetExchange(""); }, FaultExchange},
        {"exchange P\\nA", [](QsoRecord& r) { r.SetExchange("P\nA"); }, FaultExchange},
        {"exchange XX", [](QsoRecord& r) { r.SetExchange("XX"); }, NotAMultiplier},
        {"band and callsign", [](QsoRecord& r) { r.Band = 9, r.SetCall(""); },
         FaultBand | FaultCall},
    };
    for (const auto& c : cases) {
        QsoRecord r = Qso("W1AW", "CT");
        c.Change(r);
        EXPECT_EQ(FaultsOf(r, 2024), c.Faults) << c.What;
        EXPECT_EQ(IsContestQso(r, 2024), !IsDamaged(c.Faults)) << c.What;
    }
    auto leap = Qso("W1AW", "CT");
    leap.Day = 29;
    EXPECT_EQ(FaultsOf(leap, 2023), FaultDate);

    auto r = Qso("W1AW", "XX");
    r.Band = 7;
    r.RcvdS = 12;
    r.Power = 40;
    Texts().Lang = Language::English;
    EXPECT_EQ(FaultText(r, FaultsOf(r, 2024)),
              "band, report and power out of range; exchange XX is no state or province");
    Texts().Lang = Language::Japanese;
    EXPECT_EQ(FaultText(r, FaultsOf(r, 2024)),
              Sjis("バンド、レポート、パワーが範囲外、ナンバー XX は州・県ではありません"));
    ResetTexts();
}

TEST(Adif, OneRecordWithEveryField) {
    auto r = Qso("VO1AA", "NF", 1, 7);
    r.MemoNo = 1;
    auto m = EncodeMemo(Sjis("同じ局 QSB"));
    MemoStore memos = MemoStoreFromBytes(std::string(m.begin(), m.end()));
    std::string out;
    AppendAdifRecord(out, r, 2024, memos, "DL1TST");
    EXPECT_EQ(out,
              "<CALL:5>VO1AA <QSO_DATE:8>20240217 <TIME_ON:4>0007 <BAND:3>80m <FREQ:5>3.500 "
              "<MODE:2>CW <RST_SENT:3>599 <RST_RCVD:3>599 <STX_STRING:2>KW <SRX_STRING:2>NL "
              "<STATE:2>NL <TX_PWR:4>1000 <CONTEST_ID:10>ARRL-DX-CW "
              "<STATION_CALLSIGN:6>DL1TST <COMMENT:7>??? QSB <EOR>\r\n");

    auto phone = Qso("K3LR", "ZZ", 0, 1234);
    phone.Mode = 0;
    phone.RcvdS = 3;
    out.clear();
    AppendAdifRecord(out, phone, 2024, {}, "");
    EXPECT_EQ(out,
              "<CALL:4>K3LR <QSO_DATE:8>20240217 <TIME_ON:4>1234 <BAND:4>160m <FREQ:5>1.800 "
              "<MODE:3>SSB <RST_SENT:2>59 <RST_RCVD:2>54 <STX_STRING:2>KW <SRX_STRING:2>ZZ "
              "<TX_PWR:4>1000 <CONTEST_ID:11>ARRL-DX-SSB <EOR>\r\n");
}

TEST(Adif, MemosAsAsciiAndInTheXmlFormInFull) {
    struct Case {
        std::string Memo;  // code page 932
        const char* Ascii;
    } cases[] = {
        {"big signal", "big signal"},
        {Sjis("同じ局、2回目"), "????2??"},
        {"tab\there", "tab?here"},
        {"\xB1\xB2 kana", "?? kana"},  // half-width katakana: one byte, one character
        {"bad \x81", "bad ?"},         // a lead byte with nothing after it
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AsciiComment(c.Memo), c.Ascii) << c.Memo;

    auto r = Qso("VE3XN", "ON");
    r.MemoNo = 1;
    auto m = EncodeMemo(Sjis("同じ局 <5&9>"));
    MemoStore memos = MemoStoreFromBytes(std::string(m.begin(), m.end()));
    std::string adx;
    AppendAdxHeader(adx);
    AppendAdxRecord(adx, r, 2024, memos, "DL1TST");
    AppendAdxRecord(adx, Qso("W1AW", "CT"), 2024, memos, "DL1TST");
    AppendAdxEnd(adx);
    std::string error;
    auto parsed = test::ReadAdx(adx, error);
    ASSERT_EQ(error, "") << adx;
    EXPECT_EQ(parsed.Header["ADIF_VER"], "3.1.0");
    ASSERT_EQ(parsed.Records.size(), 2u);
    EXPECT_EQ(parsed.Records[0]["COMMENT"], "??? <5&9>");
    EXPECT_EQ(parsed.Records[0]["COMMENT_INTL"], "同じ局 <5&9>");
    EXPECT_EQ(parsed.Records[0]["STATE"], "ON");
    EXPECT_EQ(parsed.Records[1].count("COMMENT"), 0u);

    // The tagged form never holds the international field.
    std::string adi;
    AppendAdifRecord(adi, r, 2024, memos, "DL1TST");
    EXPECT_EQ(adi.find("_INTL"), std::string::npos);
    EXPECT_NE(adi.find("<COMMENT:9>??? <5&9> "), std::string::npos) << adi;
}

// Whatever the records hold, what the converter writes is accepted by the readers.
TEST(ContestFormats, AnyLogGivesFilesTheReadersAccept) {
    std::mt19937 rng(11);
    std::vector<QsoRecord> cw;
    std::string adif, adx;
    AppendAdifHeader(adif);
    AppendAdxHeader(adx);
    std::string memoBytes;
    for (int k = 0; k < 4; ++k) {
        std::string text(rng() % 80, 'x');
        for (char& c : text) c = static_cast<char>(rng());
        auto m = EncodeMemo(text);
        memoBytes.append(m.begin(), m.end());
    }
    MemoStore memos = MemoStoreFromBytes(memoBytes);
    static const char* const exchanges[] = {"CT", "PQ", "NF", "CAL", "XX", "C T"};
    size_t written = 0, submitted = 0;
    for (int i = 0; i < 3000; ++i) {
        QsoRecord::Bytes b;
        for (auto& byte : b) byte = static_cast<uint8_t>(rng());
        QsoRecord r = QsoRecord::Decode(b.data());
        if (i % 3) {  // keep many near the real ranges so they are written, not left out
            r.Month = static_cast<uint8_t>(1 + rng() % 12);
            r.Day = static_cast<uint8_t>(1 + rng() % 28);
            r.TimeHhmm = static_cast<int16_t>(rng() % 24 * 100 + rng() % 60);
            r.SetCall("W" + std::to_string(rng() % 100));
            r.RcvdS = static_cast<uint8_t>(rng() % 9);
            r.SetExchange(exchanges[rng() % 6]);
            r.Band = static_cast<uint8_t>(rng() % 6);
            r.Mode = static_cast<uint8_t>(rng() % 3);
            r.Power = static_cast<uint8_t>(rng() % 11);
            r.MemoNo = static_cast<int16_t>(rng() % 6);
        }
        if (!IsPhone(r.Mode)) cw.push_back(r);
        if (!IsContestQso(r, 2024)) continue;
        AppendAdifRecord(adif, r, 2024, memos, "DL1TST");
        AppendAdxRecord(adx, r, 2024, memos, "DL1TST");
        ++written;
        if (!IsPhone(r.Mode) && FaultsOf(r, 2024) == FaultNone) ++submitted;
    }
    AppendAdxEnd(adx);
    ASSERT_GT(written, 1000u);
    std::string error;
    EXPECT_EQ(test::ReadAdif(adif, error).Records.size(), written);
    EXPECT_EQ(error, "");
    EXPECT_EQ(test::ReadAdx(adx, error).Records.size(), written);
    EXPECT_EQ(error, "");
    auto log = test::ReadCabrillo(CabrilloLog(cw, LogMode::Cw, 2024, Station()), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(log.Qsos.size(), submitted);
    EXPECT_EQ(log.Qsos.size() + log.XQsos.size(), cw.size());
}

// The Cabrillo lines shipped commented out in dak.cfg, taken in, fill every header text
// with values a Cabrillo file takes.
TEST(StationConfig, ShippedExamplesAreKeywordsTheConverterKnows) {
    std::istringstream in(test::ReadFile(std::string(DAK_SHIPPED_DATA) + "/dak.cfg"));
    std::string config;
    int examples = 0;
    for (std::string line; std::getline(in, line);) {
        for (const char* keyword :
             {";OPERATORS ", ";CLUB ", ";NAME ", ";ADDRESS", ";EMAIL ", ";CATEGORY-"})
            if (line.rfind(keyword, 0) == 0) {
                config += line.substr(1) + "\n";
                ++examples;
            }
    }
    StationConfig s = StationFromConfig(config);
    EXPECT_GE(examples, 10);
    for (const std::string* text : {&s.Operators, &s.Club, &s.Name, &s.City, &s.StateProvince,
                                    &s.PostalCode, &s.Country, &s.Email})
        EXPECT_FALSE(text->empty()) << config;
    EXPECT_FALSE(s.Address.empty());
    ASSERT_FALSE(s.Categories.empty());
    for (const auto& [tag, value] : s.Categories)
        EXPECT_NE(CategoryValue(tag, value), "") << tag << " " << value;
}

}  // namespace
}  // namespace dak
