// The WinKeyer host protocol: command bytes out, events from the bytes that come back.
#include "platform/WinKeyerCodec.h"

#include <algorithm>

namespace dak {

namespace wk {

namespace {
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(static_cast<uint8_t>(b));
    return s;
}
// Rounds to the nearest 10 ms step: 14 gives 1 and 15 gives 2. The result is held to one byte, so
// 3000 ms gives 255 and a negative time gives 0.
int Steps10(int ms) { return std::clamp((ms + 5) / 10, 0, 255); }
}  // namespace

std::string Sync() { return Bytes({0x13, 0x13, 0x13, 0x13}); }
std::string HostOpen() { return Bytes({0x00, 0x02}); }
std::string HostClose() { return Bytes({0x00, 0x03}); }
std::string Speed(int wpm) { return Bytes({0x02, std::clamp(wpm, 5, 99)}); }
std::string Weight(int percent) { return Bytes({0x03, std::clamp(percent, 10, 90)}); }
std::string PttTiming(int leadMs, int tailMs) {
    return Bytes({0x04, Steps10(leadMs), Steps10(tailMs)});
}
std::string Sidetone800() { return Bytes({0x01, 0x05}); }
std::string PinConfig(bool ptt, bool tone) {
    // 0x04 is set whatever the arguments; with ptt and tone both on the second byte is 0x07.
    return Bytes({0x09, 0x04 | (ptt ? 0x01 : 0) | (tone ? 0x02 : 0)});
}
std::string Mode(bool swap) { return Bytes({0x0E, 0x44 | (swap ? 0x08 : 0)}); }
std::string ClearBuffer() { return Bytes({0x0A}); }
std::string Backspace() { return Bytes({0x08}); }
std::string Tune(bool down) { return Bytes({0x0B, down ? 1 : 0}); }
std::string RequestStatus() { return Bytes({0x15}); }

std::string Text(uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
        return std::string(1, static_cast<char>(c));
    switch (c) {
        case '/':
        case '?':
        case '=':
        case '-':
        case '.':
        case ',':
            return std::string(1, static_cast<char>(c));
        case 'a':
            return Bytes({0x1B, 'A', 'R'});
        case 'k':
            return Bytes({0x1B, 'K', 'N'});
        case 's':
            return Bytes({0x1B, 'S', 'K'});
        case '~':
            return Bytes({0x1B, 'B', 'K'});
        default:
            return {};
    }
}

}  // namespace wk

WinKeyerEvent WinKeyerDecoder::Feed(uint8_t byte) {
    using Kind = WinKeyerEvent::Kind;
    // Tagged bytes are sorted out before the version check, so a status or pot byte that arrives
    // first does not use up the wait. 0xC6 matches the tag and leaves 0x06, busy with break-in.
    if ((byte & 0xE0) == 0xC0) {
        status_ = byte & 0x1F;
        return {Kind::Status, status_};
    }
    if ((byte & 0xC0) == 0x80) return {Kind::SpeedPot, static_cast<uint8_t>(byte & 0x3F)};
    if (byte >= 0xE0) return {Kind::Noise, byte};
    // Must come before the echo test, or a version of 0x20 or more would be reported as a
    // character.
    if (awaitVersion_) {
        awaitVersion_ = false;
        return {Kind::Version, byte};
    }
    if (byte >= 0x20 && byte < 0x7F)
        return {(status_ & WkBreakIn) ? Kind::PaddleEcho : Kind::Echo, byte};
    return {Kind::Noise, byte};
}

}  // namespace dak
