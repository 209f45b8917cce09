// QUENTAR as the operator runs it, the whole process, on logs of 100,000 and 1,000,000 QSOs
// with memos: the text log, the Cabrillo and ADIF files together, and the XML form of ADIF.
// Each is measured against its floor, a process that reads the same inputs and writes the
// same number of bytes to each output through the same steps (a temporary file beside it,
// written a megabyte at a time, synced, renamed), and nothing else; the two run in turn, so a
// machine that drifts in speed moves both. Targets: each of the three under 60 ms at
// 100,000 QSOs and within 2 times its floor at both sizes; the memory the process needs
// grows by no more per QSO than the 27 bytes of the record itself.
//
// The files lie in a file system in memory where the machine has one (/dev/shm), so the
// figures are the program's and not the disk's: there a sync costs nothing, and on a disk
// it costs floor and conversion alike (the same bytes are synced). One run on the disk is
// measured beside them, without a target, to show what the sync adds there.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/QsoRecord.h"
#include "platform/Files.h"
#include "quentar/OutputFile.h"
#include "support/TestPlatform.h"

extern char** environ;

namespace {

using namespace dak;
namespace fs = std::filesystem;

// A scratch directory, made the current one while it lives: in memory, or on the disk.
class BenchDir {
  public:
    explicit BenchDir(bool inMemory) {
        std::error_code ec;
        fs::path parent =
            inMemory && fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                ? fs::path("/dev/shm")
                : fs::temp_directory_path();
        std::string name = (parent / "dak-bench-XXXXXX").string();
        path_ = mkdtemp(name.data()) ? name : parent.string();
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::current_path(previous_, ec);
        if (path_ != previous_) fs::remove_all(path_, ec);
    }

  private:
    fs::path path_, previous_;
};

constexpr int Memos = 30000;

void WriteBenchLog(int records) {
    std::string bin;
    bin.reserve(static_cast<size_t>(records) * QsoRecord::Size);
    for (int i = 0; i < records; ++i) {
        QsoRecord r;
        r.Month = 2;
        r.Day = static_cast<uint8_t>(17 + i / (records / 2 + 1));
        r.TimeHhmm = static_cast<int16_t>(i / 60 % 24 * 100 + i % 60);
        r.SetCall("W" + std::to_string(i % 10) + "A" + std::to_string(i % 1000000));
        r.SetExchange(i % 7 ? "MA" : "ON");
        r.RcvdS = 8;
        r.Band = static_cast<uint8_t>(i % 6);
        r.Mode = 1;
        r.Power = 10;
        r.Points = 3;
        r.NewMult = i % 97 == 0;
        r.Cq = i % 2;
        r.MemoNo = static_cast<int16_t>(i % 3 == 0 ? 1 + i / 3 % Memos : 0);
        auto b = r.Encode();
        bin.append(b.begin(), b.end());
    }
    test::WriteFile("BENCH.BIN", bin);
    std::string mem;
    for (int k = 0; k < Memos; ++k) {
        auto m = EncodeMemo("memo number " + std::to_string(k + 1) + ", asked for a repeat");
        mem.append(m.begin(), m.end());
    }
    test::WriteFile("BENCH.MEM", mem);
}

struct Run {
    double Seconds = 0;
    long MaxRssKb = 0;  // -1: the program failed
};

// The program run to its end with no console: its wall time, and its peak memory as the
// kernel counts it (which takes in the memory of the process that started it, before the
// program replaced it: see PeakMemory).
Run Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.MaxRssKb = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The floor's process: reads each input whole, then writes each output's size in bytes
// as quentar writes its files. Arguments: the inputs, "--", then output and size pairs.
int Floor(int argc, char** argv) {
    int i = 2;
    std::string buffer;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        File f;
        if (f.OpenRead(argv[i]) != OpenResult::Ok) return 1;
        buffer.resize(static_cast<size_t>(f.Size()));
        f.Read(buffer.data(), buffer.size());
        f.Close();
    }
    for (++i; i + 1 < argc; i += 2) {
        OutputFile out(argv[i]);
        size_t size = std::stoull(argv[i + 1]);
        constexpr size_t Piece = 1 << 20;
        for (size_t done = 0; done < size; done += Piece) {
            out.Text.assign(std::min(Piece, size - done), 'x');
            out.Spill();
        }
        out.Commit();
    }
    return 0;
}

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

// The peak memory of a program, started from a process of this program's own that is new
// and small, so the figure is the program's and not the benchmark's with its logs in
// memory. Arguments: the file to write the figure (kB) to, then the program and its own.
int PeakMemory(int argc, char** argv) {
    std::vector<std::string> command(argv + 3, argv + argc);
    Run run = Spawn(command);
    test::WriteFile(argv[2], std::to_string(run.MaxRssKb));
    return run.MaxRssKb < 0 ? 1 : 0;
}

struct Format {
    std::vector<std::string> Options;
    std::vector<std::string> Outputs;
};

const Format Text{{}, {"BENCH.TXT"}};
const Format CabrilloAndAdif{{"--cabrillo", "--adif"}, {"BENCH.log", "BENCH.adi"}};
const Format Adx{{"--adx"}, {"BENCH.adx"}};

std::vector<std::string> QuentarArgs(const Format& f) {
    std::vector<std::string> args = {QUENTAR_BINARY};
    args.insert(args.end(), f.Options.begin(), f.Options.end());
    args.insert(args.end(), {"--year=2024", "--call=DL1TST", "BENCH"});
    return args;
}

void RemoveOutputs(const Format& f) {
    for (const auto& o : f.Outputs) fs::remove(o);
}

// Conversion and floor in turn; the time is the conversion's, x_floor the ratio of the two.
void Convert(benchmark::State& state, const Format& format, int records, bool inMemory = true) {
    BenchDir dir(inMemory);
    WriteBenchLog(records);
    RemoveOutputs(format);
    if (Spawn(QuentarArgs(format)).MaxRssKb < 0) {
        state.SkipWithError("conversion failed");
        return;
    }
    std::vector<std::string> floor = {SelfPath(), "--floor", "BENCH.BIN", "BENCH.MEM", "--"};
    for (const auto& o : format.Outputs)
        floor.insert(floor.end(), {o, std::to_string(FileSize(o))});
    double converting = 0, floored = 0;
    for (auto _ : state) {
        RemoveOutputs(format);
        Run f = Spawn(floor);
        RemoveOutputs(format);
        Run c = Spawn(QuentarArgs(format));
        if (c.MaxRssKb < 0 || f.MaxRssKb < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(c.Seconds);
        converting += c.Seconds;
        floored += f.Seconds;
    }
    state.counters["floor_ms"] = floored * 1000 / static_cast<double>(state.iterations());
    state.counters["x_floor"] = converting / floored;
    state.SetItemsProcessed(state.iterations() * records);
}

// The peak memory of a run over all the formats at 100,000 and at 1,000,000 QSOs: what the
// 900,000 QSOs between cost, each.
void MemoryPerQso(benchmark::State& state) {
    Format all{{"--text", "--cabrillo", "--adif", "--adx"},
               {"BENCH.TXT", "BENCH.log", "BENCH.adi", "BENCH.adx"}};
    BenchDir dir(true);
    double perQso = 0;
    for (auto _ : state) {
        long peakKb[2] = {0, 0};
        double seconds = 0;
        for (int k = 0; k < 2; ++k) {
            WriteBenchLog(k == 0 ? 100000 : 1000000);
            RemoveOutputs(all);
            std::vector<std::string> command = {SelfPath(), "--peak-memory", "PEAK"};
            auto args = QuentarArgs(all);
            command.insert(command.end(), args.begin(), args.end());
            Run run = Spawn(command);
            peakKb[k] = run.MaxRssKb < 0 ? -1 : std::stol(test::ReadFile("PEAK"));
            seconds = run.Seconds;
        }
        if (peakKb[0] < 0 || peakKb[1] < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        perQso = static_cast<double>(peakKb[1] - peakKb[0]) * 1024 / 900000;
        state.SetIterationTime(seconds);
        state.counters["peak_MB_100k"] = static_cast<double>(peakKb[0]) / 1024;
        state.counters["peak_MB_1M"] = static_cast<double>(peakKb[1]) / 1024;
    }
    state.counters["bytes_per_qso"] = perQso;
}

void BM_QuentarText100k_Target60ms(benchmark::State& s) { Convert(s, Text, 100000); }
void BM_QuentarText100k_Target2xFloor(benchmark::State& s) { Convert(s, Text, 100000); }
void BM_QuentarCabrilloAndAdif100k_Target60ms(benchmark::State& s) {
    Convert(s, CabrilloAndAdif, 100000);
}
void BM_QuentarCabrilloAndAdif100k_Target2xFloor(benchmark::State& s) {
    Convert(s, CabrilloAndAdif, 100000);
}
void BM_QuentarAdx100k_Target60ms(benchmark::State& s) { Convert(s, Adx, 100000); }
void BM_QuentarAdx100k_Target2xFloor(benchmark::State& s) { Convert(s, Adx, 100000); }
void BM_QuentarText1M_Target2xFloor(benchmark::State& s) { Convert(s, Text, 1000000); }
void BM_QuentarCabrilloAndAdif1M_Target2xFloor(benchmark::State& s) {
    Convert(s, CabrilloAndAdif, 1000000);
}
void BM_QuentarAdx1M_Target2xFloor(benchmark::State& s) { Convert(s, Adx, 1000000); }
void BM_QuentarMemory1M_Target27BperQso(benchmark::State& s) { MemoryPerQso(s); }
void BM_QuentarCabrilloAndAdif100kOnDisk(benchmark::State& s) {
    Convert(s, CabrilloAndAdif, 100000, false);
}

BENCHMARK(BM_QuentarText100k_Target60ms)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuentarText100k_Target2xFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuentarCabrilloAndAdif100k_Target60ms)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuentarCabrilloAndAdif100k_Target2xFloor)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuentarAdx100k_Target60ms)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuentarAdx100k_Target2xFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
// A run at a million QSOs takes most of a second: a few of them, so a floor that happened to
// be quick or slow once does not make the ratio.
BENCHMARK(BM_QuentarText1M_Target2xFloor)
    ->UseManualTime()
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuentarCabrilloAndAdif1M_Target2xFloor)
    ->UseManualTime()
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuentarAdx1M_Target2xFloor)
    ->UseManualTime()
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuentarMemory1M_Target27BperQso)->UseManualTime()->Iterations(1);
BENCHMARK(BM_QuentarCabrilloAndAdif100kOnDisk)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--floor") return Floor(argc, argv);
    if (argc > 3 && std::string(argv[1]) == "--peak-memory") return PeakMemory(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
