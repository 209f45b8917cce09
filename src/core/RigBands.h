// The contest's six bands on the radio's dial: which band a frequency lies in, and where a
// band key sends a radio that has not been on the band yet.
#pragma once

namespace dak {

// Band 0..5 (1.9, 3.5, 7, 14, 21, 28 MHz) of a frequency in hertz; -1 outside them, which
// includes 60 m, the WARC bands and everything above 10 m.
int ContestBandOf(double hz);

// The band's usual segment for the contest's mode (1 CW, 0 phone), in hertz.
double UsualFrequency(int band, int mode);

}  // namespace dak
