// The terminal the program runs in, as its Display and Keyboard, and the system clock.
#pragma once

#include <string>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"

namespace dak {

struct TerminalDevices {
    Display* Screen = nullptr;
    Keyboard* Keys = nullptr;
};

// Takes over the controlling terminal: full screen on the alternate screen, every key raw
// (Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q arrive as keys). False, with a one-line reason in
// error (without the program name), when there is no usable terminal.
bool StartTerminal(int codePage, TerminalDevices& out, std::string& error);
// The same on a descriptor the caller opened (a pseudo-terminal, or a plain file to draw
// into); the descriptor stays the caller's.
bool StartTerminalOn(int fd, int codePage, TerminalDevices& out, std::string& error);
// Puts the terminal back as it was. Safe to call at any time and more than once; every
// catchable signal that would end the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGPIPE, SIGXFSZ and the rest) restores the terminal by itself.
void StopTerminal();

// The code page the screen is read in: DAK_CODEPAGE=437 selects 437, anything else 932.
int CodePageFromEnvironment();

// Local time, UTC, a monotonic millisecond count and pauses, from the system.
Clock& SystemClock();

}  // namespace dak
