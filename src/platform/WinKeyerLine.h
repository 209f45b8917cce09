// The serial line to a WinKeyer: 1200 baud, 8 data bits, no parity, two stop bits, and a
// service thread that hands the keyer's bytes to the client and takes what it has to send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dak {

// Called from the line's service thread.
class WinKeyerClient {
  public:
    virtual ~WinKeyerClient() = default;
    virtual void Received(const uint8_t* bytes, size_t count) = 0;
    // Moves up to max waiting bytes to out; 0 when nothing waits (until the next Kick).
    virtual size_t TakeTransmit(uint8_t* out, size_t max) = 0;
    // The device failed or went away (a USB keyer pulled out); the thread ends after this.
    virtual void Lost(const std::string& reason) = 0;
};

class WinKeyerLine {
  public:
    virtual ~WinKeyerLine() = default;
    // Starts the service thread; client must outlive Stop.
    virtual bool Start(WinKeyerClient& client, std::string& error) = 0;
    // Waits until what was taken for sending has left, at most timeoutMs, then stops the
    // thread. Safe to call more than once.
    virtual void Stop(int drainMs = 0) = 0;
    // Bytes wait to be taken. Never blocks and takes no lock: callable from any thread,
    // the keyer's tick included.
    virtual void Kick() = 0;
};

using WinKeyerLineOpener =
    std::function<std::unique_ptr<WinKeyerLine>(const std::string& path, std::string& error)>;

// The Linux serial device as a WinKeyer line.
std::unique_ptr<WinKeyerLine> OpenWinKeyerDevice(const std::string& path, std::string& error);

}  // namespace dak
