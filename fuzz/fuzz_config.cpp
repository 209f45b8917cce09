// dak.cfg of any bytes, read from the file as start-up reads it: every setting must end in
// its range whatever the file says, then the CQ texts and one message (chosen by the input)
// are laid out and keyed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "cw/Config.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "cw/MorseTable.h"
#include "formats/QsoRecord.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "screen/Screen.h"
#include "support/TestPlatform.h"

using dak::fuzz::Check;

namespace {

void CheckRanges() {
    const auto& s = dak::Settings();
    Check(s.Wpm >= 1 && s.Wpm <= 60);
    Check(s.Weight >= 1 && s.Weight <= 99);
    Check(s.RepeatMax >= 1);
    Check(s.BackupEvery >= 1);
    Check(s.BaudCode <= 9);
    Check(s.TncPort <= 2);  // 0: no TNC line, no port
    Check(s.TimeLag >= -12 && s.TimeLag <= 12);
    Check(s.PttDelayMs >= 1 && s.PttHoldMs >= 1);
    Check(s.MyCall.size() <= 32 && s.MyQth.size() <= 255);
    Check(s.Cq2Text.size() <= 70 && s.Cq3Text.size() <= 70);
    Check(s.BackupDir.empty() || s.BackupDir.back() == '/');
    for (const auto& bank : s.Messages)
        for (const auto& m : bank) Check(m.size() <= 100);
    for (const auto& bank : s.VoiceSlots)
        for (const auto& v : bank) Check(v.Label.size() <= 7 && v.FileName.size() <= 32);
    Check(s.MessageBank <= 2 && s.VoiceBank <= 2);
    for (uint8_t p : s.StartPower)
        Check(p < dak::PowerCount || p == dak::SettingsRecord::NoStartPower);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    static test::TempDir dir;
    static test::TestPlatform platform;
    static bool once = [] {
        ResetScreen();
        BuildBuiltInMorse();
        return true;
    }();
    (void)once;
    ResetSettings();
    ResetKeyer();
    test::WriteFile("dak.cfg", std::string(reinterpret_cast<const char*>(data), size));
    ReadConfig();
    CheckRanges();
    // The texts are the Japanese ones unless a LANGUAGE line says otherwise.
    std::string upper(reinterpret_cast<const char*>(data), size);
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (upper.find("LANGUAGE") == std::string::npos) Check(Texts().Lang == Language::Japanese);

    QsoRecord record;
    record.SetCall("JA1AB");
    record.Power = static_cast<uint8_t>(size % 12);
    int bank = 1 + static_cast<int>(size % 2), number = 1 + static_cast<int>(size / 2 % 9);
    SendMessage(bank, number, record);
    for (int i = 0; i < 20000 && SendActive(); ++i) KeyerTick();
    StopSending();
    StartCqLoop(record, false);
    for (int i = 0; i < 5000 && SendActive(); ++i) KeyerTick();
    StopSending();
    return 0;
}
