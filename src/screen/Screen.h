// The 80x25 screen as the program draws it: direct cell writes with refresh requests, the
// text window with its cursor and attribute, frames, saved areas, the cursor and the keyboard.
// Coordinates are 1-based; absolute for WriteAt and friends, window-relative elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/VideoBuffer.h"

namespace dak {

constexpr uint8_t DefaultAttribute = 0x0F;

// Top-left corner, top edge, top-right corner, left edge, right edge, bottom-left corner,
// bottom edge, bottom-right corner.
using FrameChars = std::array<uint8_t, 8>;

struct WindowState {
    uint8_t Left = 0, Top = 0, Right = 79, Bottom = 24;  // 0-based
    uint8_t CursorColumn = 1, CursorRow = 1;             // window-relative, 1-based
    uint8_t Attribute = DefaultAttribute;
};

struct ScreenState {
    VideoBuffer Video;
    WindowState Window;  // the text window
    FrameChars ActiveFrame{};
    FrameChars InactiveFrame{};
    std::vector<uint8_t> SaveBuffer;  // one level, SaveScreen
    std::array<uint8_t, 160> RowBuffer{};
    bool EditMode = false;    // the edit mode of the log is on: popups switch its highlight
    uint8_t FrameColour = 4;  // frames and titles of the main screen's fixed windows
};

ScreenState& Screen();
VideoBuffer& Video();
void ResetScreen();  // a blank screen in DefaultAttribute, whole-screen window, fresh frames

void InitVideo();
void InitFrameChars();
bool CodePageIs437();
// English texts need no wide glyph: the display is told to draw every byte as a cell of
// its own, so the screen works without Japanese glyphs and outside a UTF-8 locale.
void UseLanguageOnScreen();

// Direct video output (absolute coordinates).
void WriteAt(int column, int row, uint8_t attribute, std::string_view text);
void WriteAtQuiet(int column, int row, uint8_t attribute, std::string_view text);
void PutCellShown(int column, int row, uint8_t attribute, uint8_t character);
void PutCell(int column, int row, uint8_t attribute, uint8_t character);
void RefreshScreen();
void ClearScreen();
void SaveScreen();
void RestoreScreen();
void SaveRow(int row);
void RestoreRow(int row);

// Text window.
void SetTextWindow(int left, int top, int right, int bottom);
void ClearTextWindow();
void ClearToLineEnd();
void DeleteWindowLine();
void InsertWindowLine();
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();
void WriteText(std::string_view text);
void WriteLine(std::string_view text);  // text, then CR LF
void SetForeground(int colour);
void SetBackground(int colour);
void WriteCentered(std::string_view text);
uint8_t TextAttribute();
void SetTextAttribute(uint8_t attribute);
int WindowWidth();
int WindowHeight();

// Window operations (window-relative).
void WriteInWindow(int column, int row, std::string_view text, uint8_t attribute);
void FillInWindow(int column, int row, int count, uint8_t character, uint8_t attribute);
size_t WindowAreaSize();
void SaveWindowArea(std::vector<uint8_t>& buffer);
void RestoreWindowArea(const std::vector<uint8_t>& buffer);
void SaveWindowState(WindowState& state);
void RestoreWindowState(const WindowState& state);
void DrawFrame(std::string_view title, const FrameChars& chars, uint8_t titleAttribute,
               uint8_t frameAttribute);
void UndoFrameShrink();

// Cursor.
void HideCursor();
void ShowCursor();

// The edit-mode line highlight switch (see MarkAttribute in Screen.cpp).
void MarkAttribute(bool on);

// Keyboard. The waits draw the screen in frames and run the idle handlers while no key is
// ready.
KeyCode ReadKeyCode();
bool KeyReady();
bool IdleKeyReady();
bool ShiftPressed();
KeyCode WaitKey();
bool CapsLockOn();

// Draws a frame, then blocks until a key may be ready, another thread woke the
// foreground (WakeForeground), a timed task is due (WakeForegroundBy) or ms milliseconds
// passed; without ms there is no limit of its own.
void IdleWait(int ms = -1);
// Draws what changed on the display now.
void PresentScreen();
// The waits' frame: draws what changed now after a key was taken, and otherwise at most once
// every FrameMs (platform/Idle.h); a frame put off ends the wait by the time it is due.
void PresentFrame();
// Waits for a key at most ms milliseconds, with the screen drawn and the idle handlers
// running; a key ends the wait early and is used up by it. True when a key ended it.
bool WaitKeyFor(int ms);
// A pause of ms milliseconds that keeps the screen drawn and the idle handlers running.
void Delay(int ms);

}  // namespace dak
