#include "support/QuentarClaim.h"

#include "platform/Console.h"
#include "quentar/Quentar.h"
#include "support/FormatReaders.h"
#include "support/TestPlatform.h"

namespace dak::test {
namespace {

// Says nothing and answers the overwrite question with "y".
class QuietConsole : public Console {
  public:
    void Write(std::string_view) override {}
    void WriteError(std::string_view) override {}
    void Flush() override {}
    int ReadKey() override { return 'y'; }
    bool IsTerminal() override { return false; }
    bool LocaleIsUtf8() override { return true; }
};

}  // namespace

long QuentarClaim(const std::string& logName, bool phone, int year) {
    QuietConsole console;
    int status = RunQuentar({"--cabrillo", phone ? "--mode=SSB" : "--mode=CW", "--call=DL1TST",
                             "--year=" + std::to_string(year), logName},
                            console);
    if (status != 0) return -1;
    std::string error;
    CabrilloLog log = ReadCabrillo(ReadFile(logName + ".log"), error);
    if (!error.empty() || log.Tags.count("CLAIMED-SCORE") == 0) return -1;
    return std::stol(log.Tags["CLAIMED-SCORE"]);
}

}  // namespace dak::test
