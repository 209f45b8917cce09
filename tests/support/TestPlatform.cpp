#include "support/TestPlatform.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/SystemTexts.h"
#include "platform/Idle.h"
#include "platform/Services.h"
#include "screen/AuxWindows.h"
#include "screen/Notes.h"
#include "screen/Popups.h"
#include "screen/QsoClock.h"
#include "screen/Screen.h"

namespace dak::test {

TestPlatform::TestPlatform(int codePage) {
    auto& p = Platform();
    p.Keys = &Keys;
    Keys.Time = &Time;
    p.Time = &Time;
    p.Screen = &Screen;
    p.Sound = &Sound;
    p.CodePage = codePage;
    ResetIdleHandlers();
    ResetTexts();
    ResetScreen();
    ResetPopups();
    InitDialogState();
    ResetQsoClock();
    ResetNotes();
}

TestPlatform::~TestPlatform() {
    auto& p = Platform();
    p.Keys = nullptr;
    p.Time = nullptr;
    p.Screen = nullptr;
    p.Sound = nullptr;
    // Puts back the constructor's default, so a test's own code page does not reach the next one.
    p.CodePage = 932;
    ResetIdleHandlers();
    ResetTexts();
}

TempDir::TempDir() {
    // mkdtemp writes the unique name over the X's in tmpl itself.
    std::string tmpl = (std::filesystem::temp_directory_path() / "dak-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    path_ = made ? made : tmpl;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // With an error code, a failure here does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// A file that cannot be opened reads as "", just like an empty one.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> FilesHere() { return FilesIn("."); }

}  // namespace dak::test
