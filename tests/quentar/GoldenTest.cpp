// The fixture logs of golden/ converted to the text log, Cabrillo and both ADIF forms,
// compared byte for byte with the files beside them, and each file checked on its own:
// by the readers written from the formats' public rules, and the Cabrillo files' claimed
// score against the score this test counts by the contest's rule from the QSO lines.
// QUENTAR_GOLDEN_UPDATE=1 in the environment writes the results back and fails, so a
// rewritten golden file is looked at before it is committed, never taken on trust.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "FakeConsole.h"
#include "quentar/Quentar.h"
#include "support/FormatReaders.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

// The contest's rule over the QSO: lines: 3 points for each QSO that is not a dupe (the
// same call on the same band), times the states and provinces counted once per band.
long ScoreByTheRule(const test::CabrilloLog& log) {
    std::set<std::pair<std::string, std::string>> worked, mults;
    for (const auto& q : log.Qsos) {
        const std::string& band = q[0];  // the band edge stands for the band
        if (!worked.emplace(band, q[7]).second) continue;
        mults.emplace(band, q[9]);
    }
    return 3 * static_cast<long>(worked.size()) * static_cast<long>(mults.size());
}

struct GoldenCase {
    const char* Name;
    std::vector<std::string> Outputs;
    std::vector<std::string> Said = {};  // console lines the run must show
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.Name; }

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, OutputsMatchTheGoldenFiles) {
    const GoldenCase& c = GetParam();
    const fs::path golden = GOLDEN_DIR;
    test::TempDir dir;
    for (const char* ext : {".bin", ".mem"})
        fs::copy_file(golden / (std::string(c.Name) + ext), std::string(c.Name) + ext);
    test::WriteFile("dak.cfg",
                    "MYCALL DL1TST\nNAME Erika Mustermann\nADDRESS Hauptstrasse 1\n"
                    "ADDRESS-CITY Berlin\nADDRESS-COUNTRY Germany\nEMAIL dl1tst@example.de\n"
                    "LANGUAGE EN\n");
    test::FakeConsole console;
    ASSERT_EQ(
        RunQuentar({"--text", "--cabrillo", "--adif", "--adx", "--year=2024", c.Name}, console), 0)
        << console.Err;
    for (const auto& line : c.Said)
        EXPECT_NE(console.Out.find(line + "\n"), std::string::npos) << line << console.Out;
    bool update = std::getenv("QUENTAR_GOLDEN_UPDATE") != nullptr;
    for (const auto& ext : c.Outputs) {
        std::string name = c.Name + ext;
        std::string produced = ReadFile(name);
        std::string error;
        if (ext == ".TXT") test::ReadTextLog(produced, error);
        if (ext == ".adi") test::ReadAdif(produced, error);
        if (ext == ".adx") test::ReadAdx(produced, error);
        if (ext.size() > 4 && ext.substr(ext.size() - 4) == ".log") {
            auto log = test::ReadCabrillo(produced, error);
            EXPECT_EQ(log.Tags["CLAIMED-SCORE"], std::to_string(ScoreByTheRule(log))) << name;
            EXPECT_EQ(log.Tags["NAME"], "Erika Mustermann") << name;
            EXPECT_EQ(log.Tags["EMAIL"], "dl1tst@example.de") << name;
        }
        EXPECT_EQ(error, "") << name;
        if (update) {
            test::WriteFile((golden / name).string(), produced);
            ADD_FAILURE() << name << " rewritten: compare it with the rules, then commit it";
            continue;
        }
        ASSERT_TRUE(fs::exists(golden / name)) << name;
        EXPECT_EQ(produced, ReadFile((golden / name).string())) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Golden,
    ::testing::Values(GoldenCase{"LOG", {".TXT", ".log", ".adi", ".adx"}},
                      GoldenCase{"PH", {".TXT", ".log", ".adi", ".adx"}},
                      GoldenCase{"MIX",
                                 {".TXT", "-CW.log", "-SSB.log", ".adi", ".adx"},
                                 {"MIX.bin holds CW and phone QSOs: one Cabrillo file for each "
                                  "contest, MIX-CW.log and MIX-SSB.log",
                                  "record 12: exchange XX is no state or province: an X-QSO: "
                                  "line in MIX-CW.log"}},
                      GoldenCase{"ODD",
                                 {".TXT", ".log", ".adi", ".adx"},
                                 {"record 1: band, report and power out of range: an X-QSO: "
                                  "line in ODD.log, left out of ODD.adi and ODD.adx",
                                  "ODD.bin ends in bytes that are no whole record; they were "
                                  "not converted: 13"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// What the golden CW log must show, independently of the files: the lines the converter
// is known for.
TEST(GoldenLog, LinesThatMatter) {
    const fs::path golden = GOLDEN_DIR;
    std::string error;
    auto lines = test::ReadTextLog(ReadFile((golden / "LOG.TXT").string()), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[1].substr(0, 17), " 2 17  0007  80  ");      // 17 February 00:07
    EXPECT_EQ(lines[1].substr(51, 11), "CT      CT ");           // a new multiplier
    EXPECT_EQ(lines[2].substr(67), "3 #CQ big signal, CQ run");  // #CQ before the memo
    EXPECT_EQ(lines[4].substr(67), "3 QSB, asked for repeat");   // the latest memo
    EXPECT_EQ(lines[4].substr(59, 3), "   ");                    // worked before there
    EXPECT_EQ(lines[12].size(), 68u);                            // MemoNo beyond the file
    EXPECT_EQ(lines[8].substr(51, 3), "PQ ");  // the text log keeps what was typed

    // The CW log's score, worked out by hand: 25 QSOs, 75 points; multipliers 1.8 MHz NH
    // VA, 3.5 MHz CT PA NC OH, 7 MHz IL MN, 14 MHz CT ON NL PE QC NY MD, 21 MHz NY MA CA
    // BC, 28 MHz WA NV AB: 22. The logger's marks gave 21 (VE6AO carried none).
    auto log = test::ReadCabrillo(ReadFile((golden / "LOG.log").string()), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(log.Tags["CLAIMED-SCORE"], "1650");
    ASSERT_EQ(log.Qsos.size(), 25u);
    EXPECT_EQ(log.Qsos[5][9], "NL");  // VO1AA sent NF
    EXPECT_EQ(log.Qsos[6][9], "PE");  // VY2ZM sent PEI
    EXPECT_EQ(log.Qsos[7][9], "QC");  // VE2IM sent PQ
}

// The mixed log's two contests, worked out by hand. CW: K1AR is a dupe on 14 MHz (MA
// after MAS) and W9ZZ sent no multiplier; 10 QSOs, 30 points; multipliers 3.5 MHz CT
// (CON) QC (PQ), 14 MHz NL (NF and LAB are one) YT NT PE MA, 28 MHz CA (CAL) TX (TEX): 9;
// 270. Phone: 4 QSOs, 12 points (VE7CC's stored 0 points count 3); multipliers 28 MHz CA
// ON BC, 3.5 MHz CT: 4; 48, where the logger's marks (set across both modes) gave 2.
TEST(GoldenLog, MixedLogScoresEachContest) {
    const fs::path golden = GOLDEN_DIR;
    std::string error;
    auto cw = test::ReadCabrillo(ReadFile((golden / "MIX-CW.log").string()), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(cw.Tags["CLAIMED-SCORE"], "270");
    EXPECT_EQ(cw.Qsos.size(), 11u);
    EXPECT_EQ(cw.XQsos.size(), 1u);
    auto ssb = test::ReadCabrillo(ReadFile((golden / "MIX-SSB.log").string()), error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(ssb.Tags["CLAIMED-SCORE"], "48");
    EXPECT_EQ(ssb.Tags["CATEGORY-POWER"], "LOW");
    ASSERT_EQ(ssb.Qsos.size(), 4u);
    EXPECT_EQ(ssb.Qsos[1][9], "ON");  // sent ONT
    auto adx = test::ReadAdx(ReadFile((golden / "MIX.adx").string()), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(adx.Records.size(), 16u);
    EXPECT_EQ(adx.Records[13]["COMMENT_INTL"], "同じ局、2回目の呼び出し");
    EXPECT_EQ(adx.Records[13]["COMMENT"], "????2???????");
    EXPECT_EQ(adx.Records[4]["COMMENT"], "loud & clear <59>");
}

}  // namespace
}  // namespace dak
