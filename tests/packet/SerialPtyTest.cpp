// The serial driver on a real pseudo-terminal pair: the driver opens the slave side as its
// device, the test plays the TNC on the master side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "LineHelpers.h"
#include "formats/SystemTexts.h"
#include "packet/SerialDriver.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "platform/linux/SerialTermios.h"
#include "support/TestLoop.h"

namespace dak {
namespace {

using test::TestLoop;

std::atomic<int> Wakes{0};
void CountWake() { ++Wakes; }

class SerialPty : public ::testing::Test {
  protected:
    TestLoop Loop;
    int Master = -1, Slave = -1;
    std::string SlavePath;

    SerialPty() {
        if (openpty(&Master, &Slave, nullptr, nullptr, nullptr) != 0) ADD_FAILURE() << "openpty";
        SlavePath = ttyname(Slave);
        Registry().SerialDevice = OpenSerialDevice;
        ResetSerialDriver();
        SetPortDevice(1, {SlavePath, ""});
        Wakes = 0;
        SetForegroundWaker(CountWake);
        Texts().Lang = Language::English;  // the terminal's lines as the English texts word them
    }
    ~SerialPty() override {
        ResetSerialDriver();
        ResetTexts();
        Registry().SerialDevice = nullptr;
        SetForegroundWaker(nullptr);
        if (Master >= 0) close(Master);
        if (Slave >= 0) close(Slave);
    }
    void Open(int baudCode = 4) {
        ASSERT_TRUE(SetupCOMPort(1, baudCode, 8, 0, 1)) << SerialDriver().LastError;
        ASSERT_TRUE(InstallInt(1));
    }
    void TncSends(const std::string& bytes) {
        ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string TncReads(size_t count) {
        std::string out;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out.size() < count && std::chrono::steady_clock::now() < end) {
            struct pollfd p = {Master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[1024];
            ssize_t n = read(Master, buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
};

// A pseudo-terminal keeps the speed it is given but always reports 8 bits without parity,
// so the pair shows the speeds and 8N1; the other formats are checked as flags.
TEST_F(SerialPty, SpeedAndLineFormatReachTheDevice) {
    const speed_t speeds[10] = {B110, B150, B300, B600, B1200, B2400, B4800, B9600, B19200, B38400};
    for (int code = 0; code < 10; ++code) {
        ASSERT_TRUE(SetupCOMPort(1, code, 8, 0, 1)) << SerialDriver().LastError;
        struct termios t {};
        ASSERT_EQ(tcgetattr(Slave, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), speeds[code]) << code;
        EXPECT_EQ(cfgetispeed(&t), speeds[code]) << code;
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8)) << code;
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw";
        EXPECT_EQ(t.c_iflag & (IXON | ICRNL), 0u) << "raw";
        EXPECT_TRUE(t.c_cflag & CLOCAL);
    }
}

TEST(SerialLineFlags, EveryLineFormatMapsToTermios) {
    struct Case {
        int Data, Parity, Stop;
        tcflag_t Flags;
    };
    for (const Case& c :
         {Case{8, 0, 1, CS8}, Case{7, 3, 2, CS7 | PARENB | CSTOPB},
          Case{8, 1, 1, CS8 | PARENB | PARODD}, Case{5, 0, 1, CS5},
          Case{6, 5, 1, CS6 | PARENB | CMSPAR | PARODD}, Case{7, 7, 1, CS7 | PARENB | CMSPAR}}) {
        tcflag_t flags = LineControlFlags(LineControlValue(c.Data, c.Parity, c.Stop));
        EXPECT_EQ(flags & LineControlMask, c.Flags) << c.Data << c.Parity << c.Stop;
        EXPECT_EQ(flags & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    }
}

TEST_F(SerialPty, ReceivedBytesArriveInOrderAndWakeTheForeground) {
    Open();
    const std::string spot =
        "DX de K1TTT:     14025.0  W1AW         CW 25 dB 28 WPM CQ             1234Z\r\n";
    TncSends(spot);
    std::string seen;
    ASSERT_TRUE(test::ReceiveUntil(seen, "1234Z\r\n"));
    EXPECT_EQ(seen, spot);
    EXPECT_GT(Wakes.load(), 0);
}

TEST_F(SerialPty, SixHundredQueuedBytesAllLeaveInOrder) {
    Open(9);
    std::string burst;
    for (int i = 0; i < 600; ++i) burst += static_cast<char>(i % 251);
    EXPECT_TRUE(IWriteCOM(1, burst));
    EXPECT_EQ(TncReads(600), burst);
    EXPECT_TRUE(WriteCOM(1, "ok"));
    EXPECT_EQ(TncReads(2), "ok");
}

// A burst far larger than the ring while the logger is busy elsewhere: the line reads only
// what the ring has room for, the rest waits in the kernel's buffer, and nothing is lost
// however long the logger takes to come back.
TEST_F(SerialPty, ABurstLargerThanTheReceiveRingWaitsInTheDevice) {
    Open(9);
    std::string sent;
    for (int i = 0; i < 1200; ++i) sent += static_cast<char>('a' + i % 26);
    sent += "END";
    TncSends(sent);
    auto& port = SerialDriver().Ports[1];
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(SerialDriver().Lock);
            if (port.Receive.Full() || port.Dropped > 0) break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the bytes never arrived";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The line's thread has every chance to read more meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(port.Dropped, 0u);
    std::string seen;
    ASSERT_TRUE(test::ReceiveUntil(seen, "END")) << seen.size() << " bytes arrived";
    EXPECT_EQ(seen, sent);
    EXPECT_EQ(port.Dropped, 0u);
}

TEST_F(SerialPty, ALineThatHangsUpIsToldAndSendingNeverWaitsForIt) {
    Open();
    close(Master);
    Master = -1;
    std::string seen;
    ASSERT_TRUE(test::ReceiveUntil(seen, "lost"));
    EXPECT_NE(seen.find("*** TNC line " + SlavePath), std::string::npos);
    EXPECT_TRUE(LineDown(1));
    EXPECT_TRUE(IWriteCOM(1, std::string(2000, 'x')));  // dropped, not waited for
    EXPECT_TRUE(RemoveInt(1));
}

}  // namespace
}  // namespace dak
