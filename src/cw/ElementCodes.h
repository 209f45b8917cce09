// The element codes of the keyer's cell programs: one byte a code, 16 bytes a cell.
#pragma once

#include <cstdint>

namespace dak {

constexpr uint8_t CodeSpace = 0x00;
constexpr uint8_t CodeDit = 0x01;
constexpr uint8_t CodeCharSpace = 0x02;
constexpr uint8_t CodeDah = 0x03;
constexpr uint8_t CodeTriggerOn = 0x04;
constexpr uint8_t CodeTriggerOff = 0x05;
constexpr uint8_t CodeNextCell = 0x09;
constexpr uint8_t CodePttOn = 0x10;
constexpr uint8_t CodeNothing = 0x14;
constexpr uint8_t CodePttOff = 0x1F;
constexpr uint8_t CodePttDelay = 0x55;
constexpr uint8_t CodePttHoldEnd = 0xA2;
// Stays put while CharGapLeft counts down a tick at a time; with PTT enabled the keyer then
// overwrites it with CodePttHoldEnd.
constexpr uint8_t CodeCharEnd = 0xAA;
constexpr uint8_t CodeVoiceStart = 0xB0;
constexpr uint8_t CodeVoiceSettle = 0xB1;
constexpr uint8_t CodeVoiceWait = 0xB2;
// The read position waits here; keyboard mode fills the cell after each queued character with it,
// so the keyer cannot run into the ring's stale cells.
constexpr uint8_t CodeHold = 0xBB;
constexpr uint8_t CodeRepeat = 0xC1;
constexpr uint8_t CodeRepeatVary = 0xCC;
constexpr uint8_t CodeVoiceLoopWait = 0xD1;
constexpr uint8_t CodeCwLoopWait = 0xDD;
// Jumps to ten cells past CallCell, so 5 leads to cell 15, position 225.
constexpr uint8_t CodeSkipCall = 0xEE;
constexpr uint8_t CodeEnd = 0xFF;

constexpr int CellSize = 16;
constexpr int BufferCells = 100;
constexpr int BufferSize = CellSize * BufferCells;  // positions 1..1600

}  // namespace dak
