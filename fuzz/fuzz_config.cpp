// dak.cfg lines of any bytes, then what start-up does with the result: the CQ texts laid
// out, every message expanded and keyed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/QsoRecord.h"
#include "cw/Config.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "cw/MorseTable.h"
#include "cw/Settings.h"
#include "screen/Screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static bool once = [] {
        ResetScreen();
        BuildBuiltInMorse();
        return true;
    }();
    (void)once;
    ResetSettings();
    ResetKeyer();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ApplyConfigLine(text.substr(start, std::min<size_t>(end - start, 255)));
        start = end + 1;
    }
    const auto& s = Settings();
    LoadSendBuffer(1, s.Cq2Text + "@");
    LoadSendBuffer(2, s.Cq3Text + "@");
    QsoRecord record;
    record.SetCall("JA1AB");
    record.Power = static_cast<uint8_t>(size % 12);
    for (int b = 1; b <= 2; ++b)
        for (int n = 1; n <= 9; ++n) {
            SendMessage(b, n, record);
            for (int i = 0; i < 3000 && SendActive(); ++i) KeyerTick();
        }
    StartCqLoop(record, false);
    for (int i = 0; i < 20000 && SendActive(); ++i) KeyerTick();
    StopSending();
    return 0;
}
