#include "core/RigBands.h"

#include "formats/FrequencyFile.h"

namespace dak {
namespace {

// Where DX stations call in the contest on each band, CW and phone.
struct UsualSegments {
    double CwHz, PhoneHz;
};
constexpr UsualSegments Bands[6] = {
    {1825000, 1845000},   {3525000, 3790000},   {7025000, 7090000},
    {14025000, 14250000}, {21025000, 21300000}, {28025000, 28450000},
};

}  // namespace

int ContestBandOf(double hz) { return BandOfFrequency(hz); }

double UsualFrequency(int band, int mode) {
    if (band < 0 || band > 5) return 0;
    return mode == 1 ? Bands[band].CwHz : Bands[band].PhoneHz;
}

}  // namespace dak
