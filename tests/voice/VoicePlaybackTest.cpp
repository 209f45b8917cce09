// Playback, recording and the sound store on the stepped device.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "support/VoiceSamples.h"

namespace dak::test {
namespace {

class VoicePlayback : public ::testing::Test {
  protected:
    TestPlatform Platform_;
    TempDir Dir;
    FakeVoiceDevice* Device = UseFakeVoiceDevice();
    ~VoicePlayback() override { ResetVoiceMemory(); }

    int RunToEnd() {
        int blocks = 0;
        while (blocks < 100000 && Device->Block()) ++blocks;
        return blocks;
    }
};

TEST_F(VoicePlayback, ARestartPlaysTheMessageFromItsFirstSampleAgain) {
    // 600 samples: the halves hold 512, the first refill the rest; the transfer ends at the
    // 4th interrupt, after 2 + 3 blocks went out.
    auto sound = Ramp(600);
    WriteSamples("m.raw", sound);
    PlayVoiceFile("m.raw");
    EXPECT_TRUE(PlaybackActive());
    EXPECT_EQ(RunToEnd(), 4);
    EXPECT_FALSE(PlaybackActive());
    auto once = sound;
    once.resize(5 * VoiceBlockSamples, 0);
    EXPECT_EQ(Device->Played, once);

    RestartPlayback();
    EXPECT_TRUE(PlaybackActive());
    RunToEnd();
    auto twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Device->Played, twice);
}

TEST_F(VoicePlayback, AFileThatCannotBeOpenedPlaysNothing) {
    WriteSamples("m.raw", Ramp(600));
    PlayVoiceFile("m.raw");
    std::filesystem::create_directory("adir");
    for (const char* name : {"missing.raw", "adir", ""}) {
        PlayVoiceFile(name);
        EXPECT_FALSE(PlaybackActive()) << name;
        EXPECT_FALSE(Device->Running()) << name;
        RestartPlayback();  // nothing is loaded to play again
        EXPECT_FALSE(PlaybackActive()) << name;
    }
}

TEST_F(VoicePlayback, ASoundLargerThanTheFreeMemoryEndsTheProgramWithStatus2) {
    WriteFile("big.raw", std::string(1000 * 1024, '\x01'));
    VoiceMemory().FreeMemory = [] { return uint64_t{500 * 1024}; };
    try {
        PlayVoiceFile("big.raw");
        FAIL() << "the program went on";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.Status, 2);
        EXPECT_EQ(e.Message,
                  "ERROR:  Not enough free memory\n"
                  "        Bytes required:  1024000\n"
                  "        Bytes free:      512000");
    }
    EXPECT_FALSE(PlaybackActive());
}

TEST_F(VoicePlayback, StopVoiceIfPlayingStopsOnlyAPlayback) {
    WriteSamples("m.raw", Ramp(6000));
    PlayVoiceFile("m.raw");
    Device->Block();
    EXPECT_TRUE(StopVoiceIfPlaying());
    EXPECT_FALSE(PlaybackActive());
    EXPECT_FALSE(Device->Running());
    EXPECT_FALSE(StopVoiceIfPlaying());
    RestartPlayback();  // the sound was freed with the stop
    EXPECT_FALSE(PlaybackActive());
}

// The recording goes on until a key, or by itself to its 10 seconds; the key that ends it
// also ends the capture, so the confirmation that follows adds nothing.
TEST_F(VoicePlayback, RecordingSavesTheBlocksBeforeTheStopKeyOrTenSeconds) {
    struct Case {
        int BlocksBeforeKey;  // 0: never pressed, the recording runs out
        size_t SavedBytes;
    };
    auto said = Ramp(12 * VoiceRate);
    for (Case c : {Case{300, 300 * 512}, Case{0, 441000}}) {
        Device = UseFakeVoiceDevice();
        Device->Input = said;
        int wanted = c.BlocksBeforeKey;
        Platform_.Keys.OnEmpty = [&] {
            for (int i = 0; (wanted == 0 || i < wanted) && Device->Block(); ++i) {
            }
            wanted = 1000000;  // later waits: whatever still moves is captured no more
            Platform_.Keys.Push(Key::Enter);
        };
        RecordToFile("rec.raw");
        EXPECT_FALSE(Device->Running());
        auto expected = said;
        expected.resize(c.SavedBytes / 2);
        EXPECT_EQ(ReadSamples("rec.raw"), expected) << c.BlocksBeforeKey;
    }
}

}  // namespace
}  // namespace dak::test
