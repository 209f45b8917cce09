// The UART's line control value as termios control flags.
#pragma once

#include <termios.h>

#include <cstdint>

namespace dak {

// Data bits, stop bits and parity of lineControl (bits 0..1, 2, 3..5), with the receiver on
// and the modem lines ignored; the other bits of the flags are the caller's.
tcflag_t LineControlFlags(uint8_t lineControl);
constexpr tcflag_t LineControlMask = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS;

}  // namespace dak
