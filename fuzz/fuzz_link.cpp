// Arbitrary bytes as link traffic: fed to LinkBuffer in the chunks the packet link would
// append, each consumed one message per pass; every QSO logged must be in range and the
// list, the file and the buffer must stay consistent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "core/station/LinkMessages.h"
#include "formats/QsoRecord.h"
#include "platform/Files.h"
#include "screen/Screen.h"
#include "support/TestPlatform.h"

using dak::fuzz::Check;

namespace {

void CheckRecord(const dak::QsoRecord& q) {
    Check(q.Month >= 1 && q.Month <= 12);
    Check(q.Day >= 1 && q.Day <= 31);
    Check(q.TimeHhmm >= 0 && q.TimeHhmm <= 2359 && q.TimeHhmm % 100 <= 59);
    Check(q.RcvdS <= 8);
    Check(q.Band <= 5);
    Check(q.Mode <= 1);
    Check(q.Power <= 10);
    Check(q.Points <= 3);
    Check(q.NewMult <= 1);
    Check(q.Cq <= 1);
    Check(q.MemoNo == 0);
    Check(q.Exchange[3] == ' ');  // a code of up to three characters, as the field holds
}

struct World {
    dak::test::TempDir Dir;
    dak::test::TestPlatform Platform;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static auto* world = new World;
    (void)world;
    ResetLogFiles();
    ResetRunState();
    ResetLinkMessages();
    if (FileExists("FUZZ.bin")) RemoveFile("FUZZ.bin");
    LogFiles().LogName = "FUZZ";
    BindLogFile();
    OpenLog();
    InitMemoFile();
    LoadQsoList();
    if (size > 0) {
        // The first byte picks the contest mode and edit mode, so both paths are fed.
        Run().ContestMode = data[0] & 1;
        Screen().EditMode = (data[0] & 2) != 0;
        ++data;
        --size;
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // A line feed in the input ends one appended chunk, as a received line would.
    for (size_t k = 0; k <= bytes.size(); ++k) {
        if (k < bytes.size() && bytes[k] != '\n') continue;
        AppendLinkBuffer(std::string_view(bytes).substr(start, k - start));
        start = k + 1;
        Check(LinkMessages().LinkBuffer.size() <= LinkBufferLimit);
        for (int pass = 0; LinkMessageWaiting(); ++pass) {
            size_t before = LinkMessages().LinkBuffer.size();
            ProcessLinkMessage();
            Check(LinkMessages().LinkBuffer.size() <= LinkBufferLimit);
            // Outside edit mode every pass consumes something; in edit mode a "!SQ" may go
            // round behind the others, so stop after a bounded number of passes.
            if (!Screen().EditMode) Check(LinkMessages().LinkBuffer.size() < before);
            if (pass > 200) break;
        }
    }
    size_t count = 0;
    for (const QsoNode& n : LogFiles().Qsos) {
        CheckRecord(n.Record);
        ++count;
    }
    Check(count == LogFiles().Qsos.Count());
    Check(LogRecordCount() == count);
    Screen().EditMode = false;
    return 0;
}
