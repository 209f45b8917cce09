// The paddle contacts read from the port lines, and the watcher thread.
#include "platform/PaddleLines.h"

#include <chrono>
#include <system_error>

#include "platform/Idle.h"

namespace dak {

// The two branches read opposite polarities but return the same ContactA and ContactB bits, so
// callers need not know the wiring.
uint8_t ReadPaddleContacts(KeyLines& lines, PaddleWiring wiring) {
    uint8_t contacts = 0;
    if (wiring == PaddleWiring::Serial) {
        uint8_t modem = lines.ReadModemStatus();
        if (modem & ModemCts) contacts |= ContactA;
        if (modem & ModemDsr) contacts |= ContactB;
    } else {
        // The status lines are active low: a closed contact pulls its line to ground.
        uint8_t status = lines.ReadStatus();
        // A status of 0xDF has bit 5 clear and bit 4 set, so it yields ContactA alone.
        if (!(status & 0x20)) contacts |= ContactA;
        if (!(status & 0x10)) contacts |= ContactB;
    }
    return contacts;
}

bool PaddleWatch::Start(std::string& error) {
    if (thread_.joinable()) return true;
    // Read once before the thread exists, so Contacts() is current when Start returns and Run
    // wakes the foreground only for a later change.
    contacts_.store(read_(), std::memory_order_release);
    stop_ = false;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
        error = e.what();
        return false;
    }
    return true;
}

void PaddleWatch::Stop() {
    // Run tests the flag once a round, so the join may wait out a PollMicros sleep.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void PaddleWatch::Run() {
    if (auto setup = Setup()) setup();
    while (!stop_.load(std::memory_order_relaxed)) {
        uint8_t now = read_();
        if (now != contacts_.load(std::memory_order_relaxed)) {
            // Stored before the wake, so the foreground it rouses already finds the new contacts.
            contacts_.store(now, std::memory_order_release);
            WakeForeground();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(PollMicros));
    }
}

}  // namespace dak
