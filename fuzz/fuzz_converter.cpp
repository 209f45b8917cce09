// The converter's inputs as arbitrary bytes: the first two bytes say how much of the rest
// is the binary log, the remainder is the memo file (and, read as dak.cfg, the station's
// keywords). Every output keeps its shape: one text line per whole record (in UTF-8 too,
// and valid there), a config call
// only of its own line, an ADI file of ASCII alone, Cabrillo lines of printable ASCII.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/MemoStore.h"
#include "formats/StationConfig.h"
#include "formats/TextLog.h"
#include "quentar/Adif.h"
#include "quentar/Cabrillo.h"
#include "quentar/ContestQso.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    if (size < 2) return 0;
    size_t binSize = (data[0] | data[1] << 8) % (size - 1);
    std::string_view bin(reinterpret_cast<const char*>(data + 2), binSize);
    std::string_view mem(reinterpret_cast<const char*>(data + 2 + binSize), size - 2 - binSize);
    MemoStore memos = MemoStoreFromBytes(mem);

    std::string text;
    size_t records = AppendTextLines(text, bin, memos);
    if (records != bin.size() / QsoRecord::Size) __builtin_trap();
    size_t lineEnds = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n') {
            if (k == 0 || text[k - 1] != '\r') __builtin_trap();
            ++lineEnds;
        } else if (text[k] == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n')) {
            __builtin_trap();
        }
    }
    if (lineEnds != records) __builtin_trap();

    // The text log in UTF-8: the same lines, fixed columns of ASCII, the memos valid UTF-8.
    std::string utf8;
    if (AppendTextLines(utf8, bin, memos, TextEncoding::Utf8) != records) __builtin_trap();
    for (size_t start = 0, k = 0; k < utf8.size(); ++k) {
        auto c = static_cast<unsigned char>(utf8[k]);
        if (c == '\n') start = k + 1;
        if (c >= 0x80 && k - start < 68) __builtin_trap();
        if (c < 0x80) continue;
        size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 9;
        if (c < 0xC2 || c > 0xF4 || k + more >= utf8.size() + 0) __builtin_trap();
        for (size_t m = 1; m <= more; ++m)
            if ((static_cast<unsigned char>(utf8[k + m]) & 0xC0) != 0x80) __builtin_trap();
        k += more;
    }

    std::vector<QsoRecord> cw;
    std::string adif, adx;
    AppendAdifHeader(adif);
    AppendAdxHeader(adx);
    const auto* p = reinterpret_cast<const uint8_t*>(bin.data());
    for (size_t i = 0; i < records; ++i) {
        QsoRecord r = QsoRecord::Decode(p + i * QsoRecord::Size);
        if (!IsPhone(r.Mode)) cw.push_back(r);
        std::string line = CabrilloQsoLine(r, 2024, "DL1TST");
        for (unsigned char c : line)
            if (c < 0x20 || c > 0x7E) __builtin_trap();
        unsigned faults = FaultsOf(r, 2024);
        if ((line.rfind("X-QSO: ", 0) == 0) != (faults != FaultNone)) __builtin_trap();
        if (FaultText(r, faults).empty() != (faults == FaultNone)) __builtin_trap();
        if (!IsContestQso(r, 2024)) continue;
        AppendAdifRecord(adif, r, 2024, memos, "DL1TST");
        AppendAdxRecord(adx, r, 2024, memos, "DL1TST");
    }
    AppendAdxEnd(adx);
    for (unsigned char c : adif)
        if (c >= 0x80) __builtin_trap();
    CabrilloStation station;
    station.Call = "DL1TST";
    std::string cabrillo = CabrilloLog(cw, LogMode::Cw, 2024, station);
    if (cabrillo.rfind("START-OF-LOG: 3.0\r\n", 0) != 0) __builtin_trap();
    ContestTally score = ContestScore(cw, 2024);
    if (score.Qsos() + score.Dupes + score.NotCounted != static_cast<int64_t>(cw.size()) ||
        score.Mults() > score.Qsos())
        __builtin_trap();

    StationConfig config = StationFromConfig(mem);
    if (config.MyCall.size() > 32 || config.MyCall.find('\n') != std::string::npos)
        __builtin_trap();
    if (config.Address.size() > MaxAddressLines) __builtin_trap();
    return 0;
}
