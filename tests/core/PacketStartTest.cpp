// The packet link as the logger starts it from its settings.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/QsoLoop.h"
#include "core/station/LinkMessages.h"
#include "packet/PacketLink.h"
#include "packet/SerialDriver.h"
#include "platform/fake/FakeSerialPort.h"
#include "screen/Screen.h"

namespace dak {
namespace {

class PacketStart : public test::CoreTest {
  protected:
    FakeSerialPort* Tnc = nullptr;
    PacketStart() {
        ResetPacketLink();
        ResetLinkMessages();
    }
    ~PacketStart() override {
        ResetPacketLink();
        SerialPortFactory() = nullptr;
    }
};

TEST_F(PacketStart, TheLinkOpensAsConfiguredAndHandsLinkMessagesToTheEntryFields) {
    UseFakeSerial(&Tnc);
    Settings().TncPort = 2;
    Settings().BaudCode = 7;
    Settings().MyCall = "JA1ZZZ";
    StartPacketLink();
    ASSERT_TRUE(PacketLink().Started);
    EXPECT_EQ(PortDevice(2), "/dev/ttyS1");
    EXPECT_EQ(Tnc->Baud, 9600);
    EXPECT_EQ(Tnc->LineControl, 0x03);
    Tnc->Deliver("DX de K1TTT: \\\\\\!TM,HELLO\r\n");
    PacketIdleHook();
    EXPECT_EQ(LinkMessages().LinkBuffer, "\\\\\\!TM,HELLO");
    EXPECT_EQ(test::ScreenText(24, 2, 20), std::string(19, ' '));
}

TEST_F(PacketStart, APortThatCannotOpenIsToldOnceOnTheBottomRow) {
    UseFakeSerial(&Tnc, "/dev/ttyUSB9");
    Settings().TncDevice = "/dev/ttyUSB9";
    StartPacketLink();
    EXPECT_FALSE(PacketLink().Started);
    EXPECT_EQ(test::ScreenText(24, 2, 35), "TNC not connected: /dev/ttyUSB9: N");
    EXPECT_EQ(Video().Attr(2, 24), 12);
}

TEST_F(PacketStart, TheKeyingSerialPortIsLeftToTheKeyer) {
    UseFakeSerial(&Tnc);
    Settings().PortKind = 11;  // CWPORT COM1, the TNC's default port as well
    StartPacketLink();
    EXPECT_EQ(Tnc, nullptr);
    EXPECT_EQ(test::ScreenText(24, 2, 58),
              "TNC not connected: /dev/ttyS0 is the keying port (CWPORT)");
}

}  // namespace
}  // namespace dak
