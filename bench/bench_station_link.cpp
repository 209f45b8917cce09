// A QSO logged at one position to its record in the other position's log, over the
// loopback (target under 50 ms). This program is position B: it logs and hands the QSO
// over as the entry line does; position A is the real dak, run under script(1) for its
// terminal, and the time ends when A's log file holds the record.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "core/log/LogCommit.h"
#include "core/log/LogFiles.h"
#include "core/station/StationLink.h"
#include "formats/Settings.h"
#include "platform/Devices.h"
#include "platform/StationLine.h"
#include "support/Records.h"
#include "support/TestPlatform.h"

namespace {

using namespace dak;
using Clock = std::chrono::steady_clock;

off_t SizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Position A: dak in folder A on the same LINK, its title popup answered.
struct PositionA {
    pid_t Pid = -1;
    int Keys = -1;
    PositionA(const std::string& folder, int port) {
        mkdir(folder.c_str(), 0755);
        std::ofstream(folder + "/dak.cfg")
            << "MYCALL JA1AAA\nLINK :" << port << "\nLINKKEY bench key\n";
        std::ifstream table(std::string(DAK_SHIPPED_DATA) + "/tamr.dat", std::ios::binary);
        std::ofstream(folder + "/tamr.dat", std::ios::binary) << table.rdbuf();
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        Pid = fork();
        if (Pid == 0) {
            dup2(pipeFds[0], 0);
            close(pipeFds[1]);
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            if (chdir(folder.c_str()) != 0) _exit(127);
            setenv("TERM", "xterm", 1);
            std::string command =
                std::string("stty cols 80 rows 25; exec '") + DAK_BINARY + "' /cw A";
            execlp("script", "script", "-qfec", command.c_str(), "/dev/null", nullptr);
            _exit(127);
        }
        close(pipeFds[0]);
        Keys = pipeFds[1];
        // The title popup waits for a key; the link starts after it and opens A.lnk.
        auto until = Clock::now() + std::chrono::seconds(30);
        while (SizeOf(folder + "/A.lnk") == 0 && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            [[maybe_unused]] ssize_t n = write(Keys, " ", 1);
        }
    }
    ~PositionA() {
        if (Pid > 0) {
            kill(-Pid, SIGTERM);
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
        if (Keys >= 0) close(Keys);
    }
};

std::string CallOf(int n) {
    std::string call = "K1";
    for (int i = 0; i < 3; ++i, n /= 26) call += static_cast<char>('A' + n % 26);
    return call;
}

void BM_QsoToOtherPositionsLog_Target50ms(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    int port = 20000 + getpid() % 30000;
    PositionA a(dir.Path() + "/A", port);
    ResetLogFiles();
    ResetStationLink();
    LogFiles().LogName = "B";
    BindLogFile();
    OpenLog();
    UseLinuxDevices();
    Settings().LinkAddress = "127.0.0.1:" + std::to_string(port);
    Settings().LinkKey = "bench key";
    StartStationLink();
    auto until = Clock::now() + std::chrono::seconds(20);
    while (StationLink().Connections.empty() && Clock::now() < until) {
        // The line's events wait for the entry fields' pass, as between keys.
        StationLinkIdle();
        while (StationLinkPass()) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (StationLink().Connections.empty()) {
        state.SkipWithError("position A never came up");
        return;
    }
    const std::string log = dir.Path() + "/A/A.bin";
    int n = 0;
    for (auto _ : state) {
        QsoRecord q = test::MakeQso(CallOf(n++), "MA", 3, 1200);
        off_t want = SizeOf(log) + static_cast<off_t>(QsoRecord::Size);
        CommitAppend(q, 0, ChangeSource::EntryLine);
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (SizeOf(log) < want && Clock::now() < deadline) {
            StationLinkIdle();
            while (StationLinkPass()) {
            }
        }
        if (SizeOf(log) < want) {
            state.SkipWithError("the QSO never reached A's log");
            break;
        }
    }
    state.counters["qsos"] = n;
    ResetStationLink();
    ResetLogFiles();
}
BENCHMARK(BM_QsoToOtherPositionsLog_Target50ms)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
