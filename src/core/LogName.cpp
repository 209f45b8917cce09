// The log's name: typed or given, and found on the disk whatever its case.
#include "core/LogName.h"

#include "core/LogFiles.h"
#include "platform/FileCase.h"
#include "screen/TextUtil.h"

namespace dak {

std::string TypedLogName(const std::string& typed) { return UpperText(typed); }

// Needs LogFileName already set. When nothing is found, or the spelling is the same, both names
// stay as they are.
void FindExistingLog() {
    auto& lf = LogFiles();
    std::string found = FindFileAnyCase(lf.LogFileName);
    if (found.empty() || found == lf.LogFileName) return;
    // Taken before LogName is overwritten below: a name without a dot had the four characters
    // ".bin" added, so TEST with test.bin found becomes test, while x.dat becomes X.DAT whole.
    bool extensionAdded = lf.LogName.find('.') == std::string::npos;
    lf.LogFileName = found;
    lf.LogName = extensionAdded ? found.substr(0, found.size() - 4) : found;
}

}  // namespace dak
