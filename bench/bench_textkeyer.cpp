// A WinKeyer's line as the operator's keys reach it: from F1 to the first byte of the text on
// the keyer's line, and from Esc to the clear-buffer command, through the real tick thread and
// the real serial line on a pty, served on the real I/O loop; the bench plays the keyer's side
// (it answers host open and the status requests of a quiet keyer, and otherwise only reads).
// Target: under 2 ms each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "cw/Config.h"
#include "cw/Keyer.h"
#include "cw/KeyerDevices.h"
#include "cw/Messages.h"
#include "cw/MorseTable.h"
#include "cw/WinKeyer.h"
#include "formats/QsoRecord.h"
#include "formats/Settings.h"
#include "platform/Devices.h"
#include "platform/SerialPort.h"
#include "platform/TickThread.h"
#include "support/TestLoop.h"
#include "support/TestPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Bench {
    dak::test::TestPlatform Platform;
    dak::test::TempDir Dir;
    dak::test::TestLoop Loop;
    int Master = -1, Slave = -1;

    Bench() {
        char name[256];
        openpty(&Master, &Slave, name, nullptr, nullptr);
        termios t{};
        tcgetattr(Master, &t);
        cfmakeraw(&t);
        tcsetattr(Master, TCSANOW, &t);
        dak::ResetSettings();
        dak::ResetKeyer();
        dak::ResetCwMessages();
        dak::BuildBuiltInMorse();
        dak::Registry().TickThread = dak::MakeLinuxTickThread;
        dak::Registry().SerialDevice = dak::OpenSerialDevice;
        dak::InstallKeyer();
        dak::test::WriteFile("dak.cfg",
                             std::string("CWPORT WINKEYER ") + name + "\nWPM 35\nF1_A CQ TEST\n");
        dak::ReadConfig();
        // The keyer's side: the version answer to host open, then the keyer is ready.
        std::string seen;
        auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end && seen.find(std::string("\x00\x02", 2)) == std::string::npos)
            seen += Read(100);
        uint8_t version = 23;
        [[maybe_unused]] ssize_t n = write(Master, &version, 1);
        while (Clock::now() < end && !dak::WinKeyerState().Ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Read(10);  // the settings
    }
    ~Bench() {
        dak::RemoveKeyer();
        dak::ResetKeyerDevices();
        dak::Registry().TickThread = nullptr;
        dak::Registry().SerialDevice = nullptr;
        close(Master);
        close(Slave);
    }
    std::string Read(int ms) {
        std::string got;
        pollfd p{Master, POLLIN, 0};
        if (poll(&p, 1, ms) > 0) {
            char buf[256];
            ssize_t n = read(Master, buf, sizeof buf);
            if (n > 0) got.assign(buf, static_cast<size_t>(n));
        }
        AnswerStatus(got.data(), got.size());
        return got;
    }
    // A quiet keyer is asked for its status now and then: it answers, as a keyer does.
    void AnswerStatus(const char* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (bytes[i] != 0x15) continue;
            uint8_t status = 0xC0;
            [[maybe_unused]] ssize_t w = write(Master, &status, 1);
        }
    }
    // Waits for a byte that test() accepts; the time it was seen.
    Clock::time_point WaitFor(bool (*test)(uint8_t)) {
        auto end = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < end) {
            pollfd p{Master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            uint8_t buf[256];
            ssize_t n = read(Master, buf, sizeof buf);
            auto now = Clock::now();
            if (n > 0) AnswerStatus(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
            for (ssize_t i = 0; i < n; ++i)
                if (test(buf[i])) return now;
        }
        return Clock::time_point{};
    }
};

bool IsText(uint8_t b) { return b >= 0x20 && b < 0x80; }
bool IsClear(uint8_t b) { return b == 0x0A; }

dak::QsoRecord Record() {
    dak::QsoRecord r;
    r.SetCall("W1AW");
    r.Mode = 1;
    return r;
}

void Measure(benchmark::State& state, bool esc) {
    Bench b;
    for (auto _ : state) {
        // The keyer sleeps between messages, as it does between QSOs.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Clock::time_point start, seen;
        if (!esc) {
            start = Clock::now();
            dak::FunctionKeyMessage(1, Record());
            seen = b.WaitFor(IsText);
            dak::EscapeStopsSending(true);
            b.WaitFor(IsClear);
        } else {
            dak::FunctionKeyMessage(1, Record());
            b.WaitFor(IsText);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            start = Clock::now();
            dak::EscapeStopsSending(true);
            seen = b.WaitFor(IsClear);
        }
        if (seen == Clock::time_point{}) {
            state.SkipWithError("nothing came on the keyer's line");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(seen - start).count());
    }
}

void BM_WinKeyerF1ToFirstByte_Target2ms(benchmark::State& state) { Measure(state, false); }
void BM_WinKeyerEscToClearBuffer_Target2ms(benchmark::State& state) { Measure(state, true); }

}  // namespace

BENCHMARK(BM_WinKeyerF1ToFirstByte_Target2ms)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WinKeyerEscToClearBuffer_Target2ms)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
