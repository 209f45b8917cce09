// Any bytes as a voice .RAW file (odd sizes, empty, and sizes past the memory the system
// can give, made from the first byte): a file that fits plays its whole samples exactly,
// an odd last byte dropped, then silence to the block's end; one that does not fit ends the
// program with the memory report and plays nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/Exit.h"
#include "support/TestPlatform.h"
#include "support/VoiceSamples.h"

using dak::fuzz::Check;

namespace {
constexpr uint64_t FreeBytes = 1 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static test::TempDir dir;
    static test::TestPlatform platform;
    FakeVoiceDevice* device = test::UseFakeVoiceDevice();
    VoiceMemory().FreeMemory = [] { return FreeBytes; };
    // The first byte stretches the file with its own bytes repeated, up to about 2 MB.
    std::string file;
    if (size > 0) {
        std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
        size_t want = rest.size() + (data[0] >= 0xF0 ? (data[0] - 0xEF) * 128 * 1024 : 0);
        while (!rest.empty() && file.size() < want) file += rest;
        if (file.size() > want) file.resize(want);
    }
    test::WriteFile("m.raw", file);
    uint64_t wanted = (file.size() / 2 * 2 / 1024 + 1) * 1024;
    try {
        PlayVoiceFile("m.raw");
    } catch (const ProgramExit& e) {
        Check(e.Status == ExitNoVoiceMemory && wanted > FreeBytes);
        Check(!PlaybackActive() && device->Played.empty());
        ResetVoiceMemory();
        return 0;
    }
    Check(wanted <= FreeBytes);
    for (int blocks = 0; blocks < 100000 && device->Block(); ++blocks) {
    }
    Check(!PlaybackActive());
    size_t samples = file.size() / 2;
    Check(device->Played.size() >= samples);
    Check(device->Played.size() % VoiceBlockSamples == 0);
    Check(device->Played.size() < samples + 3 * VoiceBlockSamples + 1);
    Check(std::memcmp(device->Played.data(), file.data(), samples * 2) == 0);
    for (size_t i = samples; i < device->Played.size(); ++i) Check(device->Played[i] == 0);
    ResetVoiceMemory();
    return 0;
}
