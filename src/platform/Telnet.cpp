// Telnet stream handling for the cluster connection.
#include "platform/Telnet.h"

#include <cctype>

namespace dak {

namespace {
constexpr uint8_t Iac = 255, Dont = 254, Do = 253, Wont = 252, Will = 251, Sb = 250, Se = 240;
constexpr uint8_t OptEcho = 1, OptSuppressGoAhead = 3;
constexpr size_t PromptTail = 32;

bool EndsWith(const std::string& text, const char* tail) {
    std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

void Send(std::string& reply, uint8_t command, uint8_t option) {
    reply += static_cast<char>(Iac);
    reply += static_cast<char>(command);
    reply += static_cast<char>(option);
}
}  // namespace

// Only echo and suppress-go-ahead are agreed to from the cluster's side; the logger itself
// offers no option. An answer goes out only when the agreed state changes, so two peers
// never loop on each other's answers.
void TelnetStream::Negotiate(uint8_t command, uint8_t option, std::string& reply) {
    bool wanted = option == OptEcho || option == OptSuppressGoAhead;
    switch (command) {
        case Will:
            if (wanted && !remoteOn_[option]) {
                remoteOn_[option] = true;
                Send(reply, Do, option);
            } else if (!wanted) {
                Send(reply, Dont, option);
            }
            break;
        case Wont:
            if (remoteOn_[option]) {
                remoteOn_[option] = false;
                Send(reply, Dont, option);
            }
            break;
        case Do:
            Send(reply, Wont, option);
            break;
        default:  // DONT: the logger never does an option, so nothing changes
            break;
    }
}

void TelnetStream::WatchPrompt(uint8_t byte) {
    if (byte == '\r' || byte == '\n') {
        promptLine_.clear();
        return;
    }
    if (promptLine_.size() >= PromptTail) promptLine_.erase(0, 1);
    promptLine_ += static_cast<char>(std::tolower(byte));
}

// A prompt waits for an answer, so it is the last thing the cluster sent; a line that only
// mentions a login ("last login: Sunday") goes on in the same read and is left alone.
void TelnetStream::EndOfInput(std::string& reply) {
    if (loginAnswered_ || loginCall_.empty()) return;
    std::string line = promptLine_;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (EndsWith(line, "login:") || EndsWith(line, "call:") || EndsWith(line, "callsign:")) {
        loginAnswered_ = true;
        reply += loginCall_;
        reply += "\r\n";
    }
}

void TelnetStream::Feed(uint8_t byte, std::string& data, std::string& reply) {
    switch (state_) {
        case State::AfterCr:
            state_ = State::Data;
            if (byte == 0) return;  // CR NUL is a bare carriage return
            [[fallthrough]];
        case State::Data:
            if (byte == Iac) {
                state_ = State::Iac;
                return;
            }
            if (byte == '\r') state_ = State::AfterCr;
            data += static_cast<char>(byte);
            WatchPrompt(byte);
            return;
        case State::Iac:
            if (byte == Iac) {
                state_ = State::Data;
                data += static_cast<char>(Iac);
                WatchPrompt(Iac);
            } else if (byte >= Will && byte <= Dont) {
                command_ = byte;
                state_ = State::Option;
            } else if (byte == Sb) {
                state_ = State::Sub;
            } else {
                state_ = State::Data;  // NOP, GA, AYT and the rest carry nothing to show
            }
            return;
        case State::Option:
            Negotiate(command_, byte, reply);
            state_ = State::Data;
            return;
        case State::Sub:
            if (byte == Iac) state_ = State::SubIac;
            return;
        case State::SubIac:
            state_ = byte == Se ? State::Data : State::Sub;
            return;
    }
}

std::string TelnetStream::Encode(const uint8_t* bytes, size_t count, bool& afterCr) {
    std::string out;
    out.reserve(count + 4);
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n' && afterCr) {
            afterCr = false;  // the carriage return brought its line feed already
            continue;
        }
        out += static_cast<char>(bytes[i]);
        if (bytes[i] == Iac) out += static_cast<char>(Iac);
        afterCr = bytes[i] == '\r';
        if (afterCr) out += '\n';
    }
    return out;
}

std::string TelnetStream::Encode(const uint8_t* bytes, size_t count) {
    bool afterCr = false;
    return Encode(bytes, count, afterCr);
}

}  // namespace dak
