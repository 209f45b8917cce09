// The side file's entries (NAME.frq): an entry counts only for the record it was written
// for, on that record's band, and the record check that decides it sees every byte of what
// makes the QSO the one it is; a side file out of step gives what matches and nothing else;
// the frequency as Cabrillo and ADIF write it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formats/FrequencyFile.h"
#include "support/Records.h"

namespace dak {
namespace {

using test::MakeQso;

std::string Side(const std::vector<std::pair<QsoRecord, uint32_t>>& entries) {
    std::string bytes;
    for (const auto& [r, hz] : entries) {
        auto e = EncodeFrequency(r, hz);
        bytes.append(e.begin(), e.end());
    }
    return bytes;
}

TEST(FrequencyFile, AnEntryCountsOnlyForItsOwnRecordOnItsBand) {
    const QsoRecord logged = MakeQso("W1AW", "CT", 3, 1234);
    FrequencyEntry entry = EncodeFrequency(logged, 14025300);
    struct Case {
        const char* What;
        void (*Change)(QsoRecord&);
        uint32_t Hz;
    } cases[] = {
        {"the same record", [](QsoRecord&) {}, 14025300},
        {"exchange edited", [](QsoRecord& r) { r.SetExchange("MA"); }, 14025300},
        {"report edited", [](QsoRecord& r) { r.RcvdS = 5; }, 14025300},
        {"power edited", [](QsoRecord& r) { r.Power = 3; }, 14025300},
        {"memo and score flags", [](QsoRecord& r) { r.MemoNo = 7, r.NewMult = 1, r.Points = 0; },
         14025300},
        {"another callsign", [](QsoRecord& r) { r.SetCall("W1AX"); }, 0},
        {"another minute", [](QsoRecord& r) { r.TimeHhmm = 1235; }, 0},
        {"another day", [](QsoRecord& r) { r.Day = 18; }, 0},
        {"another month", [](QsoRecord& r) { r.Month = 3; }, 0},
        {"another band", [](QsoRecord& r) { r.Band = 2; }, 0},
        {"another mode", [](QsoRecord& r) { r.Mode = 0; }, 0},
    };
    for (const auto& c : cases) {
        QsoRecord r = logged;
        c.Change(r);
        EXPECT_EQ(FrequencyFor(r, entry.data()), c.Hz) << c.What;
    }
    // The check fits but the frequency is not on the record's band, or there is none.
    EXPECT_EQ(FrequencyFor(logged, EncodeFrequency(logged, 7025000).data()), 0u);
    EXPECT_EQ(FrequencyFor(logged, EncodeFrequency(logged, 14350001).data()), 0u);
    EXPECT_EQ(FrequencyFor(logged, EncodeFrequency(logged, 0).data()), 0u);
    QsoRecord damaged = logged;
    damaged.Band = 9;
    EXPECT_EQ(FrequencyFor(damaged, EncodeFrequency(damaged, 14025300).data()), 0u);
}

TEST(FrequencyFile, ASideFileOutOfStepGivesWhatMatchesAndNothingElse) {
    std::vector<QsoRecord> log = {MakeQso("K1AA", "CT", 1, 100), MakeQso("K2BB", "NY", 1, 101),
                                  MakeQso("K3CC", "PA", 1, 102)};
    std::string whole = Side({{log[0], 3501000}, {log[1], 3502000}, {log[2], 3503000}});
    struct Case {
        const char* What;
        std::string Bytes;
        std::vector<uint32_t> Hz;
    } cases[] = {
        {"in step", whole, {3501000, 3502000, 3503000}},
        {"missing", "", {0, 0, 0}},
        {"one short", whole.substr(0, 16), {3501000, 3502000, 0}},
        {"torn", whole.substr(0, 20), {3501000, 3502000, 0}},
        {"longer", whole + Side({{MakeQso("K4DD", "TX"), 3504000}}), {3501000, 3502000, 3503000}},
        // The side file of the log before K1AA was deleted from it: moved up by one entry,
        // every entry stands beside the wrong record and none is taken.
        {"shifted", Side({{log[1], 3502000}, {log[2], 3503000}}), {0, 0, 0}},
        {"garbage", std::string(24, '\xA5'), {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchFrequencies(log, c.Bytes), c.Hz) << c.What;
}

TEST(FrequencyFile, KilohertzForCabrilloAndEveryDigitForAdif) {
    struct Case {
        uint32_t Hz;
        int Khz;
        const char* Mhz;
    } cases[] = {
        {14025300, 14025, "14.0253"}, {14025000, 14025, "14.025"},    {14000000, 14000, "14.000"},
        {1830000, 1830, "1.830"},     {28000005, 28000, "28.000005"}, {7025500, 7026, "7.0255"},
        {7025499, 7025, "7.025499"},  {14349999, 14350, "14.349999"}, {3799990, 3800, "3.79999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrequencyKhz(c.Hz), c.Khz) << c.Hz;
        EXPECT_EQ(FrequencyMhz(c.Hz), c.Mhz) << c.Hz;
    }
}

// Every byte of the record, changed one at a time (one bit low, one bit high): a change to the
// date, the time, any of the ten bytes of the callsign, the band or the mode makes it
// another QSO, whose entry this is not; a change anywhere else leaves the QSO itself.
TEST(FrequencyFile, TheRecordCheckSeesEveryByteOfTheQsosIdentityAndNoOther) {
    QsoRecord logged = MakeQso("VE3/K1ABC", "ON", 3, 1234);  // ten bytes of callsign
    logged.MemoNo = 5;
    const FrequencyEntry entry = EncodeFrequency(logged, 14025300);
    const QsoRecord::Bytes bytes = logged.Encode();
    struct Field {
        const char* Name;
        size_t From, To;  // bytes From..To-1 of the record
        bool Identity;
    } fields[] = {
        {"Month", 0, 1, true},     {"Day", 1, 2, true},        {"TimeHhmm", 2, 4, true},
        {"Call", 4, 14, true},     {"RcvdS", 14, 15, false},   {"Exchange", 15, 19, false},
        {"Band", 19, 20, true},    {"Mode", 20, 21, true},     {"Power", 21, 22, false},
        {"Points", 22, 23, false}, {"NewMult", 23, 24, false}, {"MemoNo", 24, 26, false},
        {"Cq", 26, 27, false},
    };
    size_t covered = 0;
    for (const auto& f : fields) {
        for (size_t at = f.From; at < f.To; ++at, ++covered) {
            for (uint8_t flip : {0x01, 0x80}) {
                SCOPED_TRACE(std::string(f.Name) + " byte " + std::to_string(at) + " ^ " +
                             std::to_string(flip));
                QsoRecord::Bytes changed = bytes;
                changed[at] ^= flip;
                QsoRecord other = QsoRecord::Decode(changed.data());
                EXPECT_EQ(RecordCheck(other) == RecordCheck(logged), !f.Identity);
                // The band's own byte changed is another band as well as another QSO.
                EXPECT_EQ(FrequencyFor(other, entry.data()), f.Identity ? 0u : 14025300u);
            }
        }
    }
    EXPECT_EQ(covered, QsoRecord::Size);
}

}  // namespace
}  // namespace dak
