// The station's transceiver as the logger sees it: its frequency, read and set. The real
// radio is reached through the radio-control library in the platform layer; tests script one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dak {

// How the radio answered a command of its keyer.
enum class RigAnswer : uint8_t {
    Done,
    Refused,   // the radio (or the daemon in front of it) says it cannot do that
    NoAnswer,  // the radio or the daemon did not answer: it is gone or busy
};

// Where the radio is: the library's model number, a device path or host:port, and for a
// serial radio the line speed (0 leaves the model's default).
struct RigPort {
    int Model = 0;
    std::string Path;
    int Speed = 0;
};

class Rig {
  public:
    virtual ~Rig() = default;
    // Opens the link to the radio; on failure says why in error.
    virtual bool Open(std::string& error) = 0;
    virtual void Close() = 0;
    // The frequency of the current VFO in hertz; false when the radio did not answer.
    virtual bool ReadFrequency(double& hz) = 0;
    virtual bool SetFrequency(double hz) = 0;
    // The radio's own keyer: whether the radio's backend has one, text sent in Morse, the
    // sending stopped, its speed in words per minute. A radio without one refuses; one
    // without the speed level answers false to the speed.
    virtual bool CanSendMorse() { return false; }
    virtual RigAnswer SendMorse(const std::string&) { return RigAnswer::Refused; }
    virtual RigAnswer StopMorse() { return RigAnswer::Refused; }
    virtual bool SetKeyerSpeed(int) { return false; }
};

using RigMaker = std::function<std::unique_ptr<Rig>(const RigPort& port)>;

// The radio through the radio-control library.
std::unique_ptr<Rig> MakeHamlibRig(const RigPort& port);

}  // namespace dak
