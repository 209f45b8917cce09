// The one interface of a byte line under a driver: the TNC's serial device or the telnet
// cluster in its place, and the WinKeyer's serial line. A line is served on the I/O loop,
// which stands in for the UART's interrupt: the client's calls below come from the loop's
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dak {

// A network line's report of its connection, for the operator; the client words it.
struct LineNotice {
    enum class Kind : uint8_t {
        Connecting,     // an attempt starts
        Connected,      // it succeeded
        CannotConnect,  // it failed, for Reason; the next comes after RetryS
        Lost,           // the connection ended, for Reason; the next attempt after RetryS
        Closed,         // the other end closed it; the next attempt after RetryS
    };
    Kind What = Kind::Connecting;
    std::string Name;    // host:port
    std::string Reason;  // the system's reason, as it gives it
    int RetryS = 0;
};

class SerialClient {
  public:
    virtual ~SerialClient() = default;
    // Bytes that arrived, in order.
    virtual void Received(const uint8_t* bytes, size_t count) = 0;
    // How many bytes Received can take now without dropping any. A line that can hold its
    // peer back (a TCP connection) reads no more than this; a serial line reads what fits and
    // leaves the rest in the kernel's buffer until the client kicks it.
    virtual size_t ReceiveRoom() { return SIZE_MAX; }
    // Moves up to max waiting bytes to out and returns how many. 0 means nothing waits: the
    // transmitter is then off until the client kicks the line again.
    virtual size_t TakeTransmit(uint8_t* out, size_t max) = 0;
    // A network line is up (connected) or down (lost, cannot connect), so the logger can
    // show it; a client that shows none ignores it.
    virtual void LineState(bool up) { (void)up; }
    // The device failed for good (a USB adapter pulled out): nothing is read any more, and
    // what is handed for sending goes nowhere until the line is opened again.
    virtual void Lost(const std::string& reason) { (void)reason; }
    // A line's report for the operator, for a client that shows them.
    virtual void Notice(const LineNotice& notice) { (void)notice; }
};

// The line's speed and format: lineControl in the UART's layout (bits 0..1 data bits - 5, bit
// 2 two stop bits, bits 3..5 parity: 0 none, 1 odd, 3 even, 5 mark, 7 space).
struct SerialFormat {
    int Baud = 1200;
    uint8_t LineControl = 0x03;  // 8N1
    // A keyer's USB interface takes its power from DTR and reads RTS as a command: DTR on and
    // RTS off, rather than the two the system raises at open.
    bool DtrOnRtsOff = false;
};

class SerialPort {
  public:
    virtual ~SerialPort() = default;
    // A network line has no line format and accepts any.
    virtual bool SetLineFormat(int baud, uint8_t lineControl, std::string& error) = 0;
    // The line is served on the loop from now on; client must outlive Stop.
    virtual bool Start(SerialClient& client, std::string& error) = 0;
    // The line is no longer served and is let go. What was handed for sending leaves first, as
    // far as the device takes it at once, and for up to drainMs what it takes meanwhile (a
    // device that takes nothing never holds the caller longer). Any thread; more than once.
    virtual void Stop(int drainMs = 0) = 0;
    // The client queued bytes while the transmitter was off, or made room for received ones.
    // Never blocks, takes no lock and allocates nothing: callable from any thread, the
    // keyer's tick included.
    virtual void Kick() = 0;
    // Sends one byte at once, waiting at most timeoutMs for the line to take it.
    virtual bool WriteNow(uint8_t byte, int timeoutMs) = 0;
};

// The TNC's place in the driver's port table.
struct SerialLineSettings {
    std::string Device;     // a device path (/dev/ttyS0, /dev/ttyUSB0) or host:port
    std::string LoginCall;  // the call a network cluster's login prompt is answered with
};

// A serial device (any path of one) in the format given.
using SerialDeviceOpener = std::function<std::unique_ptr<SerialPort>(
    const std::string& path, const SerialFormat& format, std::string& error)>;
// A telnet cluster at line.Device (host:port) in place of a TNC.
using ClusterLineOpener =
    std::function<std::unique_ptr<SerialPort>(const SerialLineSettings& line, std::string& error)>;

// host:port (a name or an IPv4 address, or [IPv6]:port) rather than a device path.
bool IsNetworkAddress(const std::string& device);
// Splits host:port; false when it is not one (the port must be 1..65535).
bool SplitNetworkAddress(const std::string& device, std::string& host, std::string& port);

// The Linux lines, served on the platform's I/O loop.
std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& path, const SerialFormat& format,
                                             std::string& error);
std::unique_ptr<SerialPort> OpenClusterLine(const SerialLineSettings& line, std::string& error);

}  // namespace dak
