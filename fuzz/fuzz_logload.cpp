// Arbitrary bytes as a log file: opening and loading it must never crash, must set a cut
// tail aside, and must leave the file and the list holding the same whole records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "platform/Exit.h"
#include "screen/Screen.h"
#include "support/TestPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static dak::test::TempDir dir;
    dak::test::TestPlatform platform;
    dak::ResetLogFiles();
    dak::ResetRunState();
    std::remove("F.bin.partial");
    dak::test::WriteFile("F.bin", std::string(reinterpret_cast<const char*>(data), size));
    dak::LogFiles().LogName = "F";
    dak::BindLogFile();
    dak::OpenLog();
    dak::InitMemoFile();
    dak::LoadQsoList();
    dak::SetTextWindow(2, 3, 31, 23);
    dak::ShowRecentQsos();
    size_t records = size / dak::QsoRecord::Size;
    if (dak::FileSize("F.bin") != records * dak::QsoRecord::Size) std::abort();
    if (dak::LogFiles().Qsos.Count() != records) std::abort();
    if (size % dak::QsoRecord::Size != 0 &&
        dak::FileSize("F.bin.partial") != size % dak::QsoRecord::Size)
        std::abort();
    dak::ResetLogFiles();
    return 0;
}
