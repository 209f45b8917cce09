// The paddle contacts read from the port lines, and their watch.
#include "platform/PaddleLines.h"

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

void PaddleWatch::Start(TickThread& clock) {
    Stop();
    contacts_.store(read_(), std::memory_order_release);
    clock_ = &clock;
    clock.Watch([this] { Poll(); });
}

void PaddleWatch::Stop() {
    if (clock_) clock_->Watch(nullptr);
    clock_ = nullptr;
}

void PaddleWatch::Poll() {
    uint8_t now = read_();
    if (now == contacts_.load(std::memory_order_relaxed)) return;
    contacts_.store(now, std::memory_order_release);
    WakeForeground();
}

}  // namespace dak
