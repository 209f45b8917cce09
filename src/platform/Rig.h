// The station's transceiver as the logger sees it: its frequency, read and set. The real
// radio is reached through the radio-control library in the platform layer; tests script one.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace dak {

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
    // The radio's own keyer: text sent in Morse, the sending stopped, its speed in words per
    // minute. A radio without one (or without the speed level) answers false.
    virtual bool CanSendMorse() { return false; }
    virtual bool SendMorse(const std::string&) { return false; }
    virtual bool StopMorse() { return false; }
    virtual bool SetKeyerSpeed(int) { return false; }
};

using RigMaker = std::function<std::unique_ptr<Rig>(const RigPort& port)>;

// The radio through the radio-control library.
std::unique_ptr<Rig> MakeHamlibRig(const RigPort& port);

}  // namespace dak
