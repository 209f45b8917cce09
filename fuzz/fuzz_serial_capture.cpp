// Any bytes from a serial TNC, delivered and taken in any rhythm, through the driver's
// receive ring and on into the line capture: the ring loses exactly the bytes that came
// while it was full (counted, never others), hands the rest on in order, and every line
// the capture keeps is the line those bytes made.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "packet/LineCapture.h"
#include "packet/SerialDriver.h"
#include "platform/fake/FakeSerialPort.h"
#include "support/TestPlatform.h"

using dak::fuzz::Check;

namespace {
// The line the capture is assembling, kept by the target's own rules: LF ignored, CR ends
// it, at most SlotLimit bytes.
struct LineModel {
    std::string Line;
    std::string LastLink;
    bool LinkSeen = false;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static test::TestPlatform platform;
    static FakeSerialPort* line = nullptr;
    UseFakeSerial(&line);
    ResetSerialDriver();
    if (!SetupCOMPort(1, 4, 8, 0, 1) || !InstallInt(1)) __builtin_trap();
    LineCaptureState capture;
    ResetLineCapture(capture);
    LineModel model;
    capture.LinkSink = [&](std::string_view link) {
        model.LastLink = std::string(link);
        model.LinkSeen = true;
    };
    std::deque<uint8_t> ring;  // what the ring must hold
    uint64_t dropped = 0;
    auto take = [&](size_t most) {
        uint8_t b = 0;
        for (size_t i = 0; i < most && TakeReceivedByte(1, b); ++i) {
            Check(!ring.empty() && ring.front() == b);
            ring.pop_front();
            model.LinkSeen = false;
            CaptureByte(capture, b);
            if (b == 0x0A) continue;
            if (b != 0x0D) {
                if (model.Line.size() < SlotLimit) model.Line += static_cast<char>(b);
                continue;
            }
            const std::string& made = model.Line;
            if (made.find("DX de") != std::string::npos)
                Check(capture.Spots.Slots[static_cast<size_t>(capture.Spots.Previous())] == made);
            if (size_t at = made.find("To ALL"); at != std::string::npos)
                Check(capture.Announcements
                          .Slots[static_cast<size_t>(capture.Announcements.Previous())] ==
                      made.substr(at));
            if (size_t at = made.find("\\\\\\"); at != std::string::npos)
                Check(model.LinkSeen && model.LastLink == made.substr(at));
            else
                Check(!model.LinkSeen);
            model.Line.clear();
        }
        Check(!ring.empty() || !TakeReceivedByte(1, b));
    };
    // Each step: a control byte (high bit: that many bytes arrive; else that many are taken),
    // then the bytes that arrive.
    for (size_t at = 0; at < size;) {
        uint8_t control = data[at++];
        size_t count = (control & 0x7F) * 4 + 1;
        if (control & 0x80) {
            size_t n = std::min(count, size - at);
            line->Deliver(std::string(reinterpret_cast<const char*>(data + at), n));
            for (size_t i = 0; i < n; ++i) {
                if (ring.size() < ReceiveRingSize - 1)
                    ring.push_back(data[at + i]);
                else
                    ++dropped;
            }
            at += n;
        } else {
            take(count);
        }
        {
            std::lock_guard<std::mutex> lock(SerialDriver().Lock);
            Check(SerialDriver().Ports[1].Dropped == dropped);
            Check(SerialDriver().Ports[1].Receive.Count() == ring.size());
        }
    }
    take(ReceiveRingSize);
    RemoveInt(1);
    return 0;
}
