// Shared by the tests of the real TNC lines: the driver's received bytes collected until a
// text shows or a deadline passes.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "packet/SerialDriver.h"

namespace dak::test {

// Takes received bytes into seen until it holds want (or 5 s pass); true when it does.
inline bool ReceiveUntil(std::string& seen, const std::string& want, int port = 1) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        uint8_t b;
        while (TakeReceivedByte(port, b)) seen += static_cast<char>(b);
        if (seen.find(want) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace dak::test
