// dak.cfg's lines of any bytes, as both programs read them: every line that says something
// keeps the line rules (numbers rising, the keyword in upper case without a blank, no comment
// left in the value, nothing beyond a line's length), reads the same from the text and from
// the file, and the converter's reader takes whatever the lines hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "formats/ConfigFile.h"
#include "formats/StationConfig.h"
#include "support/TestPlatform.h"

using dak::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static test::TempDir dir;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ConfigLine> lines = ConfigLinesOf(text);
    int last = 0;
    for (const ConfigLine& line : lines) {
        Check(line.Number > last);
        last = line.Number;
        Check(line.Raw.find(';') == std::string::npos);
        Check(line.Raw.find('\n') == std::string::npos);
        Check(line.Keyword.size() + line.Raw.size() <= ConfigLineLimit);
        Check(line.Keyword.find_first_of(" \t") == std::string::npos);
        for (char c : line.Keyword) Check(c < 'a' || c > 'z');
        Check(line.Notice || line.Upper.size() == line.Raw.size());
        Check(!line.Notice || line.Keyword.empty());
    }
    test::WriteFile("dak.cfg", text);
    std::vector<ConfigLine> fromFile;
    Check(ReadConfigLines("dak.cfg", fromFile));
    // The file reader ends a line at LF as the text reader does; a CR alone ends none.
    Check(fromFile.size() == lines.size());
    for (size_t i = 0; i < lines.size() && i < fromFile.size(); ++i) {
        Check(fromFile[i].Number == lines[i].Number);
        Check(fromFile[i].Written() == lines[i].Written());
    }
    StationConfig station = StationFromConfig(text);
    Check(station.MyCall.size() <= 32);
    Check(station.Address.size() <= MaxAddressLines);
    return 0;
}
