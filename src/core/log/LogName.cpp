// The log's name: typed or given, and found on the disk whatever its case.
#include "core/log/LogName.h"

#include <vector>

#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "formats/TextLog.h"
#include "platform/Exit.h"
#include "platform/FileCase.h"
#include "platform/Files.h"
#include "screen/TextUtil.h"

namespace dak {

std::string TypedLogName(const std::string& typed) { return UpperFilePart(typed); }

void FindExistingLog() {
    auto& lf = LogFiles();
    std::string found = FindFileAnyCase(lf.LogFileName);
    if (found.empty() || found == lf.LogFileName) return;
    bool extensionAdded = lf.LogName.find('.') == std::string::npos;
    lf.LogFileName = found;
    lf.LogName = extensionAdded ? found.substr(0, found.size() - 4) : found;
}

void RefuseLogOfTheOtherMode() {
    const std::string& name = LogFiles().LogFileName;
    File log;
    // A new log, or one that cannot be read: OpenLog creates it or reports it.
    if (!FileExists(name) || log.OpenRead(name) != OpenResult::Ok) return;
    size_t records = static_cast<size_t>(log.Size() / QsoRecord::Size);
    std::vector<uint8_t> bytes(records * QsoRecord::Size);
    bytes.resize(log.Read(bytes.data(), bytes.size()));
    log.Close();
    bool cw = false, phone = false;
    for (size_t at = 0; at + QsoRecord::Size <= bytes.size(); at += QsoRecord::Size)
        (IsPhone(QsoRecord::Decode(&bytes[at]).Mode) ? phone : cw) = true;
    bool cwRun = Run().ContestMode == 1;
    if (cw && !phone && !cwRun)
        EndProgram(ExitLogNotOpened, ReportName() + ": " + name +
                                         " holds CW QSOs: start with /CW, or name another log "
                                         "for phone");
    if (phone && !cw && cwRun)
        EndProgram(ExitLogNotOpened, ReportName() + ": " + name +
                                         " holds phone QSOs: start without /CW, or name another "
                                         "log for CW");
}

}  // namespace dak
