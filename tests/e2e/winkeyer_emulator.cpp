// The tests' WinKeyer as a program of its own for the end-to-end tests: winkeyer_emulator
// LINK OUT keeps a WinKeyer on a pty reached through LINK and writes what it has keyed to
// OUT (a line of the text, a line with the number of clear-buffer commands, a line with the
// host opens and closes), until it is killed.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "../cw/WinKeyerEmulator.h"

namespace {
volatile sig_atomic_t Done = 0;
void Stop(int) { Done = 1; }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: winkeyer_emulator LINK OUT\n");
        return 2;
    }
    signal(SIGTERM, Stop);
    signal(SIGINT, Stop);
    dak::test::WinKeyerEmulator emu(argv[1]);
    std::string out = argv[2], last;
    while (!Done) {
        std::string now = emu.Keyed() + "\n" + std::to_string(emu.Clears().size()) + "\n" +
                          std::to_string(emu.Opens()) + " " + std::to_string(emu.Closes()) + "\n";
        if (now != last) {
            std::string tmp = out + ".tmp";
            std::ofstream(tmp) << now;
            std::rename(tmp.c_str(), out.c_str());
            last = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}
