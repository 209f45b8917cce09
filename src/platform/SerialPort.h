// The line under the TNC driver: a serial device, or a TCP connection to a telnet cluster.
// Each line has a service thread of its own, which stands in for the UART's interrupt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dak {

// What a line's service thread calls; the driver implements it over its rings.
class SerialClient {
  public:
    virtual ~SerialClient() = default;
    // Bytes that arrived, in order; the network line also reports its state here as text
    // lines starting "*** ", so the operator sees them in the terminal.
    virtual void Received(const uint8_t* bytes, size_t count) = 0;
    // How many bytes Received can take now without dropping any. A line that can hold its
    // peer back (a TCP connection) reads no more than this; a serial line cannot wait.
    virtual size_t ReceiveRoom() = 0;
    // Moves up to max waiting bytes to out and returns how many. 0 means nothing waits: the
    // transmitter is then off until the driver kicks the line again.
    virtual size_t TakeTransmit(uint8_t* out, size_t max) = 0;
    // The line is up (connected, the device answering) or down (lost, cannot connect), so
    // the logger can show it without the terminal open; a client that shows none ignores it.
    virtual void LineState(bool up) { (void)up; }
};

struct SerialLineSettings {
    std::string Device;     // a device path (/dev/ttyS0, /dev/ttyUSB0) or host:port
    std::string LoginCall;  // the call a network cluster's login prompt is answered with
};

class SerialPort {
  public:
    virtual ~SerialPort() = default;
    // baud in bits per second; lineControl in the UART's layout: bits 0..1 data bits - 5,
    // bit 2 two stop bits, bits 3..5 parity (0 none, 1 odd, 3 even, 5 mark, 7 space). A
    // network line has no line format and accepts any.
    virtual bool SetLineFormat(int baud, uint8_t lineControl, std::string& error) = 0;
    // Starts the service thread; client must outlive Stop.
    virtual bool Start(SerialClient& client, std::string& error) = 0;
    // Stops the service thread and waits for it. Safe to call more than once.
    virtual void Stop() = 0;
    // The driver queued bytes while the transmitter was off. Never called with the
    // driver's lock held, since a line may call TakeTransmit from inside.
    virtual void Kick() = 0;
    // Sends one byte at once, waiting at most timeoutMs for the line to take it.
    virtual bool WriteNow(uint8_t byte, int timeoutMs) = 0;
};

using SerialPortOpener =
    std::function<std::unique_ptr<SerialPort>(const SerialLineSettings& line, std::string& error)>;

// host:port (a name or an IPv4 address, or [IPv6]:port) rather than a device path.
bool IsNetworkAddress(const std::string& device);
// Splits host:port; false when it is not one (the port must be 1..65535).
bool SplitNetworkAddress(const std::string& device, std::string& host, std::string& port);

// The Linux lines: a telnet cluster for host:port, otherwise a serial device.
std::unique_ptr<SerialPort> OpenLinuxSerialLine(const SerialLineSettings& line, std::string& error);

}  // namespace dak
