// The TNC's serial driver: the port table (COM1, COM2, or the device or cluster address
// TNC names), the receive and transmit rings with their full and empty rules, and the
// operations the packet link calls. The line is served on the I/O loop, which stands in for
// the UART's interrupt; the rings are the only state the two share, kept under the driver's
// lock.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/SerialPort.h"

namespace dak {

// A ring of N bytes that holds at most N - 1: empty when the indices are equal, full when
// one more write would make them equal.
template <size_t N>
struct ByteRing {
    std::array<uint8_t, N> Bytes{};
    uint16_t Write = 0;
    uint16_t Read = 0;

    bool Empty() const { return Write == Read; }
    bool Full() const { return (Write + 1) % N == Read; }
    size_t Count() const { return (Write + N - Read) % N; }
    bool Put(uint8_t b) {
        if (Full()) return false;
        Bytes[Write] = b;
        Write = static_cast<uint16_t>((Write + 1) % N);
        return true;
    }
    bool Take(uint8_t& b) {
        if (Empty()) return false;
        b = Bytes[Read];
        Read = static_cast<uint16_t>((Read + 1) % N);
        return true;
    }
};

constexpr size_t ReceiveRingSize = 256;
constexpr size_t TransmitRingSize = 512;

struct ComPort : SerialClient {
    bool Installed = false;
    ByteRing<ReceiveRingSize> Receive;
    ByteRing<TransmitRingSize> Transmit;
    bool TransmitOn = false;  // the line is draining the TransmitRing
    uint64_t Dropped = 0;     // received while the ReceiveRing was full
    bool RoomWanted = false;  // the line found the ring full: kick it once there is room
    bool LineDown = false;    // the line said it is lost or cannot connect, until it is back
    SerialLineSettings LineSettings;  // empty Device: the numbered port's own device
    std::string Path;                 // the device or address the line was opened on
    // Last, so it goes first: the loop calls back into this port while the line is served.
    std::unique_ptr<SerialPort> Line;

    void Received(const uint8_t* bytes, size_t count) override;
    size_t ReceiveRoom() override;
    size_t TakeTransmit(uint8_t* out, size_t max) override;
    void LineState(bool up) override;
    void Lost(const std::string& reason) override;
    // The line's reports reach the operator in the terminal, each on a line of its own
    // starting "*** ", in order with what arrived.
    void Notice(const LineNotice& notice) override;
    void ShowInTerminal(const std::string& text);
};

struct SerialDriverState {
    std::mutex Lock;               // guards the rings, TransmitOn and Dropped of both ports
    std::condition_variable Room;  // the TransmitRing gave room
    std::string LastError;         // why the last SetupCOMPort or InstallInt failed
    std::array<ComPort, 3> Ports;  // 1 and 2; 0 unused
    ~SerialDriverState();
};

SerialDriverState& SerialDriver();
// Every port given back, every ring empty, the port table back to the numbered devices.
void ResetSerialDriver();

// The port table: where port 1 or 2 leads (a device path or host:port; empty for the
// numbered port's /dev/ttyS0 or /dev/ttyS1), and the call a cluster login is answered with.
void SetPortDevice(int port, const SerialLineSettings& line);
std::string PortDevice(int port);

int BaudRate(int baudCode);          // 0 for a code outside 0..9
uint16_t BaudDivisor(int baudCode);  // of the UART clock of 1.8432 MHz / 16
uint8_t LineControlValue(int dataBits, int parityCode, int stopBits);

// Opens the port's line when it is not open yet and sets speed and line format.
bool SetupCOMPort(int port, int baudCode, int dataBits, int parityCode, int stopBits);
// Starts serving the port's line: reception runs from now on.
bool InstallInt(int port);
// Stops serving the line and gives it back.
bool RemoveInt(int port);
// Sends text byte by byte straight to the line; false as soon as one byte is not taken.
bool WriteCOM(int port, std::string_view text);
// Queues text into the TransmitRing in order and makes sure the line drains it. While the
// ring is full it waits for room; a line that takes nothing for TransmitStallMs loses the
// rest of the text (returning false), so a stuck peer cannot hang the logger.
bool IWriteCOM(int port, std::string_view text);
constexpr int TransmitStallMs = 2000;
bool TakeReceivedByte(int port, uint8_t& byte);
// Moves up to max received bytes to out in one go and returns how many. A line that waits
// for room in the ring is woken as soon as some is made.
size_t TakeReceivedBytes(int port, uint8_t* out, size_t max);
// The port's line said it is down (and has not come back since).
bool LineDown(int port);

}  // namespace dak
