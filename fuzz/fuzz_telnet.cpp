// Arbitrary bytes as a telnet cluster's stream: nothing but data reaches the screen, and
// every answer is a well-formed three-byte command or the one login line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/Telnet.h"

using dak::fuzz::Check;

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

    // The same bytes going out: in pieces (as the line takes its chunks) they encode as they
    // do whole; every CR is followed by its LF, and an LF the CR already brought is not
    // doubled, so the output has one byte for every input byte, IAC and lone CR more.
    bool afterCr = false;
    std::string pieces;
    for (size_t at = 0; at < size; at += 7)
        pieces += dak::TelnetStream::Encode(data + at, std::min<size_t>(7, size - at), afterCr);
    std::string whole = dak::TelnetStream::Encode(data, size);
    Check(pieces == whole);
    size_t expected = size;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF) ++expected;
        if (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n')) ++expected;
    }
    Check(whole.size() == expected);
    for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i] == '\r') Check(i + 1 < whole.size() && whole[i + 1] == '\n');
    return 0;
}
