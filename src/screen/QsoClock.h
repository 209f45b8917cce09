// The QSO clock: UTC for each QSO, minute steps with date carry, the manual clock.
#pragma once

#include <cstdint>

#include "formats/QsoRecord.h"

namespace dak {

struct QsoClockState {
    int TimeLag = -9;         // hours added to local time to get UTC
    bool TimeLagSet = false;  // without a configured lag the system's own UTC is used
    bool ManualClock = false;
    int16_t ManualTime = 0;  // hour * 100 + minute
    uint8_t ManualMonth = 0;
    uint8_t ManualDay = 0;
};

QsoClockState& QsoClock();
void ResetQsoClock();

void TimeStamp(QsoRecord& record);
void MinuteLater(QsoRecord& record);
void MinuteEarlier(QsoRecord& record);
void NextDay(QsoRecord& record);
void PrevDay(QsoRecord& record);
void ShowManualDate(const QsoRecord& record);
// The manual clock's date again (after the log window's frame was drawn over it).
void ShowManualClockDate();
int CurrentMonth();
int CurrentDay();
int CurrentYear();

extern const char* const MonthNames[12];

}  // namespace dak
