// Any command line (arguments taken from the input's lines): it is either refused with one
// printable line and the file-name status, or every file name it sets can name a file, the
// log name is the last argument that is no option (its folders as given, its own name in
// upper case), and the names derived from it stay beside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "core/CommandLine.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "formats/Settings.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "support/TestPlatform.h"

using dak::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static test::TestPlatform platform;
    std::vector<std::string> args;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size() && args.size() < 16) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string arg = text.substr(start, end - start);
        for (char& c : arg)
            if (c == '\0') c = ' ';  // an argument never holds a NUL
        args.push_back(arg);
        start = end + 1;
    }
    ResetSettings();
    ResetLogFiles();
    ResetRunState();
    try {
        ApplyCommandLine(args);
    } catch (const ProgramExit& e) {
        Check(e.Status == ExitBadFileName);
        Check(e.Message.rfind("dak: the file name of ", 0) == 0);
        for (unsigned char c : e.Message) Check(c >= 0x20 && c != 0x7F);
        Check(e.Message.size() < 200);
        return 0;
    }
    Check(FileNameProblem(Settings().SubFileName).empty());
    Check(FileNameProblem(Settings().SpcFileName).empty());
    std::string last;
    for (const auto& a : args)
        if (a.empty() || (a[0] != '-' && a[0] != '/')) last = UpperFilePart(a);
    Check(LogFiles().LogName == last);
    if (last.empty() || !FileNameProblem(last).empty()) return 0;
    BindLogFile();
    const std::string& log = LogFiles().LogFileName;
    Check(log == last || log == last + ".bin");
    // Every derived name is the log's own, in its folder.
    const std::string base = BaseName();
    Check(log.compare(0, base.size(), base) == 0);
    for (const std::string& derived : {MemoFileName(), BackupFileName(), LockFileName()})
        Check(derived.compare(0, base.size(), base) == 0 &&
              derived.find('/', base.size()) == std::string::npos);
    return 0;
}
