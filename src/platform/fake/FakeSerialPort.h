// An in-memory TNC line: the test delivers received bytes as the service thread would and
// collects what the driver sends.
#pragma once

#include <memory>
#include <string>

#include "platform/SerialPort.h"

namespace dak {

class FakeSerialPort : public SerialPort {
  public:
    bool SetLineFormat(int baud, uint8_t lineControl, std::string& error) override;
    bool Start(SerialClient& client, std::string& error) override;
    void Stop() override { client_ = nullptr; }
    void Kick() override;
    bool WriteNow(uint8_t byte, int timeoutMs) override;

    // As the line's thread: hands bytes to the driver.
    void Deliver(const std::string& bytes);
    // Takes everything the driver has queued into Sent.
    void Drain();
    // As the line's thread: the line is up or down.
    void State(bool up);

    int Baud = 0;
    uint8_t LineControl = 0;
    bool Started = false;
    bool AutoDrain = true;  // every kick drains at once, as an idle line would
    bool LineTakes = true;  // false: WriteNow finds the line never ready
    int Kicks = 0;
    std::string Sent;

  private:
    SerialClient* client_ = nullptr;
};

// Installs an opener that hands out one fake per open (the last one is kept in *last) and
// refuses devices named in refuse.
void UseFakeSerial(FakeSerialPort** last, std::string refuse = {});

}  // namespace dak
