// The packet link while the logger waits for a key, with the real TNC line on a pseudo-
// terminal and the real terminal backend on another:
// - BM_LinkAt38400: the TNC sends at 38400 baud (3840 bytes a second, paced in 10 ms
//   slices) while the foreground waits as the entry fields do; target: no byte dropped
//   from the receive ring (counter "dropped" 0) and every byte captured.
// - BM_IdleHookBytes: what the idle hook itself costs per byte, for the headroom.
// - BM_WaitingCpu: the process's CPU use while WaitKey waits one second and nothing
//   arrives on the link; target: under 0.5% of one core (counter "cpu_percent"). The same
//   wait without the link shows what the link adds.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "packet/PacketLink.h"
#include "packet/SerialDriver.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "platform/SerialPort.h"
#include "platform/Services.h"
#include "platform/Terminal.h"
#include "platform/fake/FakeSerialPort.h"
#include "screen/Screen.h"

namespace {

struct PtyPair {
    int Master = -1, Slave = -1;
    PtyPair() {
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&Master, &Slave, nullptr, nullptr, &ws) != 0) Master = Slave = -1;
    }
    ~PtyPair() {
        if (Master >= 0) close(Master);
        if (Slave >= 0) close(Slave);
    }
};

// The logger as it waits: its terminal on one pty, the TNC line on another at 38400 baud.
struct WaitingLogger {
    PtyPair Term, Tnc;
    dak::TerminalDevices Devices;
    std::string Error;
    bool Ok = false;
    std::atomic<bool> Stop{false};
    std::thread Reader;  // reads what the logger draws, so its terminal never fills up

    explicit WaitingLogger(bool openLink = true) {
        setenv("TERM", "xterm-256color", 1);
        if (Term.Slave < 0 || Tnc.Slave < 0) {
            Error = "no pseudo-terminals";
            return;
        }
        Reader = std::thread([this] {
            char buf[4096];
            while (!Stop) {
                struct pollfd p = {Term.Master, POLLIN, 0};
                if (poll(&p, 1, 50) > 0 && read(Term.Master, buf, sizeof buf) <= 0) return;
            }
        });
        if (!dak::StartTerminalOn(Term.Slave, 932, Devices, Error)) return;
        dak::Platform().Keys = Devices.Keys;
        dak::Platform().Screen = Devices.Screen;
        dak::Platform().Time = &dak::SystemClock();
        dak::UseLinuxDevices();
        dak::ResetPacketLink();
        Ok = true;
        if (!openLink) return;
        dak::PacketLinkSetup setup;
        setup.BaudCode = 9;
        setup.Device = ttyname(Tnc.Slave);
        dak::PacketInit(setup);
        dak::InstallIdleHook();
        Ok = dak::PacketLink().Started;
        if (!Ok) Error = dak::PacketLink().Notice;
    }
    ~WaitingLogger() {
        dak::ResetPacketLink();
        dak::StopTerminal();
        dak::Platform() = dak::Services{};
        Stop = true;
        if (Reader.joinable()) Reader.join();
    }
};

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_LinkAt38400(benchmark::State& state) {
    WaitingLogger logger;
    if (!logger.Ok) return state.SkipWithError(logger.Error.c_str());
    constexpr size_t PerSecond = 3840, Slice = 38;  // 10 ms of the line
    uint64_t captured = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread tnc([&] {
            std::string slice(Slice, 'x');
            auto next = std::chrono::steady_clock::now();
            for (size_t sent = 0; sent < PerSecond; sent += Slice) {
                next += std::chrono::milliseconds(10);
                [[maybe_unused]] ssize_t n = write(logger.Tnc.Master, slice.data(), slice.size());
                std::this_thread::sleep_until(next);
            }
            done = true;
        });
        uint16_t start = dak::PacketLink().WriteIndex;
        uint64_t got = 0;
        size_t want = (PerSecond + Slice - 1) / Slice * Slice;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (got < want && std::chrono::steady_clock::now() < end) {
            if (!dak::RunIdleHandlers()) dak::IdleWait(100);
            uint16_t now = dak::PacketLink().WriteIndex;
            got += (now + dak::TerminalRingSize - start) % dak::TerminalRingSize;
            start = now;
        }
        tnc.join();
        captured += got;
    }
    state.counters["dropped"] = static_cast<double>(dak::SerialDriver().Ports[1].Dropped);
    state.counters["captured"] = static_cast<double>(captured);
}
BENCHMARK(BM_LinkAt38400)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleHookBytes(benchmark::State& state) {
    dak::FakeSerialPort* line = nullptr;
    dak::UseFakeSerial(&line);
    dak::ResetPacketLink();
    dak::PacketInit({});
    const std::string chunk =
        "DX de K1TTT:     14025.0  W1AW         CW 25 dB 28 WPM CQ             1234Z\r\n"
        "To ALL de W3LPL: QRV <1234Z>\r\n";
    for (auto _ : state) {
        line->Deliver(chunk);
        dak::PacketIdleHook();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
    dak::ResetPacketLink();
    dak::Registry().SerialDevice = nullptr;
}
BENCHMARK(BM_IdleHookBytes);

void BM_WaitingCpu(benchmark::State& state) {
    WaitingLogger logger(state.range(0) != 0);
    if (!logger.Ok) return state.SkipWithError(logger.Error.c_str());
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        // A key arrives after one second of nothing; WaitKey returns it.
        std::thread typist([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            [[maybe_unused]] ssize_t n = write(logger.Term.Master, "A", 1);
        });
        double c0 = CpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dak::WaitKey());
        cpu += CpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        typist.join();
    }
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
// Argument 1: with the link open and silent; 0: without it, the wait's own cost.
BENCHMARK(BM_WaitingCpu)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
