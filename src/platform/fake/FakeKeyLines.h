// Key lines that record every register write with the tick number it happened at.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/KeyLines.h"

namespace dak {

class FakeKeyLines : public KeyLines {
  public:
    enum class Register { Keying, Ptt };
    struct Write {
        uint64_t Tick;
        Register Which;
        uint8_t Value;
    };

    // now gives the current tick number; without it every write is stamped 0.
    explicit FakeKeyLines(std::function<uint64_t()> now = {}) : now_(std::move(now)) {}

    void WriteKeying(uint8_t value) override;
    void WritePtt(uint8_t value) override;
    uint8_t ReadStatus() override { return Status; }
    uint8_t ReadModemStatus() override { return Modem; }

    std::vector<Write> Writes;
    uint8_t Keying = 0;  // the last value written
    uint8_t Ptt = 0;
    // The input lines a test sets (a watcher thread may read them meanwhile).
    std::atomic<uint8_t> Status{0xFF};
    std::atomic<uint8_t> Modem{0};

    // The keying register's writes only, as (tick, value).
    std::vector<Write> KeyingWrites() const;

  private:
    std::function<uint64_t()> now_;
};

}  // namespace dak
