// The Last 10 and Last 100 rates: ring filling, the midnight rule, stamps in the same
// second and the wrap after 100 QSOs.
#include "ScoreFixture.h"

namespace dak {
namespace {

using test::ScoreTest;
using test::ScreenText;

class RatesTest : public ScoreTest {
  protected:
    QsoRecord Qso{};
    // A QSO logged `seconds` after 09:00:00 local time.
    void LogAt(int seconds) {
        Platform.Time.Local = {2024, 2, 17, 9 + seconds / 3600, seconds / 60 % 60, seconds % 60};
        UpdateRates(Qso);
    }
    static std::string Last10() { return ScreenText(17, 70, 74); }   // DATA window row 3
    static std::string Last100() { return ScreenText(19, 70, 74); }  // DATA window row 5
};

TEST(ElapsedMinutes, FoldsOneMidnight) {
    EXPECT_DOUBLE_EQ(ElapsedMinutes({0, 0, 30}, {23, 59, 30}), 1.0);
    EXPECT_DOUBLE_EQ(ElapsedMinutes({10, 2, 15}, {9, 58, 45}), 3.5);
    EXPECT_DOUBLE_EQ(ElapsedMinutes({9, 0, 0}, {9, 0, 0}), 0.0);
}

TEST_F(RatesTest, LastTenNeedsTenQsos) {
    DrawDataLabels();
    for (int i = 0; i < 9; ++i) LogAt(i * 15);
    EXPECT_EQ(Last10(), "0.0  ");
    LogAt(120);  // the tenth, 120 s after the first
    EXPECT_EQ(Last10(), "300.0");
    EXPECT_EQ(Last100(), "0.0  ");
    EXPECT_EQ(ScreenText(17, 76, 78), "/hr");
    EXPECT_EQ(Rates().RateIndex, 11);
}

TEST_F(RatesTest, StampsInTheSameSecondKeepTheLastRate) {
    for (int i = 0; i < 10; ++i) LogAt(0);  // no time at all between the ten
    EXPECT_EQ(Last10(), "0.0  ");
    for (int i = 1; i <= 10; ++i) LogAt(i * 6);  // 11..20: the 20th is 54 s after the 11th
    EXPECT_EQ(Last10(), "666.7");
    Platform.Time.Local = {2024, 2, 17, 9, 0, 12};  // the 21st in the second of the 12th
    UpdateRates(Qso);
    EXPECT_EQ(Last10(), "666.7");
    Platform.Time.Local = {2024, 2, 17, 9, 0, 5};  // a clock set back: no negative rate
    UpdateRates(Qso);
    EXPECT_EQ(Last10(), "666.7");
}

TEST_F(RatesTest, BurstRatesKeepClearOfTheLabel) {
    DrawDataLabels();
    for (int i = 0; i < 10; ++i) LogAt(i / 2);  // ten QSOs within four seconds: 9000 /hr
    EXPECT_EQ(Last10(), "9000 ");
    EXPECT_EQ(ScreenText(17, 76, 78), "/hr");
    for (int i = 0; i < 9; ++i) LogAt(4);
    LogAt(4 + 36);  // 36 s for ten: 1000 /hr, the first value without its decimal
    EXPECT_EQ(Last10(), "1000 ");
}

TEST_F(RatesTest, MidnightBetweenTheStamps) {
    for (int i = 0; i < 9; ++i) {
        Platform.Time.Local = {2024, 2, 17, 23, 59, 30};
        UpdateRates(Qso);
    }
    Platform.Time.Local = {2024, 2, 18, 0, 0, 30};
    UpdateRates(Qso);
    EXPECT_EQ(Last10(), "600.0");  // ten QSOs in one minute
}

TEST_F(RatesTest, TheHundredAndFirstQsoWrapsTheRing) {
    for (int i = 0; i < 99; ++i) LogAt(i * 60);
    EXPECT_EQ(Last100(), "0.0  ");
    LogAt(99 * 60);
    EXPECT_EQ(Last100(), "60.6 ");  // 100 QSOs in 99 minutes
    EXPECT_EQ(Rates().RateIndex, 1);
    LogAt(100 * 60);
    EXPECT_EQ(Rates().RateRing[1].Hour, 10);
    EXPECT_EQ(Rates().RateRing[1].Minute, 40);
    EXPECT_EQ(Last100(), "60.6 ");
    EXPECT_EQ(Last10(), "66.7 ");  // the 92nd to the 101st: 9 minutes
    EXPECT_EQ(Rates().RateIndex, 2);
}

}  // namespace
}  // namespace dak
