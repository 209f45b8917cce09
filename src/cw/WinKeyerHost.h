// The WinKeyer's host mode as a machine told the time: the device opened (and opened again
// RetryMs after it could not be, or went away), host open answered with the version within
// AnswerMs, and a keyer quiet for KeepAliveMs asked for its status and taken for gone when
// that brings no answer within StatusAnswerMs. The session does what Step says and tells the
// machine what the line did; nothing here waits or touches a device.
#pragma once

#include <cstdint>

#include "cw/WinKeyer.h"

namespace dak {

enum class WinKeyerHostAction : uint8_t {
    None,       // nothing to do before NextMs
    OpenLine,   // open the device and send host open, then tell Opened
    AskStatus,  // send the status request
    CloseLine,  // let the line go (it never answered host open, or it failed)
    HostClose,  // send host close, then let the line go: the keyer stopped answering
};

struct WinKeyerHostStep {
    WinKeyerHostAction Action = WinKeyerHostAction::None;
    int NextMs = 0;  // with None: how long until Step has something to do
};

class WinKeyerHost {
  public:
    enum class Phase : uint8_t {
        Closed,   // no line; opened again at the retry time
        Opening,  // host open sent, waiting for the version
        Open,     // the keyer answers
        Asking,   // a status request is out, waiting for any answer
    };

    explicit WinKeyerHost(const WinKeyerTimings& timings) : t_(timings) {}

    // What is due at nowMs. After an action, Step again: more may be due at once.
    WinKeyerHostStep Step(uint64_t nowMs);
    // The device could be opened and host open was sent (true), or not.
    void Opened(bool ok, uint64_t nowMs);
    // Any byte from the keyer.
    void Heard(uint64_t nowMs);
    // The version: host mode is open.
    void Answered(uint64_t nowMs);
    // The line failed (a USB keyer pulled out).
    void Lost(uint64_t nowMs);

    Phase Now() const { return phase_; }
    // Host open answered, and the keyer still answers (or has a status request to answer).
    bool Ready() const { return phase_ == Phase::Open || phase_ == Phase::Asking; }

  private:
    void Close(uint64_t nowMs);

    WinKeyerTimings t_;
    Phase phase_ = Phase::Closed;
    uint64_t retryAtMs_ = 0;  // Closed: when the device is opened again
    uint64_t sinceMs_ = 0;    // Opening: host open sent; Asking: status asked for
    uint64_t heardMs_ = 0;    // the last byte from the keyer
    bool lineHeld_ = false;   // a line is open that a CloseLine must let go
};

}  // namespace dak
