// The text page file and a typed scratch note as bytes of any kind: the page is shown and
// the screen given back unchanged; the note always lays out in 29 characters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/KeyTranslator.h"
#include "screen/AuxWindows.h"
#include "screen/Screen.h"
#include "support/TestPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static test::TempDir dir;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    test::TestPlatform platform;
    test::WriteFile("FUZZ.SUB", bytes);
    auto before = Video().Bytes;
    platform.Keys.Push(Key::Esc);
    ShowTextPage("FUZZ.SUB");
    if (Video().Bytes != before) __builtin_trap();
    if (FormatScratchLine(bytes).size() != ScratchLineWidth) __builtin_trap();
    return 0;
}
