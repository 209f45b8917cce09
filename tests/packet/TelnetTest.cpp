// The telnet stream of a cluster connection: negotiation never reaches the screen and is
// answered once, the login prompt is answered with the call, outgoing bytes are escaped.
#include <gtest/gtest.h>

#include "platform/SerialPort.h"
#include "platform/Telnet.h"

namespace dak {
namespace {

// Checks both directions of a telnet stream and the parsing of its address. Received bytes go one
// at a time into Feed, which adds text to one string and protocol answers to another; EndOfInput
// then marks the end of what has arrived, since a login prompt counts only when nothing follows
// it. Outgoing bytes pass through Encode, which needs no stream object but can carry a CR flag
// from one piece to the next.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// The texts are std::string and not const char*, as some hold a zero byte that would end a C
// string.
struct TelnetCase {
    const char* Name;
    std::string In, Data, Reply;
};

class TelnetCases : public ::testing::TestWithParam<TelnetCase> {};

TEST_P(TelnetCases, DataAndReplies) {
    const auto& c = GetParam();
    TelnetStream t("JA1ZZZ");
    std::string data, reply;
    for (char b : c.In) t.Feed(static_cast<uint8_t>(b), data, reply);
    t.EndOfInput(reply);
    EXPECT_EQ(data, c.Data);
    EXPECT_EQ(reply, c.Reply);
}

constexpr int Iac = 255, Will = 251, Wont = 252, Do = 253, Dont = 254, Sb = 250, Se = 240;

// Agreeing to an option, or its withdrawal, is answered only when it changes something, so two
// ends cannot keep answering each other: the second WILL 1 and the second WONT 1 get no reply.
// Inside a subnegotiation a doubled 255 does not end it, while 255 240 does. The case names become
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetCases,
    ::testing::Values(
        TelnetCase{"PlainText", "DX de K1TTT\r\n", "DX de K1TTT\r\n", ""},
        TelnetCase{"WillEchoIsAgreedOnce", Bytes({Iac, Will, 1, 'a', Iac, Will, 1, Iac, Will, 3}),
                   "a", Bytes({Iac, Do, 1, Iac, Do, 3})},
        TelnetCase{"OtherOffersAreRefused", Bytes({Iac, Will, 24, Iac, Do, 31, Iac, Dont, 1}), "",
                   Bytes({Iac, Dont, 24, Iac, Wont, 31})},
        TelnetCase{"WontAfterWillIsAcknowledged", Bytes({Iac, Will, 1, Iac, Wont, 1, Iac, Wont, 1}),
                   "", Bytes({Iac, Do, 1, Iac, Dont, 1})},
        TelnetCase{"SubnegotiationIsSkipped",
                   Bytes({'x', Iac, Sb, 24, 1, Iac, Iac, 7, Iac, Se, 'y'}), "xy", ""},
        TelnetCase{"DoubledIacIsOneDataByte", Bytes({'a', Iac, Iac, 'b', Iac, 241, Iac, 249}),
                   Bytes({'a', Iac, 'b'}), ""},
        TelnetCase{"CrNulIsACarriageReturn", Bytes({'a', '\r', 0, 'b', 0}),
                   Bytes({'a', '\r', 'b', 0}), ""},
        TelnetCase{"LoginPromptIsAnswered", "Welcome\r\nPlease enter your call: ",
                   "Welcome\r\nPlease enter your call: ", "JA1ZZZ\r\n"},
        TelnetCase{"LoginWordInsideALineIsNoPrompt", "last login: Sun\r\n", "last login: Sun\r\n",
                   ""},
        TelnetCase{"ACutStreamEndsCleanly", Bytes({'a', Iac, Sb, 1, 2}), "a", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Telnet, TheLoginIsAnsweredOnlyOnce) {
    TelnetStream t("JA1ZZZ");
    std::string data, reply;
    // The reply is not cleared between rounds, so a second answer would show as the call sent
    // twice.
    for (int round = 0; round < 2; ++round) {
        for (char b : std::string("login: ")) t.Feed(static_cast<uint8_t>(b), data, reply);
        t.EndOfInput(reply);
    }
    EXPECT_EQ(reply, "JA1ZZZ\r\n");
    EXPECT_TRUE(t.LoginAnswered());
}

TEST(Telnet, NoLoginAnswerWithoutACall) {
    TelnetStream t;
    std::string data, reply;
    for (char b : std::string("login: ")) t.Feed(static_cast<uint8_t>(b), data, reply);
    t.EndOfInput(reply);
    EXPECT_EQ(reply, "");
    EXPECT_FALSE(t.LoginAnswered());
}

TEST(Telnet, OutgoingBytesAreEscaped) {
    std::string in = Bytes({'a', '\r', Iac, 'b'});
    EXPECT_EQ(TelnetStream::Encode(reinterpret_cast<const uint8_t*>(in.data()), in.size()),
              Bytes({'a', '\r', '\n', Iac, Iac, 'b'}));
}

// A line that already ends in CR LF keeps one line feed, also when the CR ends one piece
// the line takes and the LF starts the next.
TEST(Telnet, ALineEndedInCrLfIsNotDoubled) {
    auto encode = [](const std::string& in, bool& afterCr) {
        return TelnetStream::Encode(reinterpret_cast<const uint8_t*>(in.data()), in.size(),
                                    afterCr);
    };
    bool afterCr = false;
    EXPECT_EQ(encode("$$$SQ\r\ndupe\r\n", afterCr), "$$$SQ\r\ndupe\r\n");
    EXPECT_EQ(encode("a\r", afterCr), "a\r\n");
    // The flag left by the CR of the call before makes the leading LF drop out, since that CR
    // already went out as CR LF. The two LFs after b follow no CR and pass unchanged.
    EXPECT_EQ(encode("\nb\n\n", afterCr), "b\n\n");
}

TEST(NetworkAddress, TellsHostAndPortFromADevice) {
    struct Case {
        const char* Text;
        bool Network;
        const char* Host;
        const char* Port;
    };
    // The port must be all digits from 1 to 65535 and the host must not be empty. An IPv6 address
    // needs brackets, which are stripped; without them ::1:23 is refused, as its last colon could
    // belong to the address.
    for (const Case& c : {Case{"127.0.0.1:7300", true, "127.0.0.1", "7300"},
                          Case{"dxc.example.net:23", true, "dxc.example.net", "23"},
                          Case{"[::1]:7300", true, "::1", "7300"},
                          Case{"/dev/ttyUSB0", false, "", ""}, Case{"COM1", false, "", ""},
                          Case{"host:0", false, "", ""}, Case{"host:65536", false, "", ""},
                          Case{"host:", false, "", ""}, Case{":23", false, "", ""},
                          Case{"::1:23", false, "", ""}, Case{"host:2x", false, "", ""}}) {
        std::string host, port;
        EXPECT_EQ(SplitNetworkAddress(c.Text, host, port), c.Network) << c.Text;
        // After a refusal host and port are not compared, so this test promises nothing about
        // their contents.
        if (c.Network) {
            EXPECT_EQ(host, c.Host) << c.Text;
            EXPECT_EQ(port, c.Port) << c.Text;
        }
    }
}

}  // namespace
}  // namespace dak
