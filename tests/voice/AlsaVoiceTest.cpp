// The ALSA voice device, played into and recorded from files through ALSA file devices.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

#include "platform/KeyTranslator.h"
#include "platform/Keyboard.h"
#include "platform/Services.h"
#include "support/VoiceSamples.h"

namespace dak::test {
namespace {

using Steady = std::chrono::steady_clock;

// The speaker writes what it plays to played.raw; the microphone says mic.raw.
std::string DeviceConfig(const std::string& dir) {
    return "pcm.voice { type asym playback.pcm \"speaker\" capture.pcm \"microphone\" }\n"
           "pcm.speaker { type file file \"" +
           dir +
           "/played.raw\" format raw "
           "slave { pcm { type null } } }\n"
           "pcm.microphone { type file file \"" +
           dir + "/heard.raw\" infile \"" + dir +
           "/mic.raw\" format raw slave { pcm { type null } } }\n";
}

// Keys that arrive at given moments of the real clock.
class TimedKeys : public Keyboard {
  public:
    void Push(Steady::time_point at, KeyCode key) { keys_.push_back({at, key}); }
    bool KeyReady() override { return !keys_.empty() && Steady::now() >= keys_.front().At; }
    KeyCode ReadKey() override {
        KeyCode k = keys_.front().Key;
        keys_.pop_front();
        return k;
    }
    bool ShiftPressed() override { return false; }
    bool CapsLockOn() override { return true; }
    void WaitForInput(int maxMs) override {
        auto until = Steady::now() + std::chrono::milliseconds(maxMs);
        if (!keys_.empty()) until = std::min(until, keys_.front().At);
        std::this_thread::sleep_until(until);
    }

  private:
    struct Due {
        Steady::time_point At;
        KeyCode Key;
    };
    std::deque<Due> keys_;
};

class AlsaVoice : public ::testing::Test {
  protected:
    TestPlatform Platform_;
    TempDir Dir;
    AlsaVoice() {
        ResetVoiceMemory();
        WriteFile(Dir.Path() + "/mic.raw", "");  // the microphone's file must be there to open
        UseVoiceDevice(MakeAlsaVoiceDevice("voice", DeviceConfig(Dir.Path())));
    }
    ~AlsaVoice() override { ResetVoiceMemory(); }
};

TEST_F(AlsaVoice, A44100ByteFilePlaysItsSamplesAndEndsAtThe88thInterrupt) {
    std::string error;
    ASSERT_TRUE(StartSoundCard(error)) << error;
    auto sound = Ramp(22050);
    WriteSamples("msg.raw", sound);
    PlayVoiceFile("msg.raw");
    EXPECT_TRUE(PlaybackActive());
    auto deadline = Steady::now() + std::chrono::seconds(20);
    while (PlaybackActive() && Steady::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(PlaybackActive());
    const auto& v = VoiceMemory();
    EXPECT_EQ(v.SampleCount, 22050u);
    EXPECT_EQ(v.HalvesDone.load(), 88u);
    EXPECT_EQ(v.Remaining, -222);
    ResetVoiceMemory();  // the device closes: the file holds everything played
    // The two halves as loaded, then the half refilled at each interrupt before the last:
    // the 85th refill carries the last 34 samples, the refills after it are silent.
    auto expected = sound;
    expected.resize(89 * VoiceBlockSamples, 0);
    EXPECT_EQ(ReadSamples(Dir.Path() + "/played.raw"), expected);
}

TEST_F(AlsaVoice, RecordingStoppedAfterThreeSecondsSavesWholeBlocksOfWhatWasSaid) {
    auto said = Ramp(12 * VoiceRate);
    WriteSamples(Dir.Path() + "/mic.raw", said);
    std::string error;
    ASSERT_TRUE(StartSoundCard(error)) << error;
    TimedKeys keys;
    auto begun = Steady::now();
    keys.Push(begun + std::chrono::seconds(3), Key::Enter);  // ends the recording
    keys.Push(begun + std::chrono::seconds(3), Key::Enter);  // saves it
    Platform().Keys = &keys;
    RecordToFile("rec.raw");
    double elapsed = std::chrono::duration<double>(Steady::now() - begun).count();
    Platform().Keys = &Platform_.Keys;

    std::string saved = ReadFile("rec.raw");
    EXPECT_EQ(saved.size() % 512, 0u);
    EXPECT_GE(saved.size(), 44100u);  // at least one of the three seconds, however busy
    // Never ahead of the clock, although the device gives samples as fast as they are read.
    EXPECT_LE(saved.size(), elapsed * 2 * VoiceRate + 1024);
    said.resize(saved.size() / 2);
    EXPECT_EQ(ReadSamples("rec.raw"), said);
}

TEST(AlsaVoiceDevice, MissingDeviceFailsWithAReason) {
    auto device = MakeAlsaVoiceDevice("no_such_device_here", "pcm.other { type null }");
    std::string error;
    EXPECT_FALSE(device->Open(error));
    EXPECT_NE(error.find("no_such_device_here"), std::string::npos) << error;
    device->Stop();  // harmless on a device that never opened
    device->Close();
}

}  // namespace
}  // namespace dak::test
