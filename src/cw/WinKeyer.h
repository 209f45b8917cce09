// The WinKeyer as dak's keyer: its host protocol on its serial line, opened at start and
// opened again whenever it went away, the settings kept in step with dak.cfg and the CW
// menu, the feeder's characters sent as the keyer's buffer takes them, the echo of each
// character sent reported back, and the keyer's paddles decoded into the callsign field.
#pragma once

#include <cstdint>
#include <string>

namespace dak {

// A keyer that stops answering is marked within KeepAliveMs + StatusAnswerMs (1.8 s), also
// while nothing is being sent.
struct WinKeyerTimings {
    int AnswerMs = 2000;       // host open to the version answer
    int RetryMs = 1000;        // between attempts to open the device
    int KeepAliveMs = 1000;    // a keyer quiet this long is asked for its status
    int StatusAnswerMs = 800;  // and taken for gone when that brings no answer in this time
};

struct WinKeyerInfo {
    bool Ready = false;  // host open answered
    uint8_t Version = 0;
    uint8_t Status = 0;  // the status bits last reported
    int Opens = 0;       // times the host open was answered
};

// The timings a WinKeyer started from dak.cfg uses (tests shorten them).
WinKeyerTimings& WinKeyerDefaults();
// Starts the WinKeyer on the device (the I/O loop opens it, and opens it again after a
// loss); the feeder's characters go to it from now on.
void StartWinKeyer(const std::string& device);
// Host close, the line let go. Safe without a WinKeyer.
void StopWinKeyer();
bool WinKeyerRunning();
WinKeyerInfo WinKeyerState();
// The keyer's paddles broke in since the last call (the foreground then forgets the
// answer in flight).
bool TakeWinKeyerBreakIn();

}  // namespace dak
