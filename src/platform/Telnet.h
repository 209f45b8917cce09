// The telnet side of a cluster connection: option negotiation answered or consumed, never
// shown; the login prompt answered with the station's call; outgoing bytes escaped.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dak {

class TelnetStream {
  public:
    explicit TelnetStream(std::string loginCall = {}) : loginCall_(std::move(loginCall)) {}

    // One received byte. Data for the terminal is appended to data; what must go back to
    // the cluster (negotiation answers, the login) is appended to reply.
    void Feed(uint8_t byte, std::string& data, std::string& reply);
    // The cluster has paused (the end of one read): a line left open that ends in a login
    // prompt ("login:", "call:", "callsign:") is answered with the call, once.
    void EndOfInput(std::string& reply);
    bool LoginAnswered() const { return loginAnswered_; }

    // Bytes for the line: IAC doubled, and each carriage return followed by a line feed, as
    // a telnet peer expects line ends; a line feed that already follows its carriage return
    // is not doubled. afterCr carries a carriage return at the end of one piece to the next.
    static std::string Encode(const uint8_t* bytes, size_t count, bool& afterCr);
    static std::string Encode(const uint8_t* bytes, size_t count);

  private:
    enum class State : uint8_t { Data, Iac, Option, Sub, SubIac, AfterCr };
    void Negotiate(uint8_t command, uint8_t option, std::string& reply);
    void WatchPrompt(uint8_t byte);

    State state_ = State::Data;
    uint8_t command_ = 0;
    std::array<bool, 256> remoteOn_{};  // options the cluster does that we agreed to
    std::string loginCall_;
    std::string promptLine_;  // the tail of the current line, lower case
    bool loginAnswered_ = false;
};

}  // namespace dak
