// The paddle's two contacts as the input lines of its port show them, and the watcher that
// notices their changes while the foreground sleeps.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/KeyLines.h"

namespace dak {

constexpr uint8_t ContactA = 0x01;
constexpr uint8_t ContactB = 0x02;

enum class PaddleWiring { Printer, Serial };

// Printer port: status bit 5 (pin 12, paper end) pulled low is contact A, bit 4 (pin 13,
// select) pulled low is contact B. Serial port: CTS asserted is contact A, DSR contact B.
uint8_t ReadPaddleContacts(KeyLines& lines, PaddleWiring wiring);

// Reads the contacts on a thread of its own every PollMicros and keeps the latest reading;
// every change ends the foreground's wait (WakeForeground), so the idle poll of the paddle
// runs within a fraction of a millisecond of the operator touching it.
class PaddleWatch {
  public:
    // Run by the watcher thread as it starts: the platform raises its priority there, so a
    // loaded machine does not delay its reads (empty: none).
    using ThreadSetup = void (*)();
    static ThreadSetup& Setup() {
        static ThreadSetup setup = nullptr;
        return setup;
    }

    static constexpr int PollMicros = 500;

    explicit PaddleWatch(std::function<uint8_t()> read) : read_(std::move(read)) {}
    ~PaddleWatch() { Stop(); }
    PaddleWatch(const PaddleWatch&) = delete;
    PaddleWatch& operator=(const PaddleWatch&) = delete;

    // False (and why in error) when no thread could be started.
    bool Start(std::string& error);
    void Stop();
    uint8_t Contacts() const { return contacts_.load(std::memory_order_acquire); }

  private:
    void Run();
    std::function<uint8_t()> read_;
    std::atomic<uint8_t> contacts_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace dak
