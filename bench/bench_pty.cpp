// The real dak on a pseudo-terminal of 80x25, as an operator meets it: each key is timed
// from its write to the last byte of the frame it draws, read back through a screen model,
// and `cat` on a pty of its own is timed the same way in the same run, key for key, as the
// floor every terminal program stands on.
// - BM_PtyKeystrokeAboveCat_Target200usP50: a callsign typed key by key into the entry
//   line of a 10,000-QSO log with the SuperCheck2 window open (every key redraws it);
//   counter p50_us is dak's median less cat's, p95_us the same at the 95th percentile,
//   dak_p50_us and cat_p50_us the two medians.
// - BM_PtyClusterBurstShown_Target150ms: 10,000 spot lines from a telnet cluster on
//   127.0.0.1 with the terminal window open and its local echo on, from the burst's last
//   byte sent to its newest spot standing on the screen; counter from_first_byte_ms from
//   the first, drawn_kb what dak wrote to its terminal meanwhile. A key is typed every 5 ms
//   all the while.
// - BM_PtyKeyEchoDuringBurst_Target20msP99: those keys, each from its write to its echo
//   drawn in the terminal window (p50_us and p99_us); counter unseen counts the keys whose
//   echo never showed.
// DAK=path runs another build of dak in place of this one's (one build against another).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "formats/QsoRecord.h"
#include "support/Loopback.h"
#include "support/Records.h"
#include "support/ScreenModel.h"
#include "support/TestPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int QuietMs = 5;  // no byte for this long after the frame: the frame is whole

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Percentile(std::vector<double> v, int p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * static_cast<size_t>(p) / 100)];
}

// A program on a pty of its own, and what it has drawn so far.
struct PtyProgram {
    pid_t Pid = -1;
    int Master = -1;
    dak::test::ScreenModel Screen;
    Clock::time_point LastByte{};
    uint64_t Received = 0;  // bytes drawn since the start

    // argv[0] is run from PATH; raw: the pty passes every byte as it comes (for cat: the
    // line discipline would otherwise echo and hold the key itself).
    bool Start(const std::vector<std::string>& argv, const std::string& folder, bool raw) {
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        Pid = forkpty(&Master, nullptr, nullptr, &ws);
        if (Pid < 0) return false;
        if (Pid == 0) {
            if (raw) {
                struct termios t {};
                tcgetattr(0, &t);
                cfmakeraw(&t);
                tcsetattr(0, TCSANOW, &t);
            }
            if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
        return true;
    }
    ~PtyProgram() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
        if (Master >= 0) close(Master);
    }

    void Type(const std::string& bytes) {
        [[maybe_unused]] ssize_t n = write(Master, bytes.data(), bytes.size());
    }
    // Takes what has arrived, waiting up to ms for the first byte; true when any came.
    bool Pump(int ms) {
        struct pollfd p = {Master, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        bool any = false;
        char buf[65536];
        // A few reads at most, so a caller with keys to type gets its turn in a flood.
        for (int reads = 0; reads < 8; ++reads) {
            ssize_t n = read(Master, buf, sizeof buf);
            if (n <= 0) break;
            LastByte = Clock::now();
            Received += static_cast<uint64_t>(n);
            Screen.Feed(std::string_view(buf, static_cast<size_t>(n)));
            any = true;
        }
        return any;
    }
    // Reads until shown() holds and then no byte comes for QuietMs; false at the deadline.
    bool Settle(const std::function<bool()>& shown, int deadlineMs = 5000) {
        auto end = Clock::now() + std::chrono::milliseconds(deadlineMs);
        while (!shown()) {
            if (Clock::now() > end) return false;
            Pump(10);
        }
        while (Pump(QuietMs)) {
            if (Clock::now() > end) return false;
        }
        return true;
    }
};

// A contest folder: the shipped files, a dak.cfg with extra lines, and a log of `qsos`
// QSOs with distinct calls over the six bands.
std::string MakeFolder(const dak::test::TempDir& dir, int qsos, const std::string& extraCfg) {
    std::string folder = dir.Path() + "/contest";
    mkdir(folder.c_str(), 0755);
    for (const char* name : {"tamr.dat", "dak.cod", "DAK.SUB"}) {
        std::ifstream in(std::string(DAK_SHIPPED_DATA) + "/" + name, std::ios::binary);
        std::ofstream(folder + "/" + name, std::ios::binary) << in.rdbuf();
    }
    std::ifstream cfg(std::string(DAK_SHIPPED_DATA) + "/dak.cfg", std::ios::binary);
    std::ofstream out(folder + "/dak.cfg", std::ios::binary);
    out << cfg.rdbuf() << "\n" << extraCfg;
    out.close();
    static const char* const states[] = {"MA", "NY", "PA", "OH", "CA", "TX", "ON", "BC"};
    std::string log;
    for (int n = 0; n < qsos; ++n) {
        std::string call = n % 3 == 0 ? "K" : n % 3 == 1 ? "W" : "N";
        call += static_cast<char>('0' + n % 10);
        for (int k = n / 10, i = 0; i < 3; ++i, k /= 26) call += static_cast<char>('A' + k % 26);
        auto q = dak::test::MakeQso(call, states[n % 8], n % 6, 1200 + n % 60);
        auto bytes = q.Encode();
        log.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::ofstream(folder + "/BENCH.bin", std::ios::binary) << log;
    return folder;
}

// dak from its start to the entry line: the Caps Lock reminder and the title answered.
bool StartDak(PtyProgram& dak, const std::string& folder) {
    const char* binary = std::getenv("DAK");
    if (!dak.Start({binary && *binary ? binary : DAK_BINARY, "/cw", "BENCH"}, folder, false))
        return false;
    auto& s = dak.Screen;
    bool capsAnswered = false;
    auto lastTitleKey = Clock::now() - std::chrono::seconds(1);
    auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
        dak.Pump(20);
        if (s.Shows("August 20, 1999")) {
            if (Clock::now() - lastTitleKey > std::chrono::milliseconds(500)) {
                dak.Type(" ");
                lastTitleKey = Clock::now();
            }
        } else if (s.Shows("CAPS") && !capsAnswered) {
            dak.Type(" ");
            capsAnswered = true;
        } else if (s.Shows("DATA Window") && s.CursorRow() == 23) {
            return dak.Settle([] { return true; });
        }
    }
    return false;
}

void BM_PtyKeystrokeAboveCat_Target200usP50(benchmark::State& state) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    dak::test::TempDir dir;
    std::string folder = MakeFolder(dir, 10000, "");
    PtyProgram dak, cat;
    if (!StartDak(dak, folder)) return state.SkipWithError("dak did not reach its entry line");
    if (!cat.Start({"cat"}, "", true)) return state.SkipWithError("cat did not start");
    dak.Type(
        "\x1b"
        "e");  // Alt+E: the SuperCheck2 window follows every key
    if (!dak.Settle([&] { return dak.Screen.Shows("SuperCheck2"); }))
        return state.SkipWithError("the SuperCheck2 window did not open");

    static const char* const calls[] = {"K1AR", "W3LPL", "N6RO", "VE3EJ", "K5ZD", "W9RE",
                                        "K3LR", "N2IC",  "W1AW", "KB1H",  "AA3B", "VE7SV"};
    std::vector<double> dakUs, catUs;
    size_t call = 0, at = 0, catTyped = 0;
    for (auto _ : state) {
        std::string typed = std::string(calls[call]).substr(0, at + 1);
        char key = calls[call][at];
        auto sent = Clock::now();
        dak.Type(std::string(1, key));
        bool ok = dak.Settle([&] {
            const auto& s = dak.Screen;
            int end = s.CursorColumn() - 1;
            return s.CursorRow() == 23 &&
                   s.Cells(23, end - static_cast<int>(typed.size()) + 1, end) == typed;
        });
        if (!ok) return state.SkipWithError(("the key never showed: " + typed).c_str());
        double took = Micros(dak.LastByte - sent);

        // cat in the same turn, a letter that wraps round its screen.
        ++catTyped;
        sent = Clock::now();
        cat.Type(std::string(1, key));
        int row = std::min(static_cast<int>((catTyped - 1) / 80) + 1, 25);
        int column = static_cast<int>((catTyped - 1) % 80) + 1;
        if (!cat.Settle(
                [&] { return cat.Screen.Cells(row, column, column) == std::string(1, key); }))
            return state.SkipWithError("cat never echoed");
        double floor = Micros(cat.LastByte - sent);
        state.SetIterationTime(std::max(took - floor, 0.0) * 1e-6);
        dakUs.push_back(took);
        catUs.push_back(floor);

        if (calls[call][++at] == '\0') {  // the call is whole: Ctrl+W empties the field
            dak.Type("\x17");
            dak.Settle([&] { return dak.Screen.CursorColumn() == 7; });
            at = 0;
            call = (call + 1) % (sizeof calls / sizeof calls[0]);
        }
    }
    state.counters["p50_us"] = Percentile(dakUs, 50) - Percentile(catUs, 50);
    state.counters["p95_us"] = Percentile(dakUs, 95) - Percentile(catUs, 95);
    state.counters["dak_p50_us"] = Percentile(dakUs, 50);
    state.counters["cat_p50_us"] = Percentile(catUs, 50);
}
BENCHMARK(BM_PtyKeystrokeAboveCat_Target200usP50)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The cluster: one connection accepted on 127.0.0.1; what dak sends it is read and dropped.
struct BurstCluster {
    int Listener = -1, Client = -1, Port = 0;
    BurstCluster() { Listener = dak::test::ListenOnLoopback(1, Port); }
    ~BurstCluster() {
        if (Client >= 0) close(Client);
        if (Listener >= 0) close(Listener);
    }
    void Drain() {
        char buf[4096];
        while (recv(Client, buf, sizeof buf, MSG_DONTWAIT) > 0) {
        }
    }
};

constexpr int BurstLines = 10000;

// Spot n of burst round: a DX call of its own in every spot of every burst, and spotters,
// frequencies, reports and times that change from line to line as a skimmer's do, so no
// two frames are alike but for a few digits.
std::string SpotCall(int round, int n) {
    static const char* const prefixes[] = {"K", "W", "N", "VE", "AA", "KB", "WA"};
    int id = round * BurstLines + n;
    std::string call = prefixes[id % 7];
    call += static_cast<char>('0' + id / 7 % 10);
    for (int k = id, i = 0; i < 4; ++i, k /= 26) call += static_cast<char>('A' + k % 26);
    return call;
}

std::string SpotLine(int round, int n) {
    static const char* const spotters[] = {"K1TTT-#", "W3LPL-#",  "VE3EJ-2-#", "N6TV-#",
                                           "DK8NE-#", "JA1ZZZ-#", "OH6BG-#",   "KM3T-#"};
    static const char* const modes[] = {"CW", "RTTY", "FT8"};
    int id = round * BurstLines + n;
    static const int bands[] = {1800, 3500, 7000, 14000, 21000, 28000};
    double khz = bands[id % 6] + (id * 37 % 900) / 10.0 + 20;
    char line[128];
    std::snprintf(line, sizeof line,
                  "DX de %-10s%8.1f  %-13s%-4s %2d dB %2d WPM CQ         %04dZ\r\n",
                  (std::string(spotters[id % 8]) + ":").c_str(), khz, SpotCall(round, n).c_str(),
                  modes[id % 3], 3 + id % 40, 18 + id % 22, id / 3 % 1440 / 60 * 100 + id / 3 % 60);
    return line;
}

std::string Burst(int round) {
    std::string burst;
    for (int n = 1; n <= BurstLines; ++n) burst += SpotLine(round, n);
    return burst;
}

struct BurstRun {
    double ShownAfterLastMs = 0, ShownAfterFirstMs = 0;
    uint64_t DrawnBytes = 0;
    int Typed = 0;
    std::vector<double> EchoUs;
};

// The terminal window open with its local echo on, on a dak connected to the cluster.
struct TerminalOpen {
    dak::test::TempDir Dir;
    BurstCluster Cluster;
    PtyProgram Dak;
    std::string Error;
    // The keys typed, each a lower-case letter the cluster never sends, and when.
    char Pending = 0;
    Clock::time_point PendingSince{};
    std::vector<double>* Echoes = nullptr;

    TerminalOpen() {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        if (Cluster.Listener < 0) {
            Error = "no listener on 127.0.0.1";
            return;
        }
        std::string folder =
            MakeFolder(Dir, 0, "TNC 127.0.0.1:" + std::to_string(Cluster.Port) + "\n");
        if (!StartDak(Dak, folder)) {
            Error = "dak did not reach its entry line";
            return;
        }
        Cluster.Client = dak::test::AcceptWithin(Cluster.Listener, 10000);
        if (Cluster.Client < 0) {
            Error = "dak never connected to the cluster";
            return;
        }
        Dak.Type(
            "\x1b"
            "t");  // Alt+T: the terminal
        if (!Dak.Settle([&] { return Dak.Screen.Shows("Terminal"); })) {
            Error = "the terminal did not open";
            return;
        }
        Dak.Type(
            "\x1b"
            "e");  // Alt+E: what is typed shows in the window too
        Dak.Settle([] { return true; });
        Dak.Screen.OnGlyph = [this](char32_t c) {
            if (Pending != 0 && c == static_cast<char32_t>(Pending)) {
                if (Echoes) Echoes->push_back(Micros(Clock::now() - PendingSince));
                Pending = 0;
            }
        };
    }

    // The newest spot is on the screen (with any echoed letter taken out of its row).
    bool Shows(const std::string& call) {
        for (int row = 1; row <= 25; ++row) {
            std::string text = Dak.Screen.Row(row);
            text.erase(std::remove_if(text.begin(), text.end(),
                                      [](char c) { return c >= 'a' && c <= 'z'; }),
                       text.end());
            if (text.find(call) != std::string::npos) return true;
        }
        return false;
    }

    bool Run(int round, BurstRun& out) {
        const std::string burst = Burst(round), newest = SpotCall(round, BurstLines);
        Echoes = &out.EchoUs;
        Clock::time_point first{}, last{};
        std::thread sender([&] {
            first = Clock::now();
            dak::test::SendAll(Cluster.Client, burst);
            last = Clock::now();
        });
        int typed = 0;
        uint64_t before = Dak.Received;
        auto nextKey = Clock::now();
        auto end = Clock::now() + std::chrono::seconds(30);
        bool shown = false;
        while (!shown && Clock::now() < end) {
            auto now = Clock::now();
            // One key at a time: the next goes 5 ms after the last, once it has echoed
            // (or 200 ms on, when its echo was lost).
            if (now >= nextKey &&
                (Pending == 0 || now - PendingSince > std::chrono::milliseconds(200))) {
                Pending = static_cast<char>('a' + typed++ % 26);
                PendingSince = now;
                Dak.Type(std::string(1, Pending));
                nextKey = now + std::chrono::milliseconds(5);
            }
            Dak.Pump(1);
            shown = Shows(newest);
        }
        auto shownAt = Dak.LastByte;
        out.DrawnBytes = Dak.Received - before;
        out.Typed = typed;
        sender.join();
        Pending = 0;
        Echoes = nullptr;
        Cluster.Drain();
        Dak.Settle([] { return true; });
        if (!shown) return false;
        out.ShownAfterLastMs = std::chrono::duration<double, std::milli>(shownAt - last).count();
        out.ShownAfterFirstMs = std::chrono::duration<double, std::milli>(shownAt - first).count();
        return true;
    }
};

void BM_PtyClusterBurstShown_Target150ms(benchmark::State& state) {
    TerminalOpen t;
    if (!t.Error.empty()) return state.SkipWithError(t.Error.c_str());
    int round = 0;
    double fromFirst = 0, drawn = 0;
    for (auto _ : state) {
        BurstRun run;
        if (!t.Run(round++, run)) return state.SkipWithError("the newest spot never showed");
        state.SetIterationTime(std::max(run.ShownAfterLastMs, 0.0) * 1e-3);
        fromFirst += run.ShownAfterFirstMs;
        drawn += static_cast<double>(run.DrawnBytes);
    }
    state.counters["from_first_byte_ms"] = fromFirst / std::max(round, 1);
    state.counters["drawn_kb"] = drawn / 1024 / std::max(round, 1);
}
BENCHMARK(BM_PtyClusterBurstShown_Target150ms)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PtyKeyEchoDuringBurst_Target20msP99(benchmark::State& state) {
    TerminalOpen t;
    if (!t.Error.empty()) return state.SkipWithError(t.Error.c_str());
    std::vector<double> all;
    int round = 0, typed = 0;
    for (auto _ : state) {
        BurstRun run;
        if (!t.Run(round++, run)) return state.SkipWithError("the newest spot never showed");
        state.SetIterationTime(Percentile(run.EchoUs, 99) * 1e-6);
        all.insert(all.end(), run.EchoUs.begin(), run.EchoUs.end());
        typed += run.Typed;
    }
    state.counters["p50_us"] = Percentile(all, 50);
    state.counters["p99_us"] = Percentile(all, 99);
    state.counters["keys"] = typed;
    // Keys whose echo never showed (the next key went after 200 ms without it).
    state.counters["unseen"] = typed - static_cast<double>(all.size());
}
BENCHMARK(BM_PtyKeyEchoDuringBurst_Target20msP99)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
