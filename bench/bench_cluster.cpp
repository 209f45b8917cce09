// A telnet cluster's burst through the whole path the logger takes it: the cluster on a
// socket on 127.0.0.1, the real cluster line on the I/O loop, the driver's ring, the
// idle hook, line capture into the spots list, with the real terminal backend on a pty and
// an operator typing all the while.
// - BM_ClusterBurst10000_Target500ms: 10,000 spot lines sent at once (an "sh/dx" answer, a
//   skimmer at its peak); the time from the first byte sent to the newest spot standing in
//   the spots list. Target: 10,000 lines in half a second, 20,000 lines a second (counter
//   "lines_per_second"); counter "lost" counts bytes that never reached the terminal ring.
// - BM_ClusterBurstWithBandMap10000_Target500ms: the same burst with the band map shown,
//   every spot taken into its table and the map kept drawn while the burst comes in.
// - BM_KeyEchoDuringBurst_Target20ms: a key typed every 5 ms during that burst, from its
//   bytes written to the terminal to the key drawn on the screen; the time is the worst
//   (p99) echo, counter "p50_us" the median.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/bandmap/BandMap.h"
#include "core/bandmap/SpotMarks.h"
#include "packet/PacketLink.h"
#include "packet/SerialDriver.h"
#include "packet/SpotTable.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "platform/SerialPort.h"
#include "platform/Services.h"
#include "platform/Terminal.h"
#include "screen/Screen.h"
#include "support/Loopback.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int BurstLines = 10000;

// Spot n of burst round: every line differs, so none is a repeat, in any burst.
std::string SpotLine(int round, int n) {
    std::string number = std::to_string(1000000 + round * BurstLines + n);
    return "DX de K1TTT:     14025.0  W" + number + "     CW 25 dB 28 WPM CQ             1234Z\r\n";
}

std::string Burst(int round) {
    std::string burst;
    for (int n = 1; n <= BurstLines; ++n) burst += SpotLine(round, n);
    return burst;
}

// The cluster: one connection accepted on 127.0.0.1, the burst sent when asked.
struct BurstCluster {
    int Listener = -1, Client = -1, Port = 0;
    BurstCluster() { Listener = dak::test::ListenOnLoopback(1, Port); }
    ~BurstCluster() {
        if (Client >= 0) close(Client);
        close(Listener);
    }
    bool Accept() {
        Client = dak::test::AcceptWithin(Listener, 10000);
        return Client >= 0;
    }
    void Send(const std::string& bytes) { dak::test::SendAll(Client, bytes); }
};

// The logger as it waits for keys: its terminal on a pty, the cluster line connected.
struct ClusterLogger {
    int TermMaster = -1, TermSlave = -1;
    dak::TerminalDevices Devices;
    BurstCluster Cluster;
    std::string Error;
    bool Ok = false;
    std::atomic<bool> Stop{false};
    std::thread Reader;  // reads what the logger draws, so its terminal never fills up

    // With the band map: spot lines go to its table, and the map stands on 14 MHz, where the
    // burst's spots are.
    dak::QsoRecord Entry;
    bool WithMap = false;

    explicit ClusterLogger(bool withMap = false) : WithMap(withMap) {
        setenv("TERM", "xterm-256color", 1);
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&TermMaster, &TermSlave, nullptr, nullptr, &ws) != 0) {
            Error = "no pseudo-terminals";
            return;
        }
        Reader = std::thread([this] {
            char buf[4096];
            while (!Stop) {
                struct pollfd p = {TermMaster, POLLIN, 0};
                if (poll(&p, 1, 50) > 0 && read(TermMaster, buf, sizeof buf) <= 0) return;
            }
        });
        if (!dak::StartTerminalOn(TermSlave, 932, Devices, Error)) return;
        dak::Platform().Keys = Devices.Keys;
        dak::Platform().Screen = Devices.Screen;
        dak::Platform().Time = &dak::SystemClock();
        dak::UseLinuxDevices();
        dak::ResetPacketLink();
        dak::PacketLinkSetup setup;
        setup.Device = "127.0.0.1:" + std::to_string(Cluster.Port);
        setup.LoginCall = "JA1ZZZ";
        if (withMap) {
            dak::ResetSpotTable();
            dak::ResetSpotMarks();
            dak::ResetBandMap();
            setup.SpotSink = [](std::string_view line) {
                dak::TakeSpotLine(line, dak::Platform().Time->MonotonicMs());
            };
            Entry.Clear();
            Entry.Band = 3;
            Entry.Mode = 1;
        }
        dak::PacketInit(setup);
        dak::InstallIdleHook();
        if (!dak::PacketLink().Started) {
            Error = dak::PacketLink().Notice;
            return;
        }
        if (!Cluster.Accept()) {
            Error = "the cluster line never connected";
            return;
        }
        if (withMap) dak::ToggleBandMap(Entry);
        Ok = true;
    }
    ~ClusterLogger() {
        dak::ResetBandMap();
        dak::ResetSpotTable();
        dak::ResetSpotMarks();
        dak::ResetPacketLink();
        dak::Registry().ClusterLine = nullptr;
        dak::StopTerminal();
        dak::Platform() = dak::Services{};
        Stop = true;
        if (Reader.joinable()) Reader.join();
        if (TermMaster >= 0) close(TermMaster);
        if (TermSlave >= 0) close(TermSlave);
    }

    const std::string& NewestSpot() {
        auto& spots = dak::PacketLink().Lines.Spots;
        return spots.Slots[static_cast<size_t>(spots.Previous())];
    }
};

// One burst with a typist at work: returns the seconds until the newest spot stood in the
// list (0 when it never did within 30 s), and adds every key's echo time to echoes.
double OneBurst(ClusterLogger& logger, int round, std::vector<double>& echoes) {
    const std::string burst = Burst(round);
    std::string last = SpotLine(round, BurstLines);
    last.resize(last.size() - 2);
    std::atomic<bool> done{false};
    std::mutex typedLock;
    std::vector<Clock::time_point> typed;
    std::thread typist([&] {
        while (!done) {
            {
                std::lock_guard<std::mutex> lock(typedLock);
                typed.push_back(Clock::now());
            }
            [[maybe_unused]] ssize_t n = write(logger.TermMaster, "A", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    auto start = Clock::now();
    std::thread cluster([&] { logger.Cluster.Send(burst); });
    double took = 0;
    size_t keys = 0;
    auto deadline = start + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        if (took == 0 && logger.NewestSpot() == last)
            took = std::chrono::duration<double>(Clock::now() - start).count();
        if (took > 0) break;
        if (dak::KeyReady()) {
            dak::ReadKeyCode();
            // The echo: the key drawn where the entry line would show it.
            dak::WriteAt(7, 23, 15, std::string(1, static_cast<char>('A' + keys % 26)));
            dak::PresentScreen();
            Clock::time_point sent;
            {
                std::lock_guard<std::mutex> lock(typedLock);
                sent = keys < typed.size() ? typed[keys] : Clock::now();
            }
            echoes.push_back(std::chrono::duration<double>(Clock::now() - sent).count());
            ++keys;
            continue;
        }
        bool worked = dak::RunIdleHandlers();
        if (logger.WithMap) worked = dak::BandMapPass(logger.Entry) || worked;
        dak::PresentScreen();
        if (!worked) dak::IdleWait(5);
    }
    done = true;
    typist.join();
    cluster.join();
    // The keys still waiting are read, so the next burst starts with none.
    while (dak::WaitKeyFor(20)) {
    }
    return took;
}

void TakeBursts(benchmark::State& state, bool withMap) {
    ClusterLogger logger(withMap);
    if (!logger.Ok) return state.SkipWithError(logger.Error.c_str());
    const size_t burstBytes = Burst(0).size();
    std::vector<double> echoes;
    double total = 0;
    uint64_t lost = 0;
    int round = 0;
    for (auto _ : state) {
        uint64_t before = dak::PacketLink().ReceivedBytes;
        double took = OneBurst(logger, round++, echoes);
        if (took == 0) return state.SkipWithError("the burst never arrived whole");
        // The rest of the burst's bytes (the last line's end) are taken in as well.
        auto end = Clock::now() + std::chrono::seconds(1);
        while (dak::PacketLink().ReceivedBytes - before < burstBytes && Clock::now() < end) {
            if (!dak::RunIdleHandlers()) dak::IdleWait(10);
        }
        uint64_t got = dak::PacketLink().ReceivedBytes - before;
        lost += got < burstBytes ? burstBytes - got : 0;
        state.SetIterationTime(took);
        total += took;
    }
    state.counters["lines_per_second"] =
        total > 0
            ? static_cast<double>(BurstLines) * static_cast<double>(state.iterations()) / total
            : 0;
    state.counters["lost"] = static_cast<double>(lost + dak::SerialDriver().Ports[1].Dropped);
    if (withMap) state.counters["spots"] = static_cast<double>(dak::SpotTable().Spots.size());
}

void BM_ClusterBurst10000_Target500ms(benchmark::State& state) { TakeBursts(state, false); }
BENCHMARK(BM_ClusterBurst10000_Target500ms)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ClusterBurstWithBandMap10000_Target500ms(benchmark::State& state) {
    TakeBursts(state, true);
}
BENCHMARK(BM_ClusterBurstWithBandMap10000_Target500ms)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_KeyEchoDuringBurst_Target20ms(benchmark::State& state) {
    ClusterLogger logger;
    if (!logger.Ok) return state.SkipWithError(logger.Error.c_str());
    std::vector<double> all;
    int round = 0;
    for (auto _ : state) {
        std::vector<double> echoes;
        if (OneBurst(logger, round++, echoes) == 0)
            return state.SkipWithError("the burst never arrived whole");
        std::sort(echoes.begin(), echoes.end());
        double p99 = echoes.empty() ? 0 : echoes[echoes.size() * 99 / 100];
        state.SetIterationTime(p99);
        all.insert(all.end(), echoes.begin(), echoes.end());
    }
    std::sort(all.begin(), all.end());
    state.counters["p50_us"] = all.empty() ? 0 : all[all.size() / 2] * 1e6;
    state.counters["keys"] = static_cast<double>(all.size());
}
BENCHMARK(BM_KeyEchoDuringBurst_Target20ms)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
