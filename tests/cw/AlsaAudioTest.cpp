// The ALSA sidetone backend, captured into a file through an ALSA file device.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/Audio.h"
#include "support/TestPlatform.h"

namespace dak::test {
namespace {

std::vector<int16_t> Samples(const std::string& bytes) {
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

TEST(AlsaAudio, KeyedToneIs800HzWithoutClicks) {
    TempDir dir;
    std::string config = "pcm.capture { type file file \"" + dir.Path() +
                         "/tone.raw\" format raw slave { pcm { type null } } }";
    auto audio = MakeAlsaAudio("capture", config);
    std::string error;
    ASSERT_TRUE(audio->Open(error)) << error;
    audio->SetTone(true, 800);
    // The backend paces itself by the clock: wait (with a deadline) until 0.2 s are out.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ReadFile(dir.Path() + "/tone.raw").size() < 48000 * 2 / 5 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio->SetTone(false, 800);
    size_t keyed = ReadFile(dir.Path() + "/tone.raw").size() / 2;
    while (ReadFile(dir.Path() + "/tone.raw").size() / 2 < keyed + 4800 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio->Close();
    auto s = Samples(ReadFile(dir.Path() + "/tone.raw"));
    ASSERT_GT(s.size(), keyed + 4800);
    // Frequency from the rising zero crossings of the steady part.
    size_t from = 48000 / 20, to = keyed - 48000 / 50;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    double hz = crossings * 48000.0 / (to - from);
    EXPECT_NEAR(hz, 800, 10);
    // No step bigger than a sine of this level can make: the ramps avoid clicks.
    int maxStep = 0;
    for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LT(maxStep, 0.35 * 32767 * 2 * M_PI * 800 / 48000 * 1.1);
    // After the key-up the tone dies out: the last 10 ms are silent.
    for (size_t i = s.size() - 480; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
}

TEST(AlsaAudio, SilenceStopsTheDeviceAndTheNextToneStartsIt) {
    TempDir dir;
    std::string file = dir.Path() + "/idle.raw";
    std::string config =
        "pcm.capture { type file file \"" + file + "\" format raw slave { pcm { type null } } }";
    auto audio = MakeAlsaAudio("capture", config);
    std::string error;
    ASSERT_TRUE(audio->Open(error)) << error;
    auto size = [&] { return ReadFile(file).size(); };
    // A second of silence is fed, then nothing more while nothing sounds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    size_t before = 0;
    do {
        before = size();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    } while (size() != before && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(size(), before) << "the device is fed silence for ever";
    EXPECT_LT(before, 48000u * 2 * 3);

    audio->SetTone(true, 800);
    while (size() < before + 4800 * 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio->Close();
    auto s = Samples(ReadFile(file));
    ASSERT_GE(s.size(), before / 2 + 4800) << "the tone did not wake the device";
    int loudest = 0;
    for (size_t i = before / 2; i < s.size(); ++i) loudest = std::max(loudest, std::abs(int{s[i]}));
    EXPECT_GT(loudest, 0.3 * 32767);
}

TEST(AlsaAudio, MissingDeviceFailsWithAReason) {
    auto audio = MakeAlsaAudio("no_such_device_here", "pcm.other { type null }");
    std::string error;
    EXPECT_FALSE(audio->Open(error));
    EXPECT_FALSE(error.empty());
    audio->SetTone(true, 800);  // silent, and harmless
    audio->Close();
}

}  // namespace
}  // namespace dak::test
