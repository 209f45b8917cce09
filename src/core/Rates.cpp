// Rates are not rebuilt from the log: they count only the QSOs of this run.
#include "core/Rates.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/Services.h"
#include "screen/MainWindows.h"
#include "screen/Screen.h"

namespace dak {

namespace {
RatesState& State() {
    static RatesState state;
    return state;
}

RateStamp ClockStamp() {
    RateStamp stamp{0, 0, 0};
    if (Clock* clock = Platform().Time) {
        CivilTime t = clock->LocalNow();
        stamp = {static_cast<int16_t>(t.Hour), static_cast<int16_t>(t.Minute),
                 static_cast<int16_t>(t.Second)};
    }
    return stamp;
}

bool Empty(const RateStamp& stamp) { return stamp.Hour == EmptyStamp; }

// QSOs per hour for `count` QSOs; with no time between the stamps (or a clock set back) the
// last rate shown stays.
double Rate(int count, const RateStamp& current, const RateStamp& older, double last) {
    double minutes = ElapsedMinutes(current, older);
    if (!(minutes > 0.0)) return last;
    return count / minutes * 60.0;
}

void ShowRate(int row, bool known, double rate) {
    MoveCursor(16, row);
    WriteText(std::string(5, ' '));
    MoveCursor(16, row);
    // The field ends at the "/hr" label: from 1000 /hr on (a burst of QSOs within seconds)
    // the decimal gives way so the value keeps to its five columns.
    double shown = std::min(known ? rate : 0.0, 99999.0);
    char text[32];
    std::snprintf(text, sizeof text, shown < 999.95 ? "%3.1f" : "%.0f", shown);
    WriteText(text);
}
}  // namespace

RatesState& Rates() { return State(); }
void ResetRates() { State() = RatesState{}; }

double ElapsedMinutes(const RateStamp& current, const RateStamp& older) {
    double ds = current.Second - older.Second;
    double dm = current.Minute - older.Minute;
    int dh = current.Hour - older.Hour;
    if (dh < 0) dh += 24;
    return ds / 60.0 + dm + dh * 60.0;
}

void UpdateRates(const QsoRecord&) {
    auto& r = State();
    if (r.RateIndex < 1 || r.RateIndex > RateRingSize) r.RateIndex = 1;
    const int i = r.RateIndex;
    const RateStamp current = ClockStamp();
    r.RateRing[static_cast<size_t>(i)] = current;
    const RateStamp& older10 = r.RateRing[static_cast<size_t>(i >= 10 ? i - 9 : i + 91)];
    const RateStamp& older100 = r.RateRing[static_cast<size_t>(i == RateRingSize ? 1 : i + 1)];
    const bool full10 = !Empty(r.RateRing[10]);
    const bool full100 = !Empty(r.RateRing[RateRingSize]);
    if (full10) r.Rate10 = Rate(10, current, older10, r.Rate10);
    if (full100) r.Rate100 = Rate(100, current, older100, r.Rate100);

    SetTextWindow(54, 14, 80, 24);
    DrawFrame("DATA Window", Screen().ActiveFrame, Screen().FrameColour, Screen().FrameColour);
    ShowRate(3, full10, r.Rate10);
    ShowRate(5, full100, r.Rate100);
    SelectLogWindow();
    r.RateIndex = i == RateRingSize ? 1 : i + 1;
}

}  // namespace dak
