// The terminal backend: one object that is both the Display (drawing the VideoBuffer with
// curses) and the Keyboard (raw bytes from the terminal through the KeyTranslator).
#pragma once

#define NCURSES_NOMACROS 1  // keeps curses' function-like macros (clear, erase...) out of C++
#include <curses.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "platform/KeyTranslator.h"
#include "platform/Keyboard.h"
#include "platform/VideoBuffer.h"

namespace dak {

class TerminalBackend final : public Display, public Keyboard {
  public:
    // Display
    void Present(VideoBuffer& video) override;
    void SetSingleByteCells(bool on) override;
    void SetSizeNotice(std::string_view text, std::string_view ascii) override;
    // Keyboard
    bool KeyReady() override;
    KeyCode ReadKey() override;
    bool ShiftPressed() override { return lastShift_; }
    bool CapsLockOn() override;
    void WaitForInput(int maxMs) override;

    // Called by StartTerminalOn once curses runs on the descriptor. utf8: curses runs in a
    // UTF-8 character type; localeUtf8: the user's own locale is one.
    void Begin(int fd, int wakeFd, int codePage, bool utf8, bool localeUtf8);
    void End();
    // Reads the window size again: shows the size message on a small terminal, and redraws
    // everything once the terminal is large enough.
    void CheckSize();

  private:
    struct Shown {
        char32_t Code = 0;
        uint8_t Width = 0xFF;  // never a real width: nothing shown yet
        uint8_t Attr = 0;
        bool operator==(const Shown&) const = default;
    };
    void SetUpColours();
    void DrawRow(const VideoBuffer& video, int row, bool force);
    void DrawAll(const VideoBuffer& video);
    void PlaceCursor(const VideoBuffer& video);
    void PutGlyph(int row0, int col0, char32_t code, uint8_t attr);
    void ShowSizeMessage(int rows, int cols);
    void Pump(int timeoutMs);

    int fd_ = -1;
    int wakeFd_ = -1;
    int codePage_ = 932;
    bool utf8_ = true;
    bool localeUtf8_ = true;
    bool singleByte_ = false;
    bool small_ = false;
    std::string sizeNotice_, sizeNoticeAscii_;
    bool shownValid_ = false;
    int cursorState_ = -1;
    const VideoBuffer* last_ = nullptr;  // redrawn after a resize without waiting for Present
    std::array<Shown, VideoBuffer::Cells> shown_{};
    std::array<attr_t, 256> attrs_{};
    std::array<short, 256> pairs_{};

    KeyTranslator keys_;
    bool lastShift_ = false;
    uint64_t lastPumpMs_ = 0;
};

TerminalBackend& Backend();

// Set by the SIGWINCH handler; true once per resize.
bool TakeResize();

}  // namespace dak
