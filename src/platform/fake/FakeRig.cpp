#include "platform/fake/FakeRig.h"

#include "platform/Devices.h"

namespace dak {

void FakeRigState::Tune(double hz) {
    std::lock_guard lock(Mutex);
    Hz = hz;
}

void FakeRigState::SetAnswering(bool on) {
    std::lock_guard lock(Mutex);
    Answering = on;
}

std::vector<double> FakeRigState::Sets() {
    std::lock_guard lock(Mutex);
    return SetTo;
}

int FakeRigState::OpenCount() {
    std::lock_guard lock(Mutex);
    return Opens;
}

bool FakeRig::Open(std::string& error) {
    std::lock_guard lock(state_->Mutex);
    // Counted before the outcome is known, so failed attempts show in OpenCount too.
    ++state_->Opens;
    open_ = state_->Answering;
    if (!open_) error = "no answer";
    return open_;
}

void FakeRig::Close() { open_ = false; }

bool FakeRig::ReadFrequency(double& hz) {
    std::lock_guard lock(state_->Mutex);
    // Losing the answer leaves open_ set, so reads work again without a new Open once Answering
    // returns.
    if (!open_ || !state_->Answering) return false;
    hz = state_->Hz;
    return true;
}

bool FakeRig::SetFrequency(double hz) {
    std::lock_guard lock(state_->Mutex);
    if (!open_ || !state_->Answering) return false;
    state_->Hz = hz;
    // Only sets made through the rig are logged; Tune changes Hz alone.
    state_->SetTo.push_back(hz);
    return true;
}

std::string FakeRigState::MorseSent() {
    std::lock_guard lock(Mutex);
    return Morse;
}

bool FakeRig::CanSendMorse() {
    std::lock_guard lock(state_->Mutex);
    return open_ && state_->CanKey;
}

RigAnswer FakeRig::SendMorse(const std::string& text) {
    std::lock_guard lock(state_->Mutex);
    if (!open_ || !state_->Answering) return RigAnswer::NoAnswer;
    if (!state_->CanKey || state_->RefusesSend) return RigAnswer::Refused;
    state_->Morse += text;
    return RigAnswer::Done;
}

RigAnswer FakeRig::StopMorse() {
    std::lock_guard lock(state_->Mutex);
    if (!open_ || !state_->Answering) return RigAnswer::NoAnswer;
    if (!state_->CanKey || state_->RefusesStop) return RigAnswer::Refused;
    ++state_->MorseStops;
    return RigAnswer::Done;
}

bool FakeRig::SetKeyerSpeed(int wpm) {
    std::lock_guard lock(state_->Mutex);
    if (!open_ || !state_->HasSpeedLevel) return false;
    state_->KeyerSpeeds.push_back(wpm);
    return true;
}

void UseFakeRig(std::shared_ptr<FakeRigState> state) {
    Registry().Rig = [state](const RigPort&) -> std::unique_ptr<Rig> {
        return std::make_unique<FakeRig>(state);
    };
}

}  // namespace dak
