// The terminal backend on a real pseudo-terminal: what it draws, what it reads, how it
// treats a small window, and that it gives the terminal back.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Pty.h"
#include "platform/Idle.h"
#include "platform/Terminal.h"
#include "platform/Text.h"
#include "platform/VideoBuffer.h"
#include "support/ScreenModel.h"

namespace dak {
namespace {

// Runs the terminal backend on the slave side of a Pty and judges it from the master side, by the
// bytes it writes and the key codes it makes of typed bytes. Most tests share a fixture that
// starts the terminal, blanks a VideoBuffer and stops the terminal afterwards. A drawing test puts
// bytes in the buffer, marks cells dirty, calls Present and reads until an expected glyph arrives.
// After a Resize a test calls WaitForInput and expects the new picture without another Present.
// Other tests compare the slave's local modes before and after a stop, a refused start or a fatal
// signal.
bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length: 0xE6 >> 4 is 14, so three bytes. A stray
        // 0x93 matches no pattern, gives 0 and fails the check.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

// Each byte takes one cell, character first and attribute second, so a two-byte Shift-JIS
// character fills two neighbouring cells. Nothing is marked dirty here; the caller does that
// before Present.
void Put(VideoBuffer& v, int column, int row, uint8_t attr, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        int cell = VideoBuffer::CellIndex(column, row) + static_cast<int>(i);
        v.Bytes[cell * 2] = static_cast<uint8_t>(bytes[i]);
        v.Bytes[cell * 2 + 1] = attr;
    }
}

class TerminalTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("TERM", "xterm-256color", 1);
        // Has to be read before the start, which changes these modes; the restore tests compare
        // against it.
        cookedModes_ = pty_.LocalModes();
        std::string error;
        ASSERT_TRUE(StartTerminalOn(pty_.Slave(), 932, devices_, error)) << error;
        for (int i = 0; i < VideoBuffer::Cells; ++i) {
            video_.Bytes[i * 2] = ' ';
            video_.Bytes[i * 2 + 1] = 0x07;
        }
    }
    void TearDown() override { StopTerminal(); }

    // The limit of 100 tries keeps a missing key from hanging the test: the list comes back short
    // and the caller's comparison fails. A key read uses up a try just as a wait does.
    std::vector<KeyCode> ReadKeys(size_t count) {
        std::vector<KeyCode> keys;
        for (int tries = 0; tries < 100 && keys.size() < count; ++tries) {
            if (devices_.Keys->KeyReady()) {
                keys.push_back(devices_.Keys->ReadKey());
            } else {
                devices_.Keys->WaitForInput(20);
            }
        }
        return keys;
    }

    test::Pty pty_{25, 80};
    unsigned cookedModes_ = 0;
    TerminalDevices devices_;
    VideoBuffer video_;
};

TEST_F(TerminalTest, DrawsTextAndShiftJisAsUtf8AndThenOnlyWhatChanged) {
    Put(video_, 1, 1, 0x0F, "DAK");
    Put(video_, 10, 2, 0x1E, Sjis("日本語"));
    // The first three bytes are expected as a line-drawn frame, the rest only as something
    // printable. 0x93 is a Shift-JIS lead byte with just a blank after it, so it forms no pair and
    // must not go out raw.
    Put(video_, 1, 3, 0x0E, "\x01\x06\x02\x07\x1a\x7f\x93");
    video_.MarkAllDirty();
    devices_.Screen->Present(video_);
    // The rows may arrive in several reads: wait for the last glyph of each.
    std::string out = pty_.ReadUntil([](const std::string& s) {
        // The bytes of 語 and of the frame's corner ┐, the last glyphs expected on their rows.
        return s.find("\xe8\xaa\x9e") != std::string::npos &&
               s.find("\xe2\x94\x90") != std::string::npos;
    });
    std::string text = test::WithoutEscapes(out);
    EXPECT_NE(text.find("DAK"), std::string::npos);
    EXPECT_NE(text.find("日本語"), std::string::npos);
    EXPECT_NE(text.find("┌─┐"), std::string::npos);
    EXPECT_TRUE(ValidUtf8(text));  // no Shift-JIS byte went out raw
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u >= 0x20 || u == '\r' || u == '\n' || u == '\b' || u == '\t')
            << "raw control byte " << int(u);
    }
    EXPECT_FALSE(video_.AnyDirty);

    Put(video_, 2, 1, 0x0F, "X");
    // Only the cell that held the A of DAK is marked, so the Japanese text on row 2 must not be
    // sent again.
    video_.MarkDirty(VideoBuffer::CellIndex(2, 1), 1);
    devices_.Screen->Present(video_);
    out = test::WithoutEscapes(
        pty_.ReadUntil([](const std::string& s) { return s.find('X') != std::string::npos; }));
    EXPECT_NE(out.find('X'), std::string::npos);
    EXPECT_EQ(out.find("DAK"), std::string::npos);
    EXPECT_EQ(out.find("日本語"), std::string::npos);
}

// Frame after frame of changes (text, a window scrolled as the terminal window scrolls,
// wide glyphs, the cursor), each drawn with only what changed: a terminal that takes the
// output shows exactly the buffer every time.
TEST_F(TerminalTest, EveryFrameLeavesTheTerminalShowingTheBuffer) {
    // What each cell should show: its glyph, or nothing for the right half of a wide one.
    std::vector<std::string> shows(VideoBuffer::Cells, " ");
    auto put = [&](int column, int row, const std::string& ascii) {
        Put(video_, column, row, 0x0F, ascii);
        for (size_t i = 0; i < ascii.size(); ++i)
            shows[VideoBuffer::CellIndex(column, row) + i] = std::string(1, ascii[i]);
    };
    const std::vector<std::string> words = {"日本語", "交信記録", "重複局"};
    auto putWord = [&](int column, int row, size_t word) {
        Put(video_, column, row, 0x1E, Sjis(words[word]));
        for (size_t i = 0; i < words[word].size() / 3; ++i) {
            shows[VideoBuffer::CellIndex(column, row) + 2 * i] = words[word].substr(3 * i, 3);
            shows[VideoBuffer::CellIndex(column, row) + 2 * i + 1] = "";
        }
    };
    // Rows 3..22, columns 2..79 scroll up by one, as text running through a window does.
    auto scroll = [&] {
        for (int row = 3; row < 22; ++row) {
            for (int column = 2; column <= 79; ++column) {
                int to = VideoBuffer::CellIndex(column, row), from = to + VideoBuffer::Columns;
                video_.Bytes[to * 2] = video_.Bytes[from * 2];
                video_.Bytes[to * 2 + 1] = video_.Bytes[from * 2 + 1];
                shows[to] = shows[from];
            }
        }
        put(2, 22, std::string(78, ' '));
        for (int row = 3; row <= 22; ++row) video_.MarkDirty(VideoBuffer::CellIndex(2, row), 78);
    };
    std::mt19937 random(38);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    video_.MarkAllDirty();
    test::ScreenModel model;
    std::string out;
    size_t fed = 0;
    for (int frame = 0; frame < 60; ++frame) {
        for (int edit = pick(1, 6); edit > 0; --edit) {
            int kind = pick(0, 9);
            if (kind < 6) {  // text anywhere below row 1, kept inside its row
                int row = pick(2, 25), column = pick(1, 80);
                std::string text;
                for (int n = pick(1, 81 - column); n > 0; --n)
                    text += static_cast<char>(pick(0x21, 0x7E));
                put(column, row, text);
                video_.MarkDirty(VideoBuffer::CellIndex(column, row),
                                 static_cast<int>(text.size()));
            } else if (kind < 9) {
                for (int lines = pick(1, 25); lines > 0; --lines) {
                    scroll();
                    put(2, 22, "line " + std::to_string(frame) + "." + std::to_string(lines));
                }
            } else {  // row 1 holds the wide glyphs, in pairs that are never split
                putWord(2 * pick(0, 30) + 1, 1, static_cast<size_t>(pick(0, 2)));
                video_.MarkDirty(0, VideoBuffer::Columns);
            }
        }
        video_.CursorColumn = pick(1, 80);
        video_.CursorRow = pick(1, 25);
        devices_.Screen->Present(video_);
        std::string want;
        for (int row = 1; row <= VideoBuffer::Rows; ++row) {
            if (row > 1) want += '\n';
            for (int column = 1; column <= VideoBuffer::Columns; ++column)
                want += shows[VideoBuffer::CellIndex(column, row)];
        }
        auto shown = [&](const std::string& s) {
            model.Feed(std::string_view(s).substr(fed));
            fed = s.size();
            return model.Text() == want && model.CursorRow() == video_.CursorRow &&
                   model.CursorColumn() == video_.CursorColumn;
        };
        fed = 0;
        out = pty_.ReadUntil(shown, 3000);
        ASSERT_EQ(model.Text(), want) << "frame " << frame;
        ASSERT_EQ(model.CursorRow(), video_.CursorRow) << "frame " << frame;
        ASSERT_EQ(model.CursorColumn(), video_.CursorColumn) << "frame " << frame;
    }
}

// A frame goes to the terminal in one write however many rows it changes: each write is a
// trip through the pty and a wake-up of whatever reads it. A packet socket keeps every
// write a message of its own, so the writes can be counted.
TEST(TerminalFrame, AFrameOfManyRowsIsOneWrite) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LINES", "25", 1);  // a socket has no window size of its own
    setenv("COLUMNS", "80", 1);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
    TerminalDevices devices;
    std::string error;
    ASSERT_TRUE(StartTerminalOn(pair[0], 932, devices, error)) << error;
    auto writes = [&] {
        char buf[65536];
        int count = 0;
        while (recv(pair[1], buf, sizeof buf, MSG_DONTWAIT) > 0) ++count;
        return count;
    };
    VideoBuffer video;
    for (int i = 0; i < VideoBuffer::Cells; ++i) {
        video.Bytes[i * 2] = ' ';
        video.Bytes[i * 2 + 1] = 0x0F;
    }
    video.MarkAllDirty();
    devices.Screen->Present(video);
    writes();
    for (int frame = 0; frame < 3; ++frame) {
        for (int row = 4; row <= 23; ++row)
            Put(video, 5, row, static_cast<uint8_t>(0x0A + row % 4),
                "W" + std::to_string(frame * 100 + row) + " 599 MA");
        video.MarkAllDirty();
        video.CursorColumn = 7 + frame;
        video.CursorRow = 23;
        devices.Screen->Present(video);
        EXPECT_EQ(writes(), 1) << "frame " << frame;
    }
    StopTerminal();
    close(pair[0]);
    close(pair[1]);
}

// The English screen: no Shift-JIS pair becomes a wide glyph, the frames stay lines.
TEST_F(TerminalTest, SingleByteCellsSendNoWideGlyph) {
    Put(video_, 1, 1, 0x0F, "EN");
    Put(video_, 10, 2, 0x1E, Sjis("日本") + "Z");
    Put(video_, 1, 3, 0x0E, "\x01\x06\x02");
    devices_.Screen->SetSingleByteCells(true);
    video_.MarkAllDirty();
    devices_.Screen->Present(video_);
    std::string out = test::WithoutEscapes(pty_.ReadUntil([](const std::string& s) {
        return s.find('Z') != std::string::npos && s.find("\xe2\x94\x90") != std::string::npos;
    }));
    EXPECT_NE(out.find("┌─┐"), std::string::npos);
    EXPECT_EQ(out.find("日"), std::string::npos);
    // Narrow stand-ins for the four bytes (curses may send them as one and a repeat).
    size_t standIn = out.find("\xef\xbf\xbd");
    // EF BF BD is U+FFFD, the replacement character. It has to come before the Z that follows the
    // four bytes on the row.
    EXPECT_NE(standIn, std::string::npos);
    EXPECT_LT(standIn, out.find('Z'));
    EXPECT_TRUE(ValidUtf8(out));
}

// Outside a UTF-8 locale the English screen is ASCII through and through.
TEST(TerminalLocale, SingleByteCellsInAnotherLocaleSendOnlyAscii) {
    setenv("TERM", "xterm-256color", 1);
    const char* before = std::getenv("LC_ALL");
    std::string saved = before ? before : "";
    setenv("LC_ALL", "C", 1);
    test::Pty pty{25, 80};
    TerminalDevices devices;
    std::string error;
    bool started = StartTerminalOn(pty.Slave(), 932, devices, error);
    if (before)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    ASSERT_TRUE(started) << error;
    VideoBuffer video;
    for (int i = 0; i < VideoBuffer::Cells; ++i) {
        video.Bytes[i * 2] = ' ';
        video.Bytes[i * 2 + 1] = 0x07;
    }
    Put(video, 1, 1, 0x0F, "\x01\x06\x02 " + Sjis("日") + " \x05Q");
    devices.Screen->SetSingleByteCells(true);
    video.MarkAllDirty();
    devices.Screen->Present(video);
    std::string out = test::WithoutEscapes(
        pty.ReadUntil([](const std::string& s) { return s.find('Q') != std::string::npos; }));
    StopTerminal();
    EXPECT_NE(out.find("+-+ ?? |Q"), std::string::npos) << out;
    for (char c : out) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << out;
}

TEST_F(TerminalTest, ReadsRawKeysIncludingControlAndEscapeSequences) {
    EXPECT_EQ(pty_.LocalModes(), 0u);  // no line editing, no echo, no signals from keys
    pty_.Type("\x1b[Ax\x03\x13\x1a\r");
    // Eight typed bytes make six keys, since ESC [ A is a single arrow key. The low byte holds the
    // character, as in 0x2D78 for x (0x78). Ctrl-C arrives as 0x2E03 rather than as a signal
    // because ISIG is off.
    EXPECT_EQ(ReadKeys(6), (std::vector<KeyCode>{0x48E0, 0x2D78, 0x2E03, 0x1F13, 0x2C1A, 0x1C0D}));
    pty_.Type("\x1b[13;2u");
    EXPECT_EQ(ReadKeys(1), std::vector<KeyCode>{0x1C0D});
    // Shift+Enter has the same key code as plain Enter; only this flag tells them apart, and the
    // Esc read next clears it.
    EXPECT_TRUE(devices_.Keys->ShiftPressed());
    pty_.Type("\x1b");  // Esc alone resolves once the delay has passed in the waits
    EXPECT_EQ(ReadKeys(1), std::vector<KeyCode>{0x011B});
    EXPECT_FALSE(devices_.Keys->ShiftPressed());
    EXPECT_FALSE(devices_.Keys->CapsLockOn());  // not a console: unknown, so off
}

TEST_F(TerminalTest, SmallWindowShowsTheSizeAndRedrawsWhenLargeAgain) {
    Put(video_, 1, 1, 0x0F, "DAK");
    video_.MarkAllDirty();
    devices_.Screen->Present(video_);
    pty_.ReadUntil([](const std::string& s) { return s.find("DAK") != std::string::npos; });

    // The message in the language the program names, its Japanese as the terminal's UTF-8.
    devices_.Screen->SetSizeNotice(Sjis("端末は %1x%2 です"), "this one is %1x%2");
    pty_.Resize(20, 60);
    devices_.Keys->WaitForInput(10);
    std::string message = "端末は 60x20 です";
    std::string out = pty_.ReadUntil([&](const std::string& s) {
        return test::WithoutEscapes(s).find(message) != std::string::npos;
    });
    EXPECT_NE(test::WithoutEscapes(out).find(message), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos) << "the screen was not cleared";
    // Named anew while the window is small, it shows at once.
    devices_.Screen->SetSizeNotice("DAK needs a terminal of at least 80x25; this one is %1x%2", "");
    message = "DAK needs a terminal of at least 80x25; this one is 60x20";
    out =
        pty_.ReadUntil([&](const std::string& s) { return s.find(message) != std::string::npos; });
    EXPECT_NE(out.find(message), std::string::npos) << out;
    pty_.Type("D");  // typed while the message shows: not acted on unseen
    for (int i = 0; i < 5; ++i) devices_.Keys->WaitForInput(10);

    pty_.Resize(25, 80);  // no Present needed: the screen comes back by itself
    devices_.Keys->WaitForInput(10);
    out = pty_.ReadUntil([](const std::string& s) { return s.find("DAK") != std::string::npos; });
    EXPECT_NE(test::WithoutEscapes(out).find("DAK"), std::string::npos);
    pty_.Type("E");
    EXPECT_EQ(ReadKeys(1), std::vector<KeyCode>{0x1245});
}

TEST(TerminalStart, ATerminalWithoutCursorAddressingIsRefused) {
    for (const char* term : {"dumb", "no-such-terminal"}) {
        setenv("TERM", term, 1);
        test::Pty pty{25, 80};
        unsigned cooked = pty.LocalModes();
        TerminalDevices devices;
        std::string error;
        EXPECT_FALSE(StartTerminalOn(pty.Slave(), 932, devices, error)) << term;
        EXPECT_NE(error.find(term), std::string::npos) << error;
        EXPECT_EQ(pty.LocalModes(), cooked) << term;  // the terminal is left as it was
        // A refused start must leave no key device behind for a caller to use.
        EXPECT_EQ(devices.Keys, nullptr);
    }
}

TEST_F(TerminalTest, AWakeUpSurvivesALookForAKeyAndEndsTheNextWait) {
    WakeForeground();
    EXPECT_FALSE(devices_.Keys->KeyReady());
    auto start = std::chrono::steady_clock::now();
    // The wake-up was sent before this wait began, and KeyReady ran in between. If either lost it,
    // the wait would last its full limit and fail the check below.
    devices_.Keys->WaitForInput(60000);
    // Far below the wait's own limit: the wait ended for the wake-up, not by timing out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(TerminalTest, StopGivesTheTerminalBack) {
    StopTerminal();
    StopTerminal();  // twice is harmless
    EXPECT_EQ(pty_.LocalModes(), cookedModes_);
    std::string out = pty_.ReadUntil(
        [](const std::string& s) { return s.find("\x1b[?1049l") != std::string::npos; });
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);  // back from the alternate screen
}

TEST_F(TerminalTest, TermSignalRestoresTheTerminalBeforeTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // The fast style forks this process, so the child inherits the started terminal and dies of
    // the signal. Both processes share one pty, so the parent can see the modes the child restored
    // and read what it wrote. KilledBySignal also demands that the process really ends by the
    // signal and not by a normal exit.
    EXPECT_EXIT(std::raise(SIGTERM), testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(pty_.LocalModes(), cookedModes_);
    std::string out = pty_.ReadUntil(
        [](const std::string& s) { return s.find("\x1b[?1049l") != std::string::npos; });
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
}

TEST_F(TerminalTest, EveryOtherFatalSignalRestoresTheTerminalToo) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGHUP}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(std::raise(sig), testing::KilledBySignal(sig), "");
        EXPECT_EQ(pty_.LocalModes(), cookedModes_);
        std::string out = pty_.ReadUntil(
            [](const std::string& s) { return s.find("\x1b[?1049l") != std::string::npos; });
        EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
        StopTerminal();  // raw again for the next signal
        std::string error;
        ASSERT_TRUE(StartTerminalOn(pty_.Slave(), 932, devices_, error)) << error;
        // Without raw modes at the start of a round, the comparison with the cooked modes after
        // the next signal would pass even if nothing had been restored.
        ASSERT_NE(pty_.LocalModes(), cookedModes_);
    }
}

}  // namespace
}  // namespace dak
