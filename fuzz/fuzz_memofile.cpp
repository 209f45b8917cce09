// Any bytes as the memo file: the start keeps its whole records and sets the torn tail
// aside, the logger and the converter read every memo alike, and a memo added afterwards
// lands right after the last whole record with every old byte left as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "formats/MemoStore.h"
#include "platform/KeyTranslator.h"
#include "support/TestPlatform.h"

using dak::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static test::TempDir dir;
    test::TestPlatform platform;
    ResetLogFiles();
    ResetRunState();
    std::remove("F.bin");
    std::remove("F.mem.partial");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    test::WriteFile("F.mem", bytes);
    LogFiles().LogName = "F";
    BindLogFile();
    OpenLog();
    InitMemoFile();
    const size_t whole = size / MemoRecordSize * MemoRecordSize;
    Check(FileSize("F.mem") == whole);
    Check(test::ReadFile("F.mem") == bytes.substr(0, whole));
    Check(whole == size ? !FileExists("F.mem.partial")
                        : test::ReadFile("F.mem.partial") == bytes.substr(whole));
    Check(LogFiles().MemoCount == static_cast<int16_t>(whole / MemoRecordSize));
    MemoStore store = MemoStoreFromBytes(bytes.substr(0, whole));
    for (int n = 1; n <= LogFiles().MemoCount; ++n)
        Check(DecodeMemo(reinterpret_cast<const uint8_t*>(bytes.data()) +
                         static_cast<size_t>(n - 1) * MemoRecordSize) == store.Text(n));
    // A new memo for a QSO without one.
    QsoRecord r;
    platform.Keys.Type("NOTE");
    platform.Keys.Push(Key::Enter);
    EditMemo(r);
    Check(r.MemoNo == LogFiles().MemoCount && r.MemoNo == static_cast<int16_t>(whole / 256 + 1));
    auto added = EncodeMemo("NOTE");
    Check(test::ReadFile("F.mem") ==
          bytes.substr(0, whole) + std::string(added.begin(), added.end()));
    ResetLogFiles();
    return 0;
}
