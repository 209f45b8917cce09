// The fakes installed as the platform for one test, with fresh screen and dialog state,
// and a temporary working directory for file tests.
#pragma once

#include <set>
#include <string>

#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/fake/FakeKeyboard.h"

namespace dak::test {

struct TestPlatform {
    FakeKeyboard Keys;
    FakeClock Time;
    FakeDisplay Screen;
    FakeAudio Sound;

    explicit TestPlatform(int codePage = 932);
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;
};

// A fresh temporary directory that is the working directory while the object lives.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

  private:
    std::string path_;
    std::string previous_;
};

// Writes bytes to a file (replacing it).
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// The names in a folder (links and folders included), and in the working directory.
std::set<std::string> FilesIn(const std::string& folder);
std::set<std::string> FilesHere();

}  // namespace dak::test
