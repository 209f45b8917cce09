// The packet link on a fake TNC line with the fake platform: what the cluster sends is
// delivered as the line on the I/O loop would, what the logger sends collects in Tnc->Sent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/PacketLink.h"
#include "packet/SerialDriver.h"
#include "platform/Devices.h"
#include "platform/fake/FakeSerialPort.h"
#include "support/TestPlatform.h"

namespace dak::test {

class PacketTest : public ::testing::Test {
  protected:
    TestPlatform P;
    FakeSerialPort* Tnc = nullptr;
    std::vector<std::string> LinkTexts;  // what reached the entry fields' LinkBuffer

    PacketTest() {
        UseFakeSerial(&Tnc);
        ResetPacketLink();
        PacketLinkSetup setup;
        setup.LinkSink = [this](std::string_view text) { LinkTexts.emplace_back(text); };
        PacketInit(setup);
        InstallIdleHook();
    }
    ~PacketTest() override {
        ResetPacketLink();
        ForgetFakeSerial();
    }

    // Bytes from the cluster, collected by the idle hook as a wait would, a ring's worth at
    // a time so nothing is dropped on the way.
    void Receive(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size(); at += 200) {
            Tnc->Deliver(bytes.substr(at, 200));
            PacketIdleHook();
        }
    }
    // The non-empty slots of a list from the oldest on, as the windows show them.
    static std::vector<std::string> Kept(const LineList& list) {
        std::vector<std::string> out;
        int slot = list.Current;
        for (int n = 1; n < ListSlots; ++n) {
            slot = slot == ListSlots ? 1 : slot + 1;
            if (!list.Slots[static_cast<size_t>(slot)].empty())
                out.push_back(list.Slots[static_cast<size_t>(slot)]);
        }
        return out;
    }
    static LineCaptureState& Lines() { return PacketLink().Lines; }
};

}  // namespace dak::test
