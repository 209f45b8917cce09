// Arbitrary bytes as a telnet cluster's stream: nothing but data reaches the screen, and
// every answer is a well-formed three-byte command or the one login line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Telnet.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dak::TelnetStream stream("JA1ZZZ");
    std::string shown, reply;
    size_t iacs = 0, doubled = 0;
    for (size_t i = 0; i < size; ++i) {
        stream.Feed(data[i], shown, reply);
        if (i % 7 == 6) stream.EndOfInput(reply);
        if (data[i] == 0xFF) ++iacs;
    }
    stream.EndOfInput(reply);
    for (char c : shown) doubled += static_cast<uint8_t>(c) == 0xFF;
    Check(shown.size() <= size);
    Check(doubled * 2 <= iacs);  // every shown 0xFF came from a doubled IAC
    // Answers: IAC, a WILL/WONT/DO/DONT, an option; and at most one login line.
    std::string login = "JA1ZZZ\r\n";
    size_t at = 0, logins = 0;
    while (at < reply.size()) {
        if (static_cast<uint8_t>(reply[at]) == 0xFF) {
            Check(at + 2 < reply.size());
            uint8_t command = static_cast<uint8_t>(reply[at + 1]);
            Check(command >= 251 && command <= 254);
            at += 3;
        } else {
            Check(reply.compare(at, login.size(), login) == 0);
            ++logins;
            at += login.size();
        }
    }
    Check(logins <= 1);
    return 0;
}
