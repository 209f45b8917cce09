// The QSO rates of the DATA window: QSOs per hour over the last 10 and the last 100 QSOs
// logged from the entry line in this run, timed by the PC's clock.
#pragma once

#include <array>
#include <cstdint>

#include "formats/QsoRecord.h"

namespace dak {

constexpr int RateRingSize = 100;
constexpr int16_t EmptyStamp = 99;

struct RateStamp {
    int16_t Hour = EmptyStamp;  // 99: the entry is empty
    int16_t Minute = EmptyStamp;
    int16_t Second = EmptyStamp;
};

struct RatesState {
    std::array<RateStamp, RateRingSize + 1> RateRing{};  // entries 1..100
    int RateIndex = 1;                                   // the entry the next QSO fills
    // The rates last shown; they stay when a new stamp falls in the same second as its
    // reference, since no time between them gives no rate.
    double Rate10 = 0.0;
    double Rate100 = 0.0;
};

RatesState& Rates();
// Every ring entry empty, RateIndex 1, both rates 0.0.
void ResetRates();

// Minutes from older to current; one passage of midnight is folded in.
double ElapsedMinutes(const RateStamp& current, const RateStamp& older);

// Stamps the QSO with the PC's clock and shows both rates.
void UpdateRates(const QsoRecord& record);

}  // namespace dak
