// The fixture logs of golden/ converted to the text log, Cabrillo and ADIF, compared byte
// for byte with the files beside them. QUENTAR_GOLDEN_UPDATE=1 in the environment writes
// the results back instead (look at the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FakeConsole.h"
#include "FormatReaders.h"
#include "converter/Quentar.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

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
    test::WriteFile("dak.cfg", "MYCALL DL1TST\n");
    test::FakeConsole console;
    ASSERT_EQ(RunQuentar({"--text", "--cabrillo", "--adif", "--year=2024", c.Name}, console), 0)
        << console.Err;
    for (const auto& line : c.Said)
        EXPECT_NE(console.Out.find(line + "\n"), std::string::npos) << line << console.Out;
    bool update = std::getenv("QUENTAR_GOLDEN_UPDATE") != nullptr;
    for (const auto& ext : c.Outputs) {
        std::string name = c.Name + ext;
        std::string produced = ReadFile(name);
        if (update) {
            test::WriteFile((golden / name).string(), produced);
            continue;
        }
        ASSERT_TRUE(fs::exists(golden / name)) << name;
        EXPECT_EQ(produced, ReadFile((golden / name).string())) << name;
        std::string error;
        if (ext == ".TXT") test::ReadTextLog(produced, error);
        if (ext == ".log") test::ReadCabrillo(produced, error);
        if (ext == ".adi") test::ReadAdif(produced, error);
        EXPECT_EQ(error, "") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Golden,
                         ::testing::Values(GoldenCase{"LOG", {".TXT", ".log", ".adi"}},
                                           GoldenCase{"PH", {".TXT", ".log", ".adi"}},
                                           GoldenCase{"ODD",
                                                      {".TXT", ".log", ".adi"},
                                                      {"3 records with a band, date, time or "
                                                       "callsign the file cannot carry left out",
                                                       "ODD.bin ends in 13 bytes that are no "
                                                       "whole record; they were not converted"}}),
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
}

}  // namespace
}  // namespace dak
