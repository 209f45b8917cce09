// The paddle's two contacts as the input lines of its port show them, and the watch that
// notices their changes while the foreground sleeps.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/KeyLines.h"
#include "platform/TickThread.h"

namespace dak {

constexpr uint8_t ContactA = 0x01;
constexpr uint8_t ContactB = 0x02;

enum class PaddleWiring { Printer, Serial };

// Printer port: status bit 5 (pin 12, paper end) pulled low is contact A, bit 4 (pin 13,
// select) pulled low is contact B. Serial port: CTS asserted is contact A, DSR contact B.
uint8_t ReadPaddleContacts(KeyLines& lines, PaddleWiring wiring);

// The contacts as last read, kept by a watch that the keyer's clock runs about every half
// millisecond (TickThread::Watch), at its real-time priority: every change ends the
// foreground's wait (WakeForeground), so the idle poll of the paddle runs within a fraction
// of a millisecond of the operator touching it.
class PaddleWatch {
  public:
    explicit PaddleWatch(std::function<uint8_t()> read) : read_(std::move(read)) {}
    ~PaddleWatch() { Stop(); }
    PaddleWatch(const PaddleWatch&) = delete;
    PaddleWatch& operator=(const PaddleWatch&) = delete;

    // Watched by clock from now on (which must outlive Stop).
    void Start(TickThread& clock);
    // Watched no more; no reading runs once this returns.
    void Stop();
    // One reading, as the clock runs it.
    void Poll();
    uint8_t Contacts() const { return contacts_.load(std::memory_order_acquire); }

  private:
    std::function<uint8_t()> read_;
    std::atomic<uint8_t> contacts_{0};
    TickThread* clock_ = nullptr;
};

}  // namespace dak
