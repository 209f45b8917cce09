// The keyer under test: fresh settings, built-in Morse table, recording key lines, and a
// decoder of the test's own that turns the recorded key line back into text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/QsoRecord.h"
#include "platform/fake/FakeKeyLines.h"
#include "support/TestPlatform.h"

namespace dak::test {

// One stretch of the key line: down (a mark) or up (a space), in ticks.
struct KeyStretch {
    bool Down;
    uint64_t Start;
    uint64_t Length;
};

// A change of one line of the keying register.
struct LineEdge {
    uint64_t Tick;
    bool On;
};

class KeyerFixture : public ::testing::Test {
  protected:
    KeyerFixture();
    ~KeyerFixture() override;

    // Writes dak.cfg, runs ReadConfig and puts recording lines in place.
    void Configure(const std::string& config);
    // Recording lines in place of the configured ones.
    void AttachLines();
    // Ticks until the keyer is idle (or maxTicks passed); returns the ticks run.
    uint64_t RunUntilIdle(uint64_t maxTicks = 2000000);
    void Tick(uint64_t n);

    // The key line (keying register bit 0) as marks and spaces, from the first key-down
    // to the last key-up.
    std::vector<KeyStretch> Timeline() const;
    // Every change of the keying register's bit (0x01 the key line, 0x02 RTS, the PTT of a
    // serial port), in order.
    std::vector<LineEdge> KeyingEdges(uint8_t bit) const;
    // The keyed text: unit is the ticks of one dit; gaps of more than unitsBetween units
    // split transmissions (returned separated by '|').
    std::string Decoded(double unit, double unitsBetween = 20) const;
    // The same for the marks that begin at or after a tick.
    std::string DecodedFrom(uint64_t tick, double unit, double unitsBetween = 20) const;

    QsoRecord Record(const std::string& call, uint8_t mode = 1) const;

    TestPlatform Platform_;
    TempDir Dir_;
    FakeKeyLines* Lines = nullptr;
};

}  // namespace dak::test
