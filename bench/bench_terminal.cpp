// The terminal backend's flush of one changed entry line: 30 cells of one row, drawn through
// curses into a terminal that discards its output (target: under 50 us a flush); and the
// frame of a key typed with the SuperCheck2 window open: the window's 16 rows of calls and
// the entry line (target: under 100 us).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Terminal.h"
#include "platform/Text.h"
#include "platform/VideoBuffer.h"

namespace {

// Both benchmarks run through EntryLineFlush, which starts the terminal on /dev/null, presents a
// full blank screen untimed, then times Present while Put alternates two lines in the video
// buffer. Each cell is a character byte followed by its attribute byte.
void Put(dak::VideoBuffer& v, int column, int row, uint8_t attr, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        int cell = dak::VideoBuffer::CellIndex(column, row) + static_cast<int>(i);
        v.Bytes[cell * 2] = static_cast<uint8_t>(bytes[i]);
        v.Bytes[cell * 2 + 1] = attr;
    }
}

void EntryLineFlush(benchmark::State& state, int codePage, const std::string& a,
                    const std::string& b) {
    // Curses reads these variables as it starts, so they are set before StartTerminalOn.
    setenv("TERM", "xterm-256color", 1);
    setenv("LINES", "25", 1);  // a file has no window size of its own
    setenv("COLUMNS", "80", 1);
    std::FILE* sink = std::fopen("/dev/null", "r+");
    dak::TerminalDevices devices;
    std::string error;
    if (!sink || !dak::StartTerminalOn(fileno(sink), codePage, devices, error)) {
        state.SkipWithError(error.c_str());
        if (sink) std::fclose(sink);
        return;
    }
    static dak::VideoBuffer video;
    for (int i = 0; i < dak::VideoBuffer::Cells; ++i) {
        video.Bytes[i * 2] = ' ';
        video.Bytes[i * 2 + 1] = 0x0F;
    }
    video.MarkAllDirty();
    devices.Screen->Present(video);
    bool flip = false;
    for (auto _ : state) {
        // Text, attribute and cursor column all alternate, starting with b in 0x1E, so no pass
        // presents what the screen already shows.
        Put(video, 2, 12, flip ? 0x0F : 0x1E, flip ? a : b);
        video.MarkDirty(dak::VideoBuffer::CellIndex(2, 12), 30);
        video.CursorColumn = flip ? 10 : 20;
        devices.Screen->Present(video);
        flip = !flip;
    }
    // Stopped before fclose, which closes the descriptor the terminal was started on.
    dak::StopTerminal();
    std::fclose(sink);
}

void BM_EntryLineAscii_Target50us(benchmark::State& state) {
    EntryLineFlush(state, 932, "JA1ABC    599 CA  14 CW  100W ", "W1AW/7    579 ON  21 CW  500W ");
}
BENCHMARK(BM_EntryLineAscii_Target50us);

void BM_EntryLineShiftJis_Target50us(benchmark::State& state) {
    // Fifteen characters of two bytes each fill the 30 cells marked dirty; cutting at an even byte
    // count splits no character.
    std::string a = dak::Sjis("交信記録を保存しました。次へ進"),
                b = dak::Sjis("重複局です。もう一度確認して下");
    EntryLineFlush(state, 932, a.substr(0, 30), b.substr(0, 30));
}
BENCHMARK(BM_EntryLineShiftJis_Target50us);

// A key in the callsign field with the SuperCheck2 window open: every row of its list changes.
void BM_SuperCheckKeyFrame_Target100us(benchmark::State& state) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    std::FILE* sink = std::fopen("/dev/null", "r+");
    dak::TerminalDevices devices;
    std::string error;
    if (!sink || !dak::StartTerminalOn(fileno(sink), 932, devices, error)) {
        state.SkipWithError(error.c_str());
        if (sink) std::fclose(sink);
        return;
    }
    static dak::VideoBuffer video;
    for (int i = 0; i < dak::VideoBuffer::Cells; ++i) {
        video.Bytes[i * 2] = ' ';
        video.Bytes[i * 2 + 1] = 0x0F;
    }
    video.MarkAllDirty();
    devices.Screen->Present(video);
    static const char* const lists[2][3] = {{"W1AA", "W1AAE", "W1ABK"}, {"K1AR", "K1ARO", "OK1AR"}};
    int n = 0;
    for (auto _ : state) {
        for (int row = 4; row <= 19; ++row) {
            std::string call = lists[n % 2][row % 3] + std::to_string(row);
            call.resize(20, ' ');
            Put(video, 4, row, 0x0F, " " + call);
            video.MarkDirty(dak::VideoBuffer::CellIndex(4, row), 21);
        }
        Put(video, 7, 23, 0x0F, n % 2 ? "K1A " : "W1AW");
        video.MarkDirty(dak::VideoBuffer::CellIndex(7, 23), 4);
        video.CursorColumn = 10 + n % 2;
        video.CursorRow = 23;
        devices.Screen->Present(video);
        ++n;
    }
    dak::StopTerminal();
    std::fclose(sink);
}
BENCHMARK(BM_SuperCheckKeyFrame_Target100us);

}  // namespace
