#include "support/TestLoop.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Services.h"

namespace dak::test {

TestLoop::TestLoop(Time time) {
    if (time == Time::Driven) {
        loop_ = MakeLinuxIoLoop([this] { return ms_.load(); });
    } else {
        loop_ = MakeLinuxIoLoop();
    }
    std::string error;
    if (!loop_->Start(error)) ADD_FAILURE() << error;
    Platform().Loop = loop_.get();
}

TestLoop::~TestLoop() {
    if (Platform().Loop == loop_.get()) Platform().Loop = nullptr;
    loop_->Stop();
}

void TestLoop::Advance(uint64_t ms) {
    ms_ += ms;
    Settle();
}

void TestLoop::Settle() {
    // The first round may have read the clock before it moved; the second began after.
    loop_->Call([] {});
    loop_->Call([] {});
}

}  // namespace dak::test
