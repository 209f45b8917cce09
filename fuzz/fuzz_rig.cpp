// Any answers of a radio through the radio seam (frequencies of any value, NaN and infinity
// included, and missed answers): the frequency slot is always its 12 printable cells, a
// frequency in a contest band shows as that frequency, and a band only ever remembers a
// frequency that lies in it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "core/RigBands.h"
#include "core/RigLink.h"
#include "formats/SystemTexts.h"

using dak::SystemText;
using dak::TextName;
using dak::fuzz::Check;

namespace {
// A radio whose answers are the input: each answer a flag byte (odd: no answer) and, when
// it answers, the eight bytes of a double.
class ScriptedRig : public dak::Rig {
  public:
    ScriptedRig(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Open(std::string&) override { return at_ < size_ && (data_[at_++] & 3) != 3; }
    void Close() override {}
    bool ReadFrequency(double& hz) override {
        if (at_ >= size_ || (data_[at_++] & 1)) return false;
        if (size_ - at_ < sizeof hz) return false;
        std::memcpy(&hz, data_ + at_, sizeof hz);
        at_ += sizeof hz;
        return true;
    }
    bool SetFrequency(double) override { return true; }
    bool Done() const { return at_ >= size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    auto rig = std::make_unique<ScriptedRig>(data, size);
    ScriptedRig* script = rig.get();
    RigPoller poller(std::move(rig));
    uint64_t now = 0;
    for (int step = 0; step < 10000 && !script->Done(); ++step) {
        now += static_cast<uint64_t>(poller.Step(now));
        RigReading r = poller.Read();
        std::string slot = RigSlotText(r);
        Check(slot.size() == 12);
        // A radio that does not answer shows the slot's own text (two-byte kana in Japanese);
        // anything the radio said shows as printable figures.
        if (!r.Answering)
            Check(slot == SystemText(TextName::RigSlotNoRadio));
        else
            for (unsigned char c : slot) Check(c >= 0x20 && c < 0x7F);
        int band = r.HaveFrequency ? ContestBandOf(r.Hz) : -1;
        Check(band >= -1 && band <= 5);
        if (r.Answering && band >= 0)
            Check(std::fabs(std::atof(slot.c_str()) - r.Hz / 1000) < 0.051);
        for (int b = 0; b < 6; ++b) {
            double last = poller.LastOnBand(b);
            Check(last == 0 || ContestBandOf(last) == b);
        }
        if (step % 7 == 3) poller.Request(UsualFrequency(step % 6, step % 2));
    }
    return 0;
}
