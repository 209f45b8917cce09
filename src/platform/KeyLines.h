// The radio interface lines as the keyer drives them: a keying register (key, PTT on a
// serial port, voice keyer trigger), the PTT register of a printer port, and the input
// lines the paddle reads (a printer port's status lines, a serial port's modem status
// lines). The register model stays above this layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/PcPort.h"

namespace dak {

class KeyLines {
  public:
    virtual ~KeyLines() = default;
    // Bit 0 key line; bit 1 PTT on a serial port (RTS); bit 7 external voice keyer trigger.
    virtual void WriteKeying(uint8_t value) = 0;
    // A printer port's data register: 0x08 is PTT on. Serial ports have no such register.
    virtual void WritePtt(uint8_t value) = 0;
    // A printer port's status register; 0xFF (no line pulled low) where there is none.
    virtual uint8_t ReadStatus() { return 0xFF; }
    // A serial port's modem status lines as the Modem* bits; 0 (none asserted) where there
    // are none.
    virtual uint8_t ReadModemStatus() { return 0; }
};

// The modem status lines, in the bit places of the 8250's modem status register.
constexpr uint8_t ModemCts = 0x10;
constexpr uint8_t ModemDsr = 0x20;
constexpr uint8_t ModemRi = 0x40;
constexpr uint8_t ModemDcd = 0x80;

// Lines that go nowhere: no port configured, or the port could not be opened.
class NoKeyLines : public KeyLines {
  public:
    void WriteKeying(uint8_t) override {}
    void WritePtt(uint8_t) override {}
};

// Which port to open; a device path, when not empty, names the device of that kind instead
// of the numbered one.
struct KeyLinePort {
    PcPort Kind = PcPort::None;
    std::string Device;
};

// Opens the lines of a port; on failure returns null and says why in error.
using KeyLinesOpener =
    std::function<std::unique_ptr<KeyLines>(const KeyLinePort& port, std::string& error)>;

// The device file of a port: /dev/parport0..2, /dev/ttyS0..3, or the path given.
inline std::string KeyLineDevicePath(const KeyLinePort& port) {
    if (!port.Device.empty()) return port.Device;
    int n = PortNumber(port.Kind);
    if (IsPrinterPort(port.Kind)) return "/dev/parport" + std::to_string(n - 1);
    if (IsSerialPort(port.Kind)) return "/dev/ttyS" + std::to_string(n - 1);
    return {};
}

// The Linux key lines: a serial port's modem lines or a printer port through ppdev.
std::unique_ptr<KeyLines> OpenLinuxKeyLines(const KeyLinePort& port, std::string& error);

}  // namespace dak
