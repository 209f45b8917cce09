// A radio for tests: its frequency is what the test tunes it to, it can stop answering, and
// it records every frequency it was sent to. Safe to use from the poll thread and the test.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Rig.h"

namespace dak {

struct FakeRigState {
    std::mutex Mutex;
    double Hz = 14025000.0;
    bool Answering = true;  // false: opens and reads fail, as a radio switched off
    int Opens = 0;
    std::vector<double> SetTo;
    // The radio's keyer: whether it has one, whether it refuses to send or to stop (as the
    // daemon answers for a radio whose keyer it cannot reach), the text it was given, its
    // stops and speeds.
    bool CanKey = true;
    bool RefusesSend = false;
    bool RefusesStop = false;
    bool HasSpeedLevel = true;
    std::string Morse;
    int MorseStops = 0;
    std::vector<int> KeyerSpeeds;

    void Tune(double hz);
    void SetAnswering(bool on);
    std::vector<double> Sets();
    int OpenCount();
    std::string MorseSent();
};

class FakeRig : public Rig {
  public:
    explicit FakeRig(std::shared_ptr<FakeRigState> state) : state_(std::move(state)) {}
    bool Open(std::string& error) override;
    void Close() override;
    bool ReadFrequency(double& hz) override;
    bool SetFrequency(double hz) override;
    bool CanSendMorse() override;
    RigAnswer SendMorse(const std::string& text) override;
    RigAnswer StopMorse() override;
    bool SetKeyerSpeed(int wpm) override;

  private:
    std::shared_ptr<FakeRigState> state_;
    bool open_ = false;
};

// Installs a RigFactory that hands out radios on this state.
void UseFakeRig(std::shared_ptr<FakeRigState> state);

}  // namespace dak
