// The host-mode machine's steps.
#include "cw/WinKeyerHost.h"

namespace dak {

namespace {
int Until(uint64_t dueMs, uint64_t nowMs) {
    return dueMs > nowMs ? static_cast<int>(dueMs - nowMs) : 0;
}
}  // namespace

void WinKeyerHost::Close(uint64_t nowMs) {
    phase_ = Phase::Closed;
    retryAtMs_ = nowMs + static_cast<uint64_t>(t_.RetryMs);
}

WinKeyerHostStep WinKeyerHost::Step(uint64_t nowMs) {
    using A = WinKeyerHostAction;
    switch (phase_) {
        case Phase::Closed:
            // A line that failed is let go before anything else; the device is then opened
            // again at the retry time.
            if (lineHeld_) {
                lineHeld_ = false;
                return {A::CloseLine, 0};
            }
            if (nowMs < retryAtMs_) return {A::None, Until(retryAtMs_, nowMs)};
            return {A::OpenLine, 0};
        case Phase::Opening:
            if (nowMs < sinceMs_ + static_cast<uint64_t>(t_.AnswerMs))
                return {A::None, Until(sinceMs_ + static_cast<uint64_t>(t_.AnswerMs), nowMs)};
            // No version: whatever is on the device is not a keyer in host mode yet.
            Close(nowMs);
            lineHeld_ = false;
            return {A::CloseLine, 0};
        case Phase::Open: {
            uint64_t due = heardMs_ + static_cast<uint64_t>(t_.KeepAliveMs);
            if (nowMs < due) return {A::None, Until(due, nowMs)};
            phase_ = Phase::Asking;
            sinceMs_ = nowMs;
            return {A::AskStatus, 0};
        }
        case Phase::Asking: {
            uint64_t due = sinceMs_ + static_cast<uint64_t>(t_.StatusAnswerMs);
            if (nowMs < due) return {A::None, Until(due, nowMs)};
            // A keyer that is still there goes back to standalone use with the host close;
            // one that is gone takes nothing.
            Close(nowMs);
            lineHeld_ = false;
            return {A::HostClose, 0};
        }
    }
    return {A::None, -1};
}

void WinKeyerHost::Opened(bool ok, uint64_t nowMs) {
    if (!ok) return Close(nowMs);
    phase_ = Phase::Opening;
    sinceMs_ = nowMs;
    lineHeld_ = true;
}

void WinKeyerHost::Heard(uint64_t nowMs) {
    heardMs_ = nowMs;
    if (phase_ == Phase::Asking) phase_ = Phase::Open;
}

void WinKeyerHost::Answered(uint64_t nowMs) {
    if (phase_ != Phase::Opening) return;
    phase_ = Phase::Open;
    heardMs_ = nowMs;
}

void WinKeyerHost::Lost(uint64_t nowMs) {
    if (phase_ == Phase::Closed) return;
    Close(nowMs);
}

}  // namespace dak
