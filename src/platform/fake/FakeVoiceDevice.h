// A voice device the test steps one block at a time: it keeps every block it played and
// records from a script of samples.
#pragma once

#include <string>
#include <vector>

#include "platform/VoiceDevice.h"

namespace dak {

class FakeVoiceDevice : public VoiceDevice {
  public:
    bool Opens = true;  // Open fails with OpenError when false
    std::string OpenError = "fake: no device";
    bool IsOpen = false;
    std::vector<int16_t> Played;  // every block sent to the speaker, in order
    std::vector<int16_t> Input;   // what the microphone gives; silence after its end
    size_t InputUsed = 0;
    int Interrupts = 0;  // of all transfers

    bool Open(std::string& error) override;
    void Close() override { IsOpen = false; }
    void Attach(VoiceTransfer* transfer) override { transfer_ = transfer; }
    void Start(bool recording) override;
    void Stop() override { running_ = pending_ = false; }

    // One block as the device's thread moves it: a transfer requested since the last block
    // begins first. False when no transfer runs.
    bool Block();
    bool Running() const { return running_ || pending_; }

  private:
    VoiceTransfer* transfer_ = nullptr;
    bool running_ = false, pending_ = false, recording_ = false;
    int block_ = 0;
};

}  // namespace dak
