// Voice files for the tests: .RAW sounds of known samples, written and read back.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/FakeVoiceDevice.h"
#include "support/TestPlatform.h"
#include "voice/VoiceMemory.h"

namespace dak::test {

// n samples that are never silent and differ from their neighbours: a copy that slips,
// drops or repeats a block shows.
inline std::vector<int16_t> Ramp(size_t n, int first = 1) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>((first + i) % 30000 + 1);
    return s;
}

inline void WriteSamples(const std::string& path, const std::vector<int16_t>& samples) {
    std::string bytes(samples.size() * 2, '\0');
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    WriteFile(path, bytes);
}

inline std::vector<int16_t> ReadSamples(const std::string& path) {
    std::string bytes = ReadFile(path);
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// A fresh voice memory on a stepped fake device, opened.
inline FakeVoiceDevice* UseFakeVoiceDevice() {
    ResetVoiceMemory();
    auto device = std::make_unique<FakeVoiceDevice>();
    FakeVoiceDevice* raw = device.get();
    UseVoiceDevice(std::move(device));
    std::string error;
    StartSoundCard(error);
    return raw;
}

}  // namespace dak::test
