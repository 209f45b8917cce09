// The WinKeyer codec against the published protocol: the command bytes, and every kind of
// byte the keyer sends back.
#include <gtest/gtest.h>

#include "platform/WinKeyerCodec.h"

namespace dak {
namespace {

std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

TEST(WinKeyerCodec, CommandsAreTheProtocolsBytes) {
    EXPECT_EQ(wk::HostOpen(), B({0x00, 0x02}));
    EXPECT_EQ(wk::HostClose(), B({0x00, 0x03}));
    EXPECT_EQ(wk::Sync(), B({0x13, 0x13, 0x13, 0x13}));
    EXPECT_EQ(wk::Speed(35), B({0x02, 35}));
    EXPECT_EQ(wk::Speed(1), B({0x02, 5}));  // the keyer's range is 5..99
    EXPECT_EQ(wk::Weight(0), B({0x03, 10}));
    EXPECT_EQ(wk::Weight(100), B({0x03, 90}));
    EXPECT_EQ(wk::PttTiming(200, 4000), B({0x04, 20, 255}));
    EXPECT_EQ(wk::PinConfig(false, true), B({0x09, 0x06}));
    EXPECT_EQ(wk::Mode(false), B({0x0E, 0x44}));
    EXPECT_EQ(wk::ClearBuffer(), B({0x0A}));
    EXPECT_EQ(wk::Backspace(), B({0x08}));
    EXPECT_EQ(wk::Tune(true), B({0x0B, 1}));
    EXPECT_EQ(wk::Text('Q'), "Q");
    EXPECT_EQ(wk::Text('?'), "?");
    EXPECT_EQ(wk::Text('a'), B({0x1B, 'A', 'R'}));
    EXPECT_EQ(wk::Text('~'), B({0x1B, 'B', 'K'}));
    EXPECT_EQ(wk::Text('b'), "");
    EXPECT_EQ(wk::Text(0xB1), "");  // katakana: the keyer knows none
    EXPECT_EQ(wk::Text(0x0A), "");  // a command byte is never text
}

TEST(WinKeyerCodec, EveryByteFromTheKeyerIsOneEvent) {
    using K = WinKeyerEvent::Kind;
    WinKeyerDecoder d;
    struct Step {
        uint8_t Byte;
        K What;
        uint8_t Value;
    } steps[] = {
        {'C', K::Echo, 'C'},        // before any status: the host's text
        {0xC4, K::Status, WkBusy},  // busy
        {0x9F, K::SpeedPot, 0x1F},  // the pot: 10 in the top bits
        {'Q', K::Echo, 'Q'},       {0xC6, K::Status, WkBusy | WkBreakIn},
        {'L', K::PaddleEcho, 'L'},  // break-in on: from the paddles
        {0xC1, K::Status, WkXoff}, {'L', K::Echo, 'L'},
        {0x07, K::Noise, 0x07},  // a control byte outside a version answer
        {0x7F, K::Noise, 0x7F},    {0xE5, K::Noise, 0xE5},  // no such tag
    };
    for (const auto& s : steps) {
        WinKeyerEvent e = d.Feed(s.Byte);
        EXPECT_EQ(e.What, s.What) << int(s.Byte);
        EXPECT_EQ(e.Value, s.Value) << int(s.Byte);
    }
    // After host open the next byte below 0x80 is the version, whatever it looks like.
    d.ExpectVersion();
    EXPECT_EQ(d.Feed(0xC0).What, K::Status);  // a status first leaves the wait
    WinKeyerEvent v = d.Feed(31);
    EXPECT_EQ(v.What, K::Version);
    EXPECT_EQ(v.Value, 31);
    EXPECT_EQ(d.Feed(31).What, K::Noise);
}

}  // namespace
}  // namespace dak
