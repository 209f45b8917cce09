// The driver's operations and rings on a fake line.
#include <gtest/gtest.h>

#include <thread>

#include "packet/SerialDriver.h"
#include "platform/Devices.h"
#include "platform/fake/FakeSerialPort.h"

namespace dak {
namespace {

class DriverTest : public ::testing::Test {
  protected:
    FakeSerialPort* Line = nullptr;
    DriverTest() {
        UseFakeSerial(&Line, "/dev/missing");
        ResetSerialDriver();
    }
    ~DriverTest() override {
        ResetSerialDriver();
        ForgetFakeSerial();
    }
    void Open(int port = 1) {
        ASSERT_TRUE(SetupCOMPort(port, 4, 8, 0, 1));
        ASSERT_TRUE(InstallInt(port));
    }
    std::string TakeAll(int port = 1) {
        std::string out;
        uint8_t b;
        while (TakeReceivedByte(port, b)) out += static_cast<char>(b);
        return out;
    }
};

TEST(SerialDriverTables, DivisorsAndLineControl) {
    // The divisor is 115200 over the speed: code 4 is 1200 baud and gives 96, code 0 is 110 baud
    // and gives 1047 without the fraction.
    EXPECT_EQ(BaudDivisor(4), 96);
    EXPECT_EQ(BaudDivisor(0), 1047);
    EXPECT_EQ(BaudDivisor(9), 3);
    EXPECT_EQ(BaudRate(7), 9600);
    EXPECT_EQ(BaudRate(10), 0);
    EXPECT_EQ(LineControlValue(8, 0, 1), 0x03);
    // Data bits less 5 fill the low two bits, a second stop bit adds 4 and the parity code is
    // shifted left by 3: 2 + 4 + 24 = 0x1E.
    EXPECT_EQ(LineControlValue(7, 3, 2), 0x1E);  // 7 bits, even parity, 2 stop bits
    EXPECT_EQ(LineControlValue(5, 5, 1), 0x28);  // mark parity
}

TEST_F(DriverTest, SetupProgramsTheNumberedPortsDevice) {
    Open();
    EXPECT_EQ(Line->Baud, 1200);
    EXPECT_EQ(Line->LineControl, 0x03);
    EXPECT_TRUE(Line->Started);
    EXPECT_EQ(PortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(PortDevice(2), "/dev/ttyS1");
    SetPortDevice(2, {"/dev/ttyUSB0", ""});
    EXPECT_EQ(PortDevice(2), "/dev/ttyUSB0");
}

TEST_F(DriverTest, RefusedOperationsChangeNothing) {
    EXPECT_FALSE(SetupCOMPort(3, 4, 8, 0, 1));
    EXPECT_FALSE(SetupCOMPort(1, 10, 8, 0, 1));  // no such speed
    EXPECT_FALSE(InstallInt(1));                 // never set up
    EXPECT_FALSE(RemoveInt(1));                  // never installed
    EXPECT_FALSE(WriteCOM(1, "x"));
    EXPECT_FALSE(IWriteCOM(1, "x"));
    Open();
    // Refusing the second install must leave the first in force, as the flag and the successful
    // removal show.
    EXPECT_FALSE(InstallInt(1));  // twice
    EXPECT_TRUE(SerialDriver().Ports[1].Installed);
    EXPECT_TRUE(RemoveInt(1));
    EXPECT_FALSE(RemoveInt(1));
    EXPECT_FALSE(IWriteCOM(1, "x"));
}

TEST_F(DriverTest, AMissingDeviceIsToldAndNotInstalled) {
    SetPortDevice(1, {"/dev/missing", ""});
    EXPECT_FALSE(SetupCOMPort(1, 4, 8, 0, 1));
    EXPECT_NE(SerialDriver().LastError.find("/dev/missing"), std::string::npos);
    EXPECT_FALSE(InstallInt(1));
}

TEST_F(DriverTest, AFullReceiveRingDropsNewBytesAndKeepsTheOld) {
    Open();
    std::string first(255, '\0');
    for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<char>(i);
    Line->Deliver(first);
    Line->Deliver("XYZ");  // the ring holds 255: these are dropped
    EXPECT_EQ(SerialDriver().Ports[1].Dropped, 3u);
    EXPECT_EQ(TakeAll(), first);
    Line->Deliver("after");
    EXPECT_EQ(TakeAll(), "after");
}

TEST_F(DriverTest, OneQueuedByteLeavesTheTransmitterOnUntilTheRingIsFoundEmpty) {
    Open();
    Line->AutoDrain = false;
    EXPECT_TRUE(IWriteCOM(1, "K"));
    EXPECT_TRUE(SerialDriver().Ports[1].TransmitOn);
    EXPECT_EQ(Line->Kicks, 1);
    EXPECT_TRUE(IWriteCOM(1, "L"));  // already on: no second start
    EXPECT_EQ(Line->Kicks, 1);
    Line->Drain();
    EXPECT_EQ(Line->Sent, "KL");
    EXPECT_FALSE(SerialDriver().Ports[1].TransmitOn);
}

TEST_F(DriverTest, ABurstBeyondTheRingWaitsForRoomAndKeepsItsOrder) {
    Open();
    Line->AutoDrain = false;
    std::string burst;
    for (int i = 0; i < 600; ++i) burst += static_cast<char>('A' + i % 26);
    // IWriteCOM blocks once the ring is full, so it needs its own thread while this one drains:
    // 600 - 511 leaves 89 bytes waiting. The lambda holds burst by reference, so join must come
    // before burst goes out of scope.
    std::thread writer([&] { EXPECT_TRUE(IWriteCOM(1, burst)); });
    // The ring takes 511 at once; the rest waits until the line drains.
    size_t queued = 0;
    while (queued < 511) {
        {
            std::lock_guard<std::mutex> lock(SerialDriver().Lock);
            queued = SerialDriver().Ports[1].Transmit.Count();
        }
        std::this_thread::yield();
    }
    EXPECT_EQ(queued, 511u);
    while (Line->Sent.size() < burst.size()) {
        Line->Drain();
        std::this_thread::yield();
    }
    writer.join();
    EXPECT_EQ(Line->Sent, burst);
}

TEST_F(DriverTest, AStuckLineLosesTheRestOfTheTextInsteadOfHanging) {
    Open();
    Line->AutoDrain = false;
    // Nothing drains here, so the call has to give up by itself: the 511 queued bytes stay and the
    // last 89 are lost.
    EXPECT_FALSE(IWriteCOM(1, std::string(600, 'x')));
    EXPECT_EQ(SerialDriver().Ports[1].Transmit.Count(), 511u);
}

TEST_F(DriverTest, WriteComStopsAtTheFirstByteTheLineDoesNotTake) {
    Open();
    EXPECT_TRUE(WriteCOM(1, "ab"));
    EXPECT_EQ(Line->Sent, "ab");
    Line->LineTakes = false;
    EXPECT_FALSE(WriteCOM(1, "cd"));
    EXPECT_EQ(Line->Sent, "ab");
}

}  // namespace
}  // namespace dak
