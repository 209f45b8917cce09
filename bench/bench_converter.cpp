// Converting a 100,000-record log with memos, against reading the same bytes: the text
// log alone (under 200 ms), the Cabrillo and ADIF files together (under 500 ms), and the
// XML form of ADIF alone (under 500 ms). The two plain reads are the floor the conversions
// are measured against, without a target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "formats/QsoRecord.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "quentar/Quentar.h"
#include "support/TestPlatform.h"

namespace {

using namespace dak;

constexpr int Records = 100000;
constexpr int Memos = 30000;

// Says nothing and answers every question with "y".
class QuietConsole : public Console {
  public:
    void Write(std::string_view) override {}
    void WriteError(std::string_view) override {}
    void Flush() override {}
    int ReadKey() override { return 'y'; }
    bool IsTerminal() override { return false; }
    bool LocaleIsUtf8() override { return true; }
};

void WriteBenchLog() {
    std::string bin;
    bin.reserve(size_t{Records} * QsoRecord::Size);
    for (int i = 0; i < Records; ++i) {
        QsoRecord r;
        r.Month = 2;
        r.Day = static_cast<uint8_t>(17 + i / 50000);
        r.TimeHhmm = static_cast<int16_t>(i / 60 % 24 * 100 + i % 60);
        r.SetCall("W" + std::to_string(i % 10) + "A" + std::to_string(i));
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

void Convert(benchmark::State& state, std::vector<std::string> args) {
    test::TempDir dir;
    WriteBenchLog();
    QuietConsole console;
    for (auto _ : state) {
        if (RunQuentar(args, console) != 0) state.SkipWithError("conversion failed");
    }
    state.SetItemsProcessed(state.iterations() * Records);
}

void BM_ConvertTextLog100k_Target200ms(benchmark::State& state) { Convert(state, {"BENCH"}); }
BENCHMARK(BM_ConvertTextLog100k_Target200ms)->Unit(benchmark::kMillisecond);

void BM_ConvertCabrilloAndAdif100k_Target500ms(benchmark::State& state) {
    Convert(state, {"--cabrillo", "--adif", "--year=2024", "--call=DL1TST", "BENCH"});
}
BENCHMARK(BM_ConvertCabrilloAndAdif100k_Target500ms)->Unit(benchmark::kMillisecond);

void BM_ConvertAdx100k_Target500ms(benchmark::State& state) {
    Convert(state, {"--adx", "--year=2024", "--call=DL1TST", "BENCH"});
}
BENCHMARK(BM_ConvertAdx100k_Target500ms)->Unit(benchmark::kMillisecond);

// The floor: reading the log and the memo file, and nothing else.
void BM_ReadTheSameBytes(benchmark::State& state) {
    test::TempDir dir;
    WriteBenchLog();
    std::string buffer(size_t{Records} * QsoRecord::Size + 1, '\0');
    for (auto _ : state) {
        size_t total = 0;
        for (const char* name : {"BENCH.BIN", "BENCH.MEM"}) {
            File f;
            f.OpenRead(name);
            size_t size = static_cast<size_t>(f.Size());
            if (buffer.size() < size) buffer.resize(size);
            total += f.Read(buffer.data(), size);
            f.Close();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadTheSameBytes)->Unit(benchmark::kMillisecond);

// The I/O the text log cannot do without: reading the inputs and writing as many bytes as
// the text log has, with no formatting between.
void BM_ReadAndWriteTheSameBytes(benchmark::State& state) {
    test::TempDir dir;
    WriteBenchLog();
    QuietConsole console;
    RunQuentar({"BENCH"}, console);
    size_t textSize = static_cast<size_t>(FileSize("BENCH.TXT"));
    std::string buffer(size_t{Records} * QsoRecord::Size + 1, '\0');
    std::string text(textSize, 'x');
    for (auto _ : state) {
        for (const char* name : {"BENCH.BIN", "BENCH.MEM"}) {
            File f;
            f.OpenRead(name);
            size_t size = static_cast<size_t>(f.Size());
            if (buffer.size() < size) buffer.resize(size);
            benchmark::DoNotOptimize(f.Read(buffer.data(), size));
            f.Close();
        }
        File out;
        out.Create("COPY.TXT");
        for (size_t at = 0; at < text.size(); at += 1 << 18)
            out.Write(text.data() + at, std::min<size_t>(1 << 18, text.size() - at));
        out.Close();
    }
}
BENCHMARK(BM_ReadAndWriteTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
