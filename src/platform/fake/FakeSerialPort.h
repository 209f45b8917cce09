// An in-memory line (a TNC's, a WinKeyer's): the test delivers received bytes as the loop
// would and collects what the client sends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/SerialPort.h"

namespace dak {

class FakeSerialPort : public SerialPort {
  public:
    ~FakeSerialPort() override {
        if (OnDestroy) OnDestroy(*this);
    }
    bool SetLineFormat(int baud, uint8_t lineControl, std::string& error) override;
    bool Start(SerialClient& client, std::string& error) override;
    void Stop(int drainMs = 0) override;
    void Kick() override;
    bool WriteNow(uint8_t byte, int timeoutMs) override;

    // As the loop would: hands bytes to the client.
    void Deliver(const std::string& bytes);
    // Takes everything the client has queued into Sent.
    void Drain();
    // As the loop would: the line is up or down, or lost for good.
    void State(bool up);
    void Lose(const std::string& reason);

    int Baud = 0;
    uint8_t LineControl = 0;
    bool Started = false;
    bool AutoDrain = true;  // every kick drains at once, as an idle line would
    bool LineTakes = true;  // false: WriteNow finds the line never ready
    int Kicks = 0;
    int Stops = 0;
    std::string Path;
    SerialFormat Format;
    std::string Sent;
    // Told as the line goes, so a test can still see what its client did with it.
    std::function<void(FakeSerialPort&)> OnDestroy;

  private:
    SerialClient* client_ = nullptr;
};

// Installs openers of serial devices and cluster lines that hand out one fake per open (the
// last one is kept in *last) and refuse the device or address named in refuse.
void UseFakeSerial(FakeSerialPort** last, std::string refuse = {});
// Both openers empty again.
void ForgetFakeSerial();

}  // namespace dak
