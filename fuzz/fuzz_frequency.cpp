// The side file NAME.frq as arbitrary bytes beside an arbitrary log (the first two bytes say
// how much of the rest is the log): the converter's reading gives a frequency only where an
// entry carries its own record's check and lies on the record's band, and writes it with
// digits that read back as the same hertz; the logger's start takes the same file, leaves
// it whole entries no longer than the log, and gives each QSO what the converter gives it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "formats/FrequencyFile.h"
#include "quentar/Cabrillo.h"
#include "support/TestPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    if (size < 2) return 0;
    size_t binSize = (data[0] | data[1] << 8) % (size - 1);
    std::string bin(reinterpret_cast<const char*>(data + 2), binSize);
    std::string side(reinterpret_cast<const char*>(data + 2 + binSize), size - 2 - binSize);
    std::vector<QsoRecord> records;
    for (size_t at = 0; at + QsoRecord::Size <= bin.size(); at += QsoRecord::Size)
        records.push_back(QsoRecord::Decode(reinterpret_cast<const uint8_t*>(bin.data() + at)));

    std::vector<uint32_t> hz = MatchFrequencies(records, side);
    if (hz.size() != records.size()) std::abort();
    for (size_t i = 0; i < records.size(); ++i) {
        if (hz[i] == 0) continue;
        const auto* entry = reinterpret_cast<const uint8_t*>(side.data() + i * FrequencyEntrySize);
        if ((i + 1) * FrequencyEntrySize > side.size()) std::abort();
        // The entry is exactly the one the logger writes for this record and frequency.
        FrequencyEntry want = EncodeFrequency(records[i], hz[i]);
        for (size_t k = 0; k < FrequencyEntrySize; ++k)
            if (want[k] != entry[k]) std::abort();
        if (BandOfFrequency(hz[i]) != records[i].Band) std::abort();
        // ADIF's megahertz read back as the same hertz; Cabrillo's kilohertz in its column.
        double mhz = std::strtod(FrequencyMhz(hz[i]).c_str(), nullptr);
        if (std::llround(mhz * 1e6) != hz[i]) std::abort();
        std::string line = CabrilloQsoLine(records[i], 2024, "DL1TST", hz[i]);
        size_t q = line.find("QSO: ");
        if (q == std::string::npos || line.size() < q + 10) std::abort();
        std::string column = line.substr(q + 5, 5);
        if (std::atoi(column.c_str()) != FrequencyKhz(hz[i])) std::abort();
    }

    // The logger's start on the same two files.
    static test::TempDir dir;
    test::TestPlatform platform;
    ResetLogFiles();
    ResetRunState();
    std::remove("F.bin.partial");
    std::remove("F.frq.partial");
    test::WriteFile("F.bin", bin);
    test::WriteFile("F.frq", side);
    LogFiles().LogName = "F";
    BindLogFile();
    OpenLog();
    InitMemoFile();
    LoadQsoList();
    uint64_t sideSize = FileSize("F.frq");
    if (sideSize % FrequencyEntrySize != 0) std::abort();
    if (sideSize > records.size() * FrequencyEntrySize) std::abort();
    size_t i = 0;
    for (const QsoNode& n : LogFiles().Qsos)
        if (i >= hz.size() || n.FrequencyHz != hz[i++]) std::abort();
    if (i != records.size()) std::abort();
    ResetLogFiles();
    return 0;
}
