// PTT follows voice playback on every tick, and the voice CQ loop plays its message again
// after each pause.
#include "KeyerFixture.h"
#include "core/VoiceKeys.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "cw/VoiceLink.h"
#include "formats/Settings.h"
#include "support/VoiceSamples.h"

namespace dak::test {
namespace {

// One block of 256 samples at 22050 Hz lasts about 13.5 ticks of 859 us.
constexpr int TicksPerBlock = 13;

class VoicePtt : public KeyerFixture {
  protected:
    FakeVoiceDevice* Device = nullptr;
    VoicePtt() {
        InitVoiceMemory();
        Device = UseFakeVoiceDevice();
        StartVoiceCard();
    }
    ~VoicePtt() override {
        ResetVoiceMemory();
        VoiceLink() = VoiceLinkHooks{};
    }
    bool PttOn() const { return Lines->Ptt == 0x08; }
};

TEST_F(VoicePtt, PttIsOnExactlyWhilePlaybackIsInProgress) {
    WriteSamples("m.raw", Ramp(2000));
    Settings().VoiceSlots[0][4].FileName = "m.raw";
    PlayVoiceSlot(4);
    int onTicks = 0;
    for (int tick = 1; tick <= 400; ++tick) {
        if (tick == 60) SetPtt(false);  // the PTT key cannot cut a message short
        KeyerTick();
        ASSERT_EQ(PttOn(), PlaybackActive()) << "tick " << tick;
        onTicks += PttOn();
        if (tick % TicksPerBlock == 0) Device->Block();
    }
    // 2000 samples end at the 9th interrupt, at tick 117; PTT went on at the first tick.
    EXPECT_EQ(onTicks, 9 * TicksPerBlock);
    EXPECT_FALSE(PttOn());
}

TEST_F(VoicePtt, TheVoiceCqLoopPlaysTheMessageAgainAfterEachPause) {
    auto cq = Ramp(1000);
    WriteSamples("cq.raw", cq);
    Settings().VoiceSlots[0][1].FileName = "cq.raw";
    Settings().CwLoopSeconds = 0.1;  // 116 ticks
    StartCqLoop(Record("", 0), false);
    int pttChanges = 0;
    bool wasOn = false;
    for (int tick = 1; tick <= 2000; ++tick) {
        KeyerTick();
        if (PttOn() != wasOn) ++pttChanges;
        wasOn = PttOn();
        if (tick % TicksPerBlock == 0) Device->Block();
    }
    // Each play sends the message from its first sample: count the starts in what was played.
    int plays = 0;
    const auto& out = Device->Played;
    for (size_t i = 0; i + cq.size() <= out.size(); ++i)
        if (std::equal(cq.begin(), cq.end(), out.begin() + static_cast<long>(i))) ++plays;
    EXPECT_GE(plays, 4);
    EXPECT_EQ(pttChanges, 2 * plays - (wasOn ? 1 : 0));  // PTT on and off around every play
    EXPECT_TRUE(SendActive());
}

}  // namespace
}  // namespace dak::test
