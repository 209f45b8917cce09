// What a line on the I/O loop is besides its protocol: the descriptor it watches, the kick
// any thread gives when the client queued bytes or made room, the chunk of bytes it holds
// while the descriptor takes them, and the pause in reading while the client has no room.
// The serial device and the telnet cluster are each this plus their reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/IoLoop.h"
#include "platform/SerialPort.h"

namespace dak {

class LoopLine : public SerialPort {
  public:
    explicit LoopLine(IoLoop& loop) : loop_(loop) {}
    ~LoopLine() override;  // a derived line calls Stop in its own destructor first
    LoopLine(const LoopLine&) = delete;
    LoopLine& operator=(const LoopLine&) = delete;

    bool Start(SerialClient& client, std::string& error) override;
    void Stop(int drainMs = 0) override;
    void Kick() override { loop_.Signal(signal_); }

  protected:
    // What follows runs on the loop's thread.
    virtual void Begin() = 0;  // the line is served from now on
    virtual void End() = 0;    // and no longer: the line lets go of what it holds
    // The descriptor is readable or hung up: read at most room bytes. False when nothing could
    // be read (which, hung up, ends the line).
    virtual bool Read(size_t room) = 0;
    // A read or a write failed, or the descriptor hung up.
    virtual void Failed(const std::string& reason) = 0;
    // The bytes the descriptor gets for what the client handed (the cluster's telnet form).
    virtual std::string Encode(const uint8_t* bytes, size_t count);
    // Writes to the descriptor (a socket's send never raises SIGPIPE).
    virtual ssize_t WriteSome(const char* bytes, size_t count);

    // Watches fd: for reading while the client has room, for writing while bytes wait.
    void Serve(int fd);
    // Watches it no longer; the descriptor stays the derived line's to close.
    void Unserve();
    bool Serving() const { return watch_ != 0; }
    // What the client hands is dropped from now on (the line is down), or kept again.
    void Discard(bool on);
    // Bytes of the line's own to send before the client's next (a telnet reply).
    void AddOut(const std::string& bytes);
    // After Unserve: closes the descriptor.
    void CloseFd();
    int Fd() const { return fd_; }
    // Stop has written what the device took; a serial device waits here, for at most leftMs,
    // until its kernel buffer has gone out too.
    virtual void Drained(int leftMs) { (void)leftMs; }
    // Runs fn on the loop's thread, or here once the loop has stopped (nothing else runs then).
    void OnLoop(const LoopTask& fn);

    IoLoop& loop_;
    SerialClient* client_ = nullptr;

  private:
    void Ready(IoReady ready);
    void Pump();
    bool WriteOut();
    void DropTransmit();
    void Watch();
    // Writes what waits, and what the client still hands, for up to waitMs (0: what the
    // descriptor takes without waiting); returns the time left.
    int Flush(int waitMs);

    int fd_ = -1;
    int watch_ = 0, signal_ = 0, roomTimer_ = 0;
    bool started_ = false;
    bool transmitOn_ = true;  // the client may have queued bytes before the line was served
    bool discarding_ = false;
    bool paused_ = false;  // the client had no room: not read until it has
    IoInterest interest_ = IoInterest::None;
    std::string out_;
};

}  // namespace dak
