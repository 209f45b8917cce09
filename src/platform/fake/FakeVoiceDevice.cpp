// The stepped voice device of the tests: the same order of blocks and interrupts as the
// ALSA device, without a thread.
#include "platform/fake/FakeVoiceDevice.h"

namespace dak {

bool FakeVoiceDevice::Open(std::string& error) {
    if (!Opens) {
        error = OpenError;
        return false;
    }
    IsOpen = true;
    return true;
}

void FakeVoiceDevice::Start(bool recording) {
    recording_ = recording;
    pending_ = true;
}

bool FakeVoiceDevice::Block() {
    if (!transfer_) return false;
    VoiceBuffer& buffer = transfer_->Buffer();
    if (pending_) {
        pending_ = false;
        running_ = true;
        block_ = 0;
        transfer_->Begin();
        if (!recording_) Played.insert(Played.end(), buffer.begin(), buffer.end());
    }
    if (!running_) return false;
    int16_t* half = &buffer[block_ % 2 * VoiceBlockSamples];
    ++block_;
    if (recording_) {
        for (int i = 0; i < VoiceBlockSamples; ++i)
            half[i] = InputUsed < Input.size() ? Input[InputUsed++] : 0;
    }
    ++Interrupts;
    if (!transfer_->Interrupt()) {
        running_ = false;
        return true;
    }
    if (!recording_) Played.insert(Played.end(), half, half + VoiceBlockSamples);
    return true;
}

}  // namespace dak
