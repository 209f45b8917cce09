// What the two kinds of TNC line share: the service thread, its wake-up pipe and the
// transmit chunk it holds while the line takes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/SerialPort.h"

namespace dak {

class LineService : public SerialPort {
  public:
    LineService();
    ~LineService() override;
    bool Start(SerialClient& client, std::string& error) override;
    void Stop() override;
    void Kick() override;

  protected:
    // The thread's body; returns when Stopping() says so.
    virtual void Serve() = 0;
    bool Stopping() const { return stop_.load(); }
    // Empties the wake-up pipe; true when a kick came (or the line is being stopped).
    bool DrainWake();
    // Tells the operator through the terminal: a line of its own starting "*** ".
    void Status(const std::string& text);
    // Takes the next chunk to send into out (appending); false when nothing waits.
    bool TakeChunk(std::string& out);
    // Everything waiting to be sent is dropped: the line cannot take it now, and the
    // foreground must never wait for a line that is down.
    void DiscardTransmit();
    // Waits up to ms milliseconds for the wake-up pipe (or forever with -1); transmit
    // kicks meanwhile are dropped. Returns false when the line is being stopped.
    bool PauseDiscarding(int ms);

    SerialClient* client_ = nullptr;
    int wakeRead_ = -1;

  private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    int wakeWrite_ = -1;
};

// A one-line reason for the last failed system call.
std::string ErrnoText();

}  // namespace dak
