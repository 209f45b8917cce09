// The band map's spot table: spot lines read (skimmer lines included), the W/VE filter as a
// table of calls, one spot for the same station within 1 kHz and 10 minutes, ageing by the
// spot age on a clock the test drives, the bands' segments, and the spot lines the capture
// hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/LineCapture.h"
#include "packet/SpotLine.h"
#include "packet/SpotTable.h"
#include "packet/WveCalls.h"

namespace dak {
namespace {

constexpr uint64_t Minute = 60000;

std::string Described(const std::optional<DxSpot>& s) {
    if (!s) return "none";
    const char* modes[] = {"?", "CW", "PH", "DIGI"};
    return s->Spotter + " " + std::to_string(s->DeciKhz) + " " + s->Call + " " +
           modes[static_cast<int>(s->Mode)] + (s->Skimmer ? " skimmer" : "");
}

TEST(SpotLine, ReadsPostedAndSkimmerLines) {
    struct Case {
        const char* Line;
        const char* Expected;
    } cases[] = {
        {"DX de EA5WU-#:  14025.0  K1ABC  CW 24 dB 28 WPM CQ  1234Z",
         "EA5WU-# 140250 K1ABC CW skimmer"},
        {"DX de K1TTT:     14025.0  W1AW         CW 25 dB 28 WPM CQ             1234Z",
         "K1TTT 140250 W1AW CW"},
        {"DX de W3LPL:    21295.0  ve3xx        usb, loud in JA                 1240Z FN20",
         "W3LPL 212950 VE3XX PH"},
        {"DX de JA1ZZZ:    7001.25  K2XX         tnx qso                         1241Z",
         "JA1ZZZ 70013 K2XX ?"},
        {"DX de DL1ABC-2:   3525  N5DX                                          1242Z",
         "DL1ABC-2 35250 N5DX ?"},
        {"DX de VE7CC-#: 14074.0 K1ABC FT8 -12 dB 1234 Hz 1243Z",
         "VE7CC-# 140740 K1ABC DIGI skimmer"},
        // What the cluster put in front of the mark is no part of the spot.
        {"JA1ZZZ de K1TTT 12-Feb-2027 1234Z DX de K1TTT: 14025.0 W1AW CW", "K1TTT 140250 W1AW CW"},
        // Lines that are no spot, or no spot that can be read.
        {"To ALL de K1TTT: QRV 14025", "none"},
        {"DX de K1TTT 14025.0 W1AW", "none"},      // no colon after the spotter
        {"DX de :  14025.0  W1AW", "none"},        // no spotter
        {"DX de K1TTT:  14.025.0  W1AW", "none"},  // no frequency
        {"DX de K1TTT:  CQ  W1AW", "none"},
        {"DX de K1TTT:  14025.0", "none"},  // no call
        {"DX de K1TTT:  14025.0  W  CW", "none"},
        {"DX de K1TTT:  14025.0  ABCDEF", "none"},  // no digit: no callsign
        {"DX de K1TTT:  14025.0  W1AW#X", "none"},
        {"DX de K1TTT:  99999999999.0  W1AW", "none"},  // beyond any radio
    };
    for (const auto& c : cases) EXPECT_EQ(Described(ParseSpotLine(c.Line)), c.Expected) << c.Line;
    EXPECT_EQ(SpotterStation("EA5WU-#"), "EA5WU");
    EXPECT_EQ(SpotterStation("dl1abc-2"), "DL1ABC");
}

TEST(WveCalls, TheFortyEightStatesDcAndCanadaCountAndNothingElse) {
    struct Case {
        const char* Call;
        bool Counts;
    } cases[] = {
        {"K1ABC", true},      {"W1AW", true},       {"N5DX", true},       {"AA3B", true},
        {"AK1X", true},       {"AI6V", true},       {"KG4ABC", true},     {"VE3XX", true},
        {"VA7XX", true},      {"VO1AA", true},      {"VY1AA", true},      {"CF3A", true},
        {"XM3XX", true},      {"CY2ZZ", true},      {"KH6XX", false},     {"AH6X", false},
        {"NH7A", false},      {"WH0X", false},      {"KL7RA", false},     {"AL7X", false},
        {"NL7XX", false},     {"WL7Y", false},      {"KP4AA", false},     {"NP2X", false},
        {"WP3R", false},      {"KG4AB", false},     {"CY0XX", false},     {"CY9SS", false},
        {"DL1ABC", false},    {"JA1ZZZ", false},    {"VP9XX", false},     {"XE1XX", false},
        {"K1ABC/KH6", false}, {"KH6/K1ABC", false}, {"K1ABC/KL7", false}, {"W1AW/MM", false},
        {"W1AW/AM", false},   {"K1ABC/VP9", false}, {"JA1ABC/W6", true},  {"W3/JA1ABC", true},
        {"K1ABC/VE3", true},  {"VE3XX/W1", true},   {"K1ABC/P", true},    {"K1ABC/4", true},
        {"K1ABC/QRP", true},  {"KH6XX/W7", true},   {"K1ABC/KG4", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CountsInContest(c.Call), c.Counts) << c.Call;
}

class SpotTableTest : public ::testing::Test {
  protected:
    SpotTableTest() { ResetSpotTable(); }
    ~SpotTableTest() override { ResetSpotTable(); }

    static bool Spot(const std::string& spotter, const std::string& khz, const std::string& call,
                     uint64_t atMs, const std::string& comment = "CW 20 dB") {
        return TakeSpotLine("DX de " + spotter + ": " + khz + " " + call + " " + comment + " 1234Z",
                            atMs);
    }
    // The table's spots of a band and mode: "kHz call spotters" each.
    static std::vector<std::string> On(int band, SpotMode mode = SpotMode::Cw) {
        std::vector<std::string> out;
        SpotRange r = SpotsOn(band, mode);
        for (auto it = r.Begin; it != r.End; ++it) {
            const dak::Spot& s = it->second;
            out.push_back(std::to_string(s.DeciKhz / 10) + "." + std::to_string(s.DeciKhz % 10) +
                          " " + s.Call + " " + std::to_string(s.Spotters));
        }
        return out;
    }
};

TEST_F(SpotTableTest, OneStationWithinOneKilohertzAndTenMinutesIsOneSpot) {
    EXPECT_TRUE(Spot("EA5WU-#", "14025.0", "K1ABC", 0));
    EXPECT_TRUE(Spot("DL1XX-#", "14025.8", "K1ABC", 3 * Minute));  // heard again, moved
    EXPECT_TRUE(Spot("DL1XX-1", "14025.9", "K1ABC", 4 * Minute));  // the same spotter
    EXPECT_EQ(On(3), (std::vector<std::string>{"14025.9 K1ABC 2"}));
    EXPECT_TRUE(Spot("W3LPL-#", "14027.0", "K1ABC", 5 * Minute));  // more than 1 kHz away
    EXPECT_TRUE(Spot("W3LPL-#", "21025.0", "K1ABC", 5 * Minute));  // another band
    EXPECT_TRUE(Spot("W3LPL-#", "14010.0", "W1AW", 5 * Minute));
    EXPECT_EQ(On(3),
              (std::vector<std::string>{"14010.0 W1AW 1", "14025.9 K1ABC 2", "14027.0 K1ABC 1"}));
    // Ten minutes after its last report a report near it is a new spot.
    EXPECT_TRUE(Spot("K1TTT-#", "14025.9", "K1ABC", 14 * Minute + 1));
    EXPECT_EQ(On(3).size(), 4u);
    EXPECT_EQ(On(4), (std::vector<std::string>{"21025.0 K1ABC 1"}));
}

TEST_F(SpotTableTest, OnlyStationsThatCountOnTheContestBandsInTheLogsModes) {
    EXPECT_FALSE(Spot("EA5WU-#", "14025.0", "DL1ABC", 0));  // DX
    EXPECT_FALSE(Spot("EA5WU-#", "14025.0", "KH6XX", 0));
    EXPECT_FALSE(Spot("EA5WU-#", "10110.0", "K1ABC", 0));  // 30 m
    EXPECT_FALSE(Spot("EA5WU-#", "14074.0", "K1ABC", 0, "FT8 -10 dB"));
    EXPECT_FALSE(TakeSpotLine("To ALL de K1TTT: K1ABC 14025", 0));
    // Without a mode the band's segment tells.
    EXPECT_TRUE(Spot("W3LPL", "14149.9", "K1AR", 0, "loud"));
    EXPECT_TRUE(Spot("W3LPL", "14150.0", "K2AR", 0, "loud"));
    EXPECT_TRUE(Spot("W3LPL", "14100.0", "K3AR", 0, "SSB split"));
    EXPECT_EQ(On(3, SpotMode::Cw), (std::vector<std::string>{"14149.9 K1AR 1"}));
    EXPECT_EQ(On(3, SpotMode::Phone),
              (std::vector<std::string>{"14100.0 K3AR 1", "14150.0 K2AR 1"}));
    struct Edge {
        int Band, DeciKhz;
        SpotMode Mode;
    } edges[] = {{0, 18399, SpotMode::Cw},  {0, 18400, SpotMode::Phone},
                 {1, 35999, SpotMode::Cw},  {1, 36000, SpotMode::Phone},
                 {2, 71249, SpotMode::Cw},  {2, 71250, SpotMode::Phone},
                 {4, 211999, SpotMode::Cw}, {4, 212000, SpotMode::Phone},
                 {5, 282999, SpotMode::Cw}, {5, 283000, SpotMode::Phone}};
    for (const auto& e : edges)
        EXPECT_EQ(SegmentMode(e.Band, e.DeciKhz), e.Mode) << e.Band << " " << e.DeciKhz;
}

TEST_F(SpotTableTest, SpotsAgeOutByTheSpotAgeOnTheClockGiven) {
    SpotTable().AgeMinutes = 30;
    Spot("EA5WU-#", "14025.0", "K1ABC", 0);
    Spot("EA5WU-#", "14030.0", "W1AW", 20 * Minute);
    Spot("DL1XX-#", "14025.2", "K1ABC", 5 * Minute);  // K1ABC's newest report at 5 minutes
    uint64_t generation = SpotTable().Generation;
    EXPECT_FALSE(AgeSpots(35 * Minute));  // exactly thirty minutes old: still there
    EXPECT_EQ(On(3).size(), 2u);
    EXPECT_TRUE(AgeSpots(35 * Minute + 1, true));
    EXPECT_EQ(On(3), (std::vector<std::string>{"14030.0 W1AW 1"}));
    EXPECT_NE(SpotTable().Generation, generation);
    // Within a second of the last look the table is not looked at again unless asked.
    SpotTable().AgeMinutes = 5;
    EXPECT_FALSE(AgeSpots(35 * Minute + 500));
    EXPECT_TRUE(AgeSpots(35 * Minute + 1001));
    EXPECT_TRUE(On(3).empty());
    EXPECT_TRUE(SpotTable().ByCall.empty());
    dak::Spot heard;
    heard.HeardMs = 60000;
    EXPECT_EQ(SpotAgeMinutes(heard, 179999), 1);
    EXPECT_EQ(SpotAgeMinutes(heard, 180000), 2);
}

TEST_F(SpotTableTest, AFullTableDropsItsOldestSpots) {
    auto callOf = [](size_t n) {
        return "K" + std::to_string(n % 10) + "A" + std::string(1, 'A' + n % 26) +
               std::to_string(n);
    };
    for (size_t n = 0; n <= MaxSpots; ++n)
        Spot("EA5WU-#", std::to_string(14000 + n % 300) + "." + std::to_string(n % 10), callOf(n),
             n);
    EXPECT_LE(SpotTable().Spots.size(), MaxSpots);
    EXPECT_GT(SpotTable().Spots.size(), MaxSpots * 8 / 10);
    EXPECT_EQ(SpotTable().ByCall.count(callOf(0)), 0u);
    EXPECT_EQ(SpotTable().ByCall.count(callOf(MaxSpots)), 1u);
    EXPECT_EQ(SpotTable().ByCall.size(), SpotTable().Spots.size());
}

TEST(SpotSink, EverySpotLineGoesOnARepeatIncluded) {
    LineCaptureState lines;
    ResetLineCapture(lines);
    std::vector<std::string> taken;
    lines.SpotSink = [&](std::string_view line) { taken.emplace_back(line); };
    const std::string spot = "DX de K1TTT:     14025.0  W1AW         CW 25 dB  1234Z";
    for (const std::string& line : {spot, spot, std::string("To ALL de K1TTT: hello")}) {
        for (char c : line) CaptureByte(lines, static_cast<uint8_t>(c));
        CaptureByte(lines, '\r');
    }
    EXPECT_EQ(taken, (std::vector<std::string>{spot, spot}));
}

}  // namespace
}  // namespace dak
