// UTC date and time of each QSO, the minute steps with their date carry, the manual clock.
#include "screen/QsoClock.h"

#include <array>
#include <string>

#include "platform/Services.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

// Stamps QSO records with date and time and steps them by minutes and days. One shared
// QsoClockState selects the source for TimeStamp: the manual clock if it is on, else the system's
// UTC, or local time plus the lag once a lag is set. The minute steps change the record and, when
// they cross midnight under the manual clock, carry the new date into that state and redraw it.
const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {
// February has 29 days for the minute and day steps, whatever the year.
constexpr std::array<int, 13> StepDays{0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A month outside 1 to 12 counts 31 days, so a blank or damaged record cannot index past the
// table.
int StepDaysIn(int month) {
    return month >= 1 && month <= 12 ? StepDays[static_cast<size_t>(month)] : 31;
}

CivilTime Now(bool local) {
    Clock* c = Platform().Time;
    if (!c) return CivilTime{};
    return local ? c->LocalNow() : c->UtcNow();
}
}  // namespace

QsoClockState& QsoClock() {
    static QsoClockState state;
    return state;
}

void ResetQsoClock() { QsoClock() = QsoClockState{}; }

void TimeStamp(QsoRecord& record) {
    auto& q = QsoClock();
    if (q.ManualClock) {
        record.TimeHhmm = q.ManualTime;
        record.Month = q.ManualMonth;
        record.Day = q.ManualDay;
        return;
    }
    if (!q.TimeLagSet) {
        // Without a configured lag the system's own idea of UTC is the right one.
        CivilTime t = Now(false);
        record.TimeHhmm = static_cast<int16_t>(t.Hour * 100 + t.Minute);
        record.Month = static_cast<uint8_t>(t.Month);
        record.Day = static_cast<uint8_t>(t.Day);
        return;
    }
    CivilTime t = Now(true);
    std::array<int, 13> days = StepDays;
    days[2] = t.Year % 4 == 0 ? 29 : 28;
    // The carries below move by one day at most, so the lag must lie within -24 to 24 hours. With
    // a lag of -9, 08:30 on 1 March 2024 gives hour -1, which becomes 23:30 on 29 February.
    int h = t.Hour + q.TimeLag;
    int d = t.Day;
    int m = t.Month;
    if (h < 0) {
        h += 24;
        if (d > 1) {
            --d;
        } else if (m == 1) {
            m = 12;
            d = 31;
        } else {
            --m;
            d = days[static_cast<size_t>(m)];
        }
    }
    if (h > 23) {
        h -= 24;
        if (d < days[static_cast<size_t>(m)]) {
            ++d;
        } else if (m == 12) {
            m = 1;
            d = 1;
        } else {
            ++m;
            d = 1;
        }
    }
    record.TimeHhmm = static_cast<int16_t>(h * 100 + t.Minute);
    record.Month = static_cast<uint8_t>(m);
    record.Day = static_cast<uint8_t>(d);
}

void NextDay(QsoRecord& record) {
    if (record.Day < StepDaysIn(record.Month)) {
        ++record.Day;
    } else {
        // The comparison with >= also brings a month above 12 back to January.
        record.Month = static_cast<uint8_t>(record.Month >= 12 ? 1 : record.Month + 1);
        record.Day = 1;
    }
}

void PrevDay(QsoRecord& record) {
    if (record.Day > 1) {
        --record.Day;
    } else {
        // Month 0 is treated like January and steps back to 31 December.
        record.Month = static_cast<uint8_t>(record.Month <= 1 ? 12 : record.Month - 1);
        record.Day = static_cast<uint8_t>(StepDaysIn(record.Month));
    }
}

namespace {
// Copies the date only; ManualTime keeps its value.
void FollowManualDate(const QsoRecord& record) {
    auto& q = QsoClock();
    if (!q.ManualClock) return;
    q.ManualMonth = record.Month;
    q.ManualDay = record.Day;
}
}  // namespace

// Hour and minute are split because hhmm is not a plain count: 1259 plus one must give 1300. 2359
// on 31 December becomes 0000 on 1 January.
void MinuteLater(QsoRecord& record) {
    int hour = record.TimeHhmm / 100;
    int minute = record.TimeHhmm % 100 + 1;
    if (minute >= 60) {
        minute = 0;
        if (++hour >= 24) {
            hour = 0;
            NextDay(record);
            FollowManualDate(record);
        }
    }
    record.TimeHhmm = static_cast<int16_t>(hour * 100 + minute);
    if (QsoClock().ManualClock) ShowManualDate(record);
}

// The mirror of MinuteLater: 0000 on 1 March becomes 2359 on 29 February.
void MinuteEarlier(QsoRecord& record) {
    int hour = record.TimeHhmm / 100;
    int minute = record.TimeHhmm % 100 - 1;
    if (minute < 0) {
        minute = 59;
        if (--hour < 0) {
            hour = 23;
            PrevDay(record);
            FollowManualDate(record);
        }
    }
    record.TimeHhmm = static_cast<int16_t>(hour * 100 + minute);
    if (QsoClock().ManualClock) ShowManualDate(record);
}

void ShowManualDate(const QsoRecord& record) {
    int m = record.Month;
    // Columns 2..8 whole, so nothing of the frame's "UTC" heading shows between the two.
    WriteAt(2, 2, 14, std::string(m >= 1 && m <= 12 ? MonthNames[m - 1] : "???") + " ");
    // The padding makes the day three cells wide, so 9 written after 10 leaves no stray digit.
    WriteAt(6, 2, 14, Cut(IntText(record.Day) + "  ", 3));
}

void ShowManualClockDate() {
    const auto& q = QsoClock();
    if (!q.ManualClock) return;
    QsoRecord shown;
    shown.Month = q.ManualMonth;
    shown.Day = q.ManualDay;
    ShowManualDate(shown);
}

// These three give the local date, not UTC, and take no notice of the manual clock or the lag.
int CurrentMonth() { return Now(true).Month; }
int CurrentDay() { return Now(true).Day; }
int CurrentYear() { return Now(true).Year; }

}  // namespace dak
