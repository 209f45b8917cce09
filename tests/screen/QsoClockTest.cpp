#include <gtest/gtest.h>

#include "screen/QsoClock.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

// A local time and the stamp expected from it. Time is a number in hhmm form, so 03:07 is 307.
struct StampCase {
    CivilTime Local;
    int Month, Day, Time;
};

TEST(QsoClock, TimeLagRollsTheDateBack) {
    test::TestPlatform p;
    QsoClock().TimeLag = -9;
    QsoClock().TimeLagSet = true;
    const StampCase cases[] = {
        {{2024, 3, 1, 5, 30, 0}, 2, 29, 2030},  {{2023, 3, 1, 5, 30, 0}, 2, 28, 2030},
        {{2024, 1, 1, 5, 30, 0}, 12, 31, 2030}, {{2024, 2, 1, 5, 30, 0}, 1, 31, 2030},
        {{2024, 6, 10, 12, 7, 0}, 6, 10, 307},
    };
    for (const auto& c : cases) {
        p.Time.Local = c.Local;
        QsoRecord r;
        TimeStamp(r);
        EXPECT_EQ(r.Month, c.Month);
        EXPECT_EQ(r.Day, c.Day);
        EXPECT_EQ(r.TimeHhmm, c.Time);
    }
    QsoClock().TimeLag = 10;
    p.Time.Local = {2024, 12, 31, 20, 0, 0};
    QsoRecord r;
    TimeStamp(r);
    EXPECT_EQ(r.Month, 1);
    EXPECT_EQ(r.Day, 1);
    EXPECT_EQ(r.TimeHhmm, 600);
}

// Needs TimeLagSet to be off. The two clocks differ by nine hours, so using the local one would
// give 907 instead of 7.
TEST(QsoClock, WithoutALagTheSystemUtcIsUsed) {
    test::TestPlatform p;
    p.Time.Utc = {2024, 2, 17, 0, 7, 0};
    p.Time.Local = {2024, 2, 17, 9, 7, 0};
    QsoRecord r;
    TimeStamp(r);
    EXPECT_EQ(r.TimeHhmm, 7);
    EXPECT_EQ(r.Day, 17);
}

TEST(QsoClock, MinuteStepsCarryIntoTheDate) {
    test::TestPlatform p;
    QsoRecord r;
    r.Month = 12;
    r.Day = 31;
    r.TimeHhmm = 2359;
    MinuteLater(r);
    EXPECT_EQ(std::make_tuple(r.Month, r.Day, r.TimeHhmm),
              std::make_tuple(uint8_t{1}, uint8_t{1}, int16_t{0}));
    r.Month = 3;
    r.Day = 1;
    r.TimeHhmm = 0;
    MinuteEarlier(r);
    EXPECT_EQ(std::make_tuple(r.Month, r.Day, r.TimeHhmm),
              std::make_tuple(uint8_t{2}, uint8_t{29}, int16_t{2359}));
    r.TimeHhmm = 1059;
    MinuteLater(r);
    EXPECT_EQ(r.TimeHhmm, 1100);
}

TEST(QsoClock, ManualClockIgnoresThePcAndFollowsMidnight) {
    test::TestPlatform p;
    auto& q = QsoClock();
    q.ManualClock = true;
    q.ManualTime = 2359;
    q.ManualMonth = 2;
    q.ManualDay = 17;
    QsoRecord r;
    TimeStamp(r);
    EXPECT_EQ(r.TimeHhmm, 2359);
    EXPECT_EQ(r.Day, 17);
    WriteAt(2, 2, 7, "-UTC---");  // the log window's title, which the date is written over
    // Passing midnight moves the manual clock's own day along with the record and redraws the date
    // on the screen.
    MinuteLater(r);
    EXPECT_EQ(q.ManualDay, 18);
    EXPECT_EQ(test::ScreenText(2, 2, 8), "Feb 18 ");
}

}  // namespace
}  // namespace dak
