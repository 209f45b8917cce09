#include "core/RigBands.h"

namespace dak {
namespace {

struct BandEdges {
    double LowHz, HighHz;
    double CwHz, PhoneHz;
};

// The amateur allocations of the six bands, as wide as any region has them, so a radio
// anywhere in the band counts; the usual segments are where DX stations call in the contest.
constexpr BandEdges Bands[6] = {
    {1800000, 2000000, 1825000, 1845000},     {3500000, 4000000, 3525000, 3790000},
    {7000000, 7300000, 7025000, 7090000},     {14000000, 14350000, 14025000, 14250000},
    {21000000, 21450000, 21025000, 21300000}, {28000000, 29700000, 28025000, 28450000},
};

}  // namespace

int ContestBandOf(double hz) {
    for (int b = 0; b < 6; ++b) {
        if (hz >= Bands[b].LowHz && hz <= Bands[b].HighHz) return b;
    }
    return -1;
}

double UsualFrequency(int band, int mode) {
    if (band < 0 || band > 5) return 0;
    return mode == 1 ? Bands[band].CwHz : Bands[band].PhoneHz;
}

}  // namespace dak
