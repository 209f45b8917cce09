// The packet link as the logger starts it from its settings.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/QsoLoop.h"
#include "core/station/LinkMessages.h"
#include "formats/SystemTexts.h"
#include "packet/PacketLink.h"
#include "packet/PacketTerminal.h"
#include "packet/SerialDriver.h"
#include "platform/Devices.h"
#include "platform/KeyTranslator.h"
#include "platform/fake/FakeSerialPort.h"
#include "screen/Notes.h"
#include "screen/Screen.h"

namespace dak {
namespace {

class PacketStart : public test::CoreTest {
  protected:
    FakeSerialPort* Tnc = nullptr;
    PacketStart() {
        ResetPacketLink();
        ResetLinkMessages();
        NoteRowReady();  // the link starts once the main screen stands
        Texts().Lang = Language::English;
    }
    ~PacketStart() override {
        ResetPacketLink();
        ForgetFakeSerial();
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
    EXPECT_EQ(test::ScreenText(24, 2, 31), "TNC not connected:...         ");
    EXPECT_EQ(Notes().Recent.back().Text.substr(0, 34), "TNC not connected: /dev/ttyUSB9: N");
    EXPECT_EQ(Video().Attr(2, 24), 12);
}

TEST_F(PacketStart, WithoutATncLineNoPortIsOpenedAndOnlyTheTerminalSaysSo) {
    int opened = 0;
    Registry().SerialDevice = [&](const std::string&, const SerialFormat&, std::string&) {
        ++opened;
        return std::unique_ptr<SerialPort>();
    };
    Registry().ClusterLine = [&](const SerialLineSettings&, std::string&) {
        ++opened;
        return std::unique_ptr<SerialPort>();
    };
    StartPacketLink();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(PacketLink().Started);
    EXPECT_EQ(test::ScreenText(24, 2, 40), std::string(39, ' '));
    std::string shown, frame;
    Platform.Keys.OnEmpty = [&] {
        shown = test::ScreenText(4, 2, 78);
        frame = test::ScreenText(23, 1, 12);
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push(Key::Esc);
    };
    TerminalSession();
    EXPECT_EQ(shown.substr(0, 37), "No TNC link: dak.cfg has no TNC line ");
    EXPECT_EQ(frame, "+-no TNC----");  // no speed of a line that is not there
}

// The link's cell on the main screen follows the line: marked while a named link cannot
// be opened or is lost, blank again once it is back; a link nobody named is never marked.
TEST_F(PacketStart, ALinkThatIsDownIsMarkedOnTheMainScreenUntilItIsBack) {
    auto cell = [] { return test::ScreenText(3, 59, 65); };
    UseFakeSerial(&Tnc, "/dev/ttyUSB9");
    StartPacketLink();  // no TNC line
    ShowLinkMark();
    EXPECT_EQ(cell(), "       ");

    Settings().TncDevice = "/dev/ttyUSB9";  // a serial TNC that is not there
    StartPacketLink();
    EXPECT_TRUE(ShowLinkMark());
    EXPECT_EQ(cell(), "no TNC ");
    EXPECT_EQ(Video().Attr(59, 3), 12);
    EXPECT_FALSE(ShowLinkMark());  // drawn once, not at every pass

    Settings().TncDevice = "dxc.example.net:7300";  // a telnet cluster
    StartPacketLink();
    ASSERT_TRUE(PacketLink().Started);
    ShowLinkMark();
    EXPECT_EQ(cell(), "       ");
    Tnc->State(false);  // the connection dropped
    ShowLinkMark();
    EXPECT_EQ(cell(), "no DXC ");
    WriteAt(59, 3, 15, "       ");  // the main screen drawn again
    ForgetLinkMark();
    ShowLinkMark();
    EXPECT_EQ(cell(), "no DXC ");
    Tnc->State(true);  // connected again
    ShowLinkMark();
    EXPECT_EQ(cell(), "       ");
}

TEST_F(PacketStart, TheKeyingSerialPortIsLeftToTheKeyer) {
    UseFakeSerial(&Tnc);
    Settings().TncPort = 1;
    Settings().PortKind = PcPort::Com1;  // CWPORT COM1, the TNC's port as well
    StartPacketLink();
    EXPECT_EQ(Tnc, nullptr);
    EXPECT_EQ(Notes().Recent.back().Text,
              "TNC not connected: /dev/ttyS0 is the keying port (CWPORT)");
}

}  // namespace
}  // namespace dak
