// The PC's ports a radio line can be wired to, as dak.cfg names them: LPT1..LPT3 (a printer
// port's control, data and status lines) and COM1..COM4 (a serial port's modem lines).
#pragma once

#include <cstdint>

namespace dak {

// The values are the ones the port kinds have always had: printer ports 1..3, serial ports
// 11..14.
enum class PcPort : int16_t {
    None = 0,
    Lpt1 = 1,
    Lpt2 = 2,
    Lpt3 = 3,
    Com1 = 11,
    Com2 = 12,
    Com3 = 13,
    Com4 = 14,
};

constexpr bool IsPrinterPort(PcPort p) { return p >= PcPort::Lpt1 && p <= PcPort::Lpt3; }
constexpr bool IsSerialPort(PcPort p) { return p >= PcPort::Com1 && p <= PcPort::Com4; }

// LPTn and COMn (n from 1); None for a number the PC does not have.
constexpr PcPort PcPortLpt(int n) {
    return n >= 1 && n <= 3 ? static_cast<PcPort>(n) : PcPort::None;
}
constexpr PcPort PcPortCom(int n) {
    return n >= 1 && n <= 4 ? static_cast<PcPort>(n + 10) : PcPort::None;
}
// n of LPTn or COMn; 0 for None.
constexpr int PortNumber(PcPort p) {
    if (IsPrinterPort(p)) return static_cast<int>(p);
    if (IsSerialPort(p)) return static_cast<int>(p) - 10;
    return 0;
}

}  // namespace dak
