// The WinKeyer's host protocol as bytes: the commands the host sends (admin commands behind a
// 0x00, immediate commands, buffered text), and a decoder of what the keyer sends back:
// status bytes, speed-pot bytes, the version answer to host open, and the echo of each
// character it has sent, from the host's buffer or from its own paddles.
#pragma once

#include <cstdint>
#include <string>

namespace dak {

// Bits of a status byte (tag 110 in the top three bits).
constexpr uint8_t WkXoff = 0x01;     // the keyer's buffer is more than two thirds full
constexpr uint8_t WkBreakIn = 0x02;  // the operator is sending on the keyer's paddles
constexpr uint8_t WkBusy = 0x04;     // the keyer is sending
constexpr uint8_t WkKeyDown = 0x08;  // the key is held down (tune)
constexpr uint8_t WkWait = 0x10;     // the keyer waits for a timed event of its own

// The commands, each a whole byte string for the line.
namespace wk {
std::string Sync();               // four null commands: the keyer's parser starts afresh
std::string HostOpen();           // answered by the version byte
std::string HostClose();          // the keyer goes back to standalone use
std::string Speed(int wpm);       // 5..99, clamped
std::string Weight(int percent);  // 10..90, clamped
std::string PttTiming(int leadMs, int tailMs);  // in 10 ms steps, 0..2550 ms
std::string Sidetone800();                      // the sidetone at 800 Hz
// Key output 1, PTT output when ptt, the sidetone when tone.
std::string PinConfig(bool ptt, bool tone);
// Iambic B, serial and paddle echo on, paddles swapped when swap.
std::string Mode(bool swap);
std::string ClearBuffer();  // stops at once and empties the buffer
std::string Backspace();    // takes the last character out of the buffer
std::string Tune(bool down);
std::string RequestStatus();
// One character for the buffer: a letter, digit, blank or one of / ? = - . , as ASCII; the
// prosigns dak writes as a k s ~ (AR, KN, SK, BK) as two merged letters. Empty for what the
// keyer cannot send.
std::string Text(uint8_t c);
}  // namespace wk

struct WinKeyerEvent {
    enum class Kind : uint8_t { Version, Status, SpeedPot, Echo, PaddleEcho, Noise };
    Kind What = Kind::Noise;
    uint8_t Value = 0;  // version, status bits, pot value, or the character
};

// Bytes from the keyer, one at a time: every byte gives one event. A character echoed
// while the last status showed break-in came from the paddles.
class WinKeyerDecoder {
  public:
    // Host open was sent: the next byte below 0x80 is the version.
    void ExpectVersion() { awaitVersion_ = true; }
    bool AwaitingVersion() const { return awaitVersion_; }
    WinKeyerEvent Feed(uint8_t byte);
    uint8_t Status() const { return status_; }
    void Reset() { *this = WinKeyerDecoder{}; }

  private:
    bool awaitVersion_ = false;
    uint8_t status_ = 0;
};

}  // namespace dak
