// Arbitrary bytes from the cluster through the idle hook's line assembly: the lists keep
// their bounds, every link message handed on starts with its three backslashes and fits
// LinkBuffer, and the terminal's ring indices stay inside the ring.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "packet/PacketLink.h"
#include "packet/SerialDriver.h"
#include "platform/fake/FakeSerialPort.h"
#include "support/TestPlatform.h"

using dak::fuzz::Check;

namespace {

void CheckList(const dak::LineList& list) {
    Check(list.Current >= 1 && list.Current <= dak::ListSlots);
    for (const auto& slot : list.Slots) Check(slot.size() <= dak::SlotLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static dak::test::TestPlatform platform;
    static dak::FakeSerialPort* line = nullptr;
    dak::UseFakeSerial(&line);
    dak::ResetPacketLink();
    dak::PacketLinkSetup setup;
    setup.LinkSink = [](std::string_view text) {
        Check(text.substr(0, 3) == "\\\\\\");
        Check(text.size() <= dak::SlotLimit);
    };
    dak::PacketInit(setup);
    // The first byte picks the size of the pieces the line's thread delivers.
    size_t piece = size > 0 ? data[0] % 64 + 1 : 1;
    uint64_t delivered = 0;
    for (size_t at = 1; at < size; at += piece) {
        size_t n = std::min(piece, size - at);
        line->Deliver(std::string(reinterpret_cast<const char*>(data + at), n));
        delivered += n;
        dak::PacketIdleHook();
        const auto& s = dak::PacketLink();
        Check(s.WriteIndex < dak::TerminalRingSize && s.ParseIndex == s.WriteIndex);
        Check(s.ReceivedBytes == delivered);  // pieces smaller than the ring: nothing dropped
        CheckList(s.Lines.Spots);
        CheckList(s.Lines.Announcements);
        CheckList(s.Lines.Links);
    }
    return 0;
}
