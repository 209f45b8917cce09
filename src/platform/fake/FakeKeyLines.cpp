// The recording key lines of the tests.
#include "platform/fake/FakeKeyLines.h"

namespace dak {

void FakeKeyLines::WriteKeying(uint8_t value) {
    Keying = value;
    // The test of now_ matters: calling an empty std::function throws.
    Writes.push_back({now_ ? now_() : 0, Register::Keying, value});
}

void FakeKeyLines::WritePtt(uint8_t value) {
    Ptt = value;
    Writes.push_back({now_ ? now_() : 0, Register::Ptt, value});
}

// Returns copies in the order written; PTT writes are dropped, but the ticks still show the gaps
// they fell in.
std::vector<FakeKeyLines::Write> FakeKeyLines::KeyingWrites() const {
    std::vector<Write> out;
    for (const auto& w : Writes)
        if (w.Which == Register::Keying) out.push_back(w);
    return out;
}

}  // namespace dak
