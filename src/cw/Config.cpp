// The dak.cfg reader: defaults, the keyword lines, and what follows from them (the CQ
// texts in send buffers 1 and 2, the key lines at rest).
#include "cw/Config.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cw/Keyer.h"
#include "cw/Paddle.h"
#include "cw/VoiceLink.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Files.h"
#include "platform/SerialPort.h"
#include "platform/StationLine.h"
#include "platform/Text.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {

constexpr uint16_t PrinterBase[] = {0x378, 0x278, 0x3BC};
constexpr uint16_t SerialBase[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

std::string ReplaceAll(std::string text, std::string_view token, std::string_view with) {
    size_t at = 0;
    while ((at = text.find(token, at)) != std::string::npos) {
        text.replace(at, token.size(), with);
        at += with.size();
    }
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Backup directories end in "/"; a DOS-style trailing backslash is taken as one.
std::string DirectoryText(std::string dir) {
    if (dir.empty()) return dir;
    if (dir.back() == '\\') dir.back() = '/';
    if (dir.back() != '/') dir += '/';
    return Cut(dir, 255);
}

// "F<d>_A" / "F<d>_B" (and with a leading "V" for the voice slots): bank 0..1, message d.
bool MessageKeyword(std::string_view key, size_t offset, int& bank, int& number) {
    if (key.size() < offset + 4) return false;
    if (key[offset] != 'F' || key[offset + 2] != '_') return false;
    char d = key[offset + 1], b = key[offset + 3];
    if (d < '1' || d > '9' || (b != 'A' && b != 'B')) return false;
    number = d - '0';
    bank = b == 'A' ? 0 : 1;
    return true;
}

// CWPORT WINKEYER [device] and CWPORT RIG: a keyer that takes text keys instead of a line.
bool ApplyTextKeyerPort(std::string_view value, std::string_view original) {
    auto& s = Settings();
    std::string word = TrimRight(value.substr(0, value.find_first_of(" \t")));
    if (word == "RIG" && TrimRight(value) == "RIG") {
        s.TextKeyerKind = TextKeyerType::Radio;
        s.TextKeyerDevice.clear();
    } else if (word == "WINKEYER") {
        std::string rest = TrimRight(original.substr(std::min(original.size(), word.size())));
        size_t start = rest.find_first_not_of(" \t");
        s.TextKeyerKind = TextKeyerType::WinKeyer;
        s.TextKeyerDevice =
            start == std::string::npos ? "/dev/ttyUSB0" : Cut(rest.substr(start), 255);
    } else {
        return false;
    }
    s.PortKind = PcPort::None;
    s.KeyDevice.clear();
    return true;
}

void ApplyPort(std::string_view value, std::string_view original) {
    auto& s = Settings();
    if (ApplyTextKeyerPort(value, original)) return;
    if (!original.empty() && original[0] == '/') {
        // A device path (a USB serial adapter, a parallel port by name) keeps its case.
        s.KeyDevice = TrimRight(original);
        s.TextKeyerKind = TextKeyerType::None;
        s.PortKind = s.KeyDevice.find("parport") != std::string::npos ? PcPort::Lpt1 : PcPort::Com1;
        s.KeyPort = s.PortKind == PcPort::Lpt1 ? PrinterBase[0] + 2 : SerialBase[0] + 4;
        return;
    }
    if (value.size() < 4) return;
    std::string_view kind = value.substr(0, 3);
    int n = value[3] - '0';
    if (kind == "LPT" && n >= 1 && n <= 3) {
        s.KeyPort = static_cast<uint16_t>(PrinterBase[n - 1] + 2);
        s.PortKind = PcPortLpt(n);
        s.KeyDevice.clear();
        s.TextKeyerKind = TextKeyerType::None;
    } else if (kind == "COM" && n >= 1 && n <= 4) {
        s.KeyPort = static_cast<uint16_t>(SerialBase[n - 1] + 4);
        s.PortKind = PcPortCom(n);
        s.KeyDevice.clear();
        s.TextKeyerKind = TextKeyerType::None;
    }
}

// RIG model [device or host:port [speed]]: a line that does not read whole is ignored, as
// every bad value is, and no radio is used.
void ApplyRig(const std::string& value) {
    std::vector<std::string> words;
    size_t pos = 0;
    while ((pos = value.find_first_not_of(" \t", pos)) != std::string::npos) {
        size_t end = value.find_first_of(" \t", pos);
        words.push_back(
            value.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end;
    }
    auto whole = [](const std::string& w, int low, int high, int& out) {
        if (w.empty() || w.size() > 7 || w.find_first_not_of("0123456789") != std::string::npos)
            return false;
        int n = std::stoi(w);
        if (n < low || n > high) return false;
        out = n;
        return true;
    };
    int model = 0, speed = 0;
    if (words.empty() || words.size() > 3 || !whole(words[0], 1, 9999999, model)) return;
    if (words.size() == 3 && !whole(words[2], 300, 4000000, speed)) return;
    auto& s = Settings();
    s.RigModel = model;
    s.RigPath = words.size() >= 2 ? Cut(words[1], 255) : std::string();
    s.RigSpeed = speed;
}

// PADDLE: a printer port's status lines, a serial port's modem status lines, or a device.
void ApplyPaddlePort(std::string_view value, std::string_view original) {
    auto& s = Settings();
    if (!original.empty() && original[0] == '/') {
        s.PaddleDevice = TrimRight(original);
        s.PaddleKind =
            s.PaddleDevice.find("parport") != std::string::npos ? PcPort::Lpt1 : PcPort::Com1;
        s.PaddlePort = s.PaddleKind == PcPort::Lpt1 ? PrinterBase[0] + 1 : SerialBase[0] + 6;
        return;
    }
    if (value.size() < 4) return;
    std::string_view kind = value.substr(0, 3);
    int n = value[3] - '0';
    if (kind == "LPT" && n >= 1 && n <= 3) {
        s.PaddlePort = static_cast<uint16_t>(PrinterBase[n - 1] + 1);
        s.PaddleKind = PcPortLpt(n);
        s.PaddleDevice.clear();
    } else if (kind == "COM" && n >= 1 && n <= 4) {
        // The modem status register of the port.
        s.PaddlePort = static_cast<uint16_t>(SerialBase[n - 1] + 6);
        s.PaddleKind = PcPortCom(n);
        s.PaddleDevice.clear();
    }
}

// One keyword line's value as its handler takes it: as written (file names, texts and
// devices keep their case) and in upper case (everything else is read in any case).
struct KeywordValue {
    const std::string& Raw;
    const std::string& Upper;
    std::optional<long> Number() const { return ConfigNumber(Upper); }
    // The low byte of a number, as the one-byte settings take it.
    std::optional<int> LowByte() const {
        auto n = Number();
        if (!n) return std::nullopt;
        return static_cast<int>(static_cast<uint8_t>(*n));
    }
};

void ApplyCqText(const std::string& key, const KeywordValue& v) {
    auto& s = Settings();
    std::string text = Cut(ReplaceAll(v.Raw, "$M", s.MyCall), 70);
    (key == "CQ2" ? s.Cq2Text : s.Cq3Text) = text;
}

void ApplyBackupDir(const std::string&, const KeywordValue& v) {
    // A directory name: its case matters on this system.
    Settings().BackupDir = DirectoryText(TrimRight(v.Raw));
}

void ApplySave(const std::string&, const KeywordValue& v) {
    if (auto n = v.LowByte(); n && *n >= 1) Settings().BackupEvery = static_cast<uint16_t>(*n);
}

void ApplyBaud(const std::string&, const KeywordValue& v) {
    static const char* const speeds[] = {"110",  "150",  "300",  "600",   "1200",
                                         "2400", "4800", "9600", "19200", "38400"};
    auto& s = Settings();
    for (int i = 0; i < 10; ++i)
        if (v.Upper == speeds[i]) {
            s.BaudCode = static_cast<uint8_t>(i);
            s.BaudFromConfig = true;
        }
}

void ApplyWpm(const std::string&, const KeywordValue& v) {
    auto& s = Settings();
    if (auto n = v.LowByte(); n && *n >= 1 && *n <= 60) s.Wpm = static_cast<uint8_t>(*n);
    SetSpeed(s.Wpm);
}

void ApplyCqMax(const std::string&, const KeywordValue& v) {
    if (auto n = v.LowByte(); n && *n >= 1) Settings().RepeatMax = static_cast<uint8_t>(*n);
}

void ApplyWeight(const std::string&, const KeywordValue& v) {
    if (auto n = v.LowByte(); n && *n >= 1 && *n <= 99)
        Settings().Weight = static_cast<uint8_t>(*n);
}

void ApplyPttDelay(const std::string&, const KeywordValue& v) {
    // Milliseconds beyond what the 16-bit setting holds are bad values like any other.
    if (auto n = v.Number(); n && *n >= 1 && *n <= 65535) SetPttDelay(static_cast<uint16_t>(*n));
    Settings().PttEnabled = true;
}

void ApplyPttHold(const std::string&, const KeywordValue& v) {
    if (auto n = v.Number(); n && *n >= 1 && *n <= 65535) SetPttHold(static_cast<uint16_t>(*n));
}

void ApplyTimeLag(const std::string&, const KeywordValue& v) {
    auto& s = Settings();
    if (auto n = v.Number(); n && *n >= -12 && *n <= 12) {
        s.TimeLag = static_cast<int16_t>(*n);
        s.TimeLagSet = true;
    }
}

void ApplyQth(const std::string&, const KeywordValue& v) { Settings().MyQth = Cut(v.Upper, 255); }

void ApplyMyCall(const std::string&, const KeywordValue& v) {
    Settings().MyCall = Cut(v.Upper, 32);
}

void ApplyLoop(const std::string& key, const KeywordValue& v) {
    auto& s = Settings();
    if (auto r = ConfigReal(v.Upper)) (key == "LOOP" ? s.CwLoopSeconds : s.VoiceLoopSeconds) = *r;
}

void ApplyTnc(const std::string&, const KeywordValue& v) {
    auto& s = Settings();
    // A device path, or host:port of a telnet cluster; either keeps its case.
    if (!v.Raw.empty() && (v.Raw[0] == '/' || IsNetworkAddress(TrimRight(v.Raw)))) {
        s.TncDevice = TrimRight(v.Raw);
    } else if (v.Upper.size() >= 4 && (v.Upper[3] == '1' || v.Upper[3] == '2')) {
        s.TncPort = static_cast<uint8_t>(v.Upper[3] - '0');
    }
}

void ApplyTone(const std::string&, const KeywordValue& v) { Settings().Tone = v.Upper != "OFF"; }

void ApplyCutLetter(const std::string& key, const KeywordValue& v) {
    auto& s = Settings();
    if (v.Upper.empty()) return;
    (key == "ZERO" ? s.CutZero : key == "ONE" ? s.CutOne : s.CutNine) = v.Upper[0];
}

void ApplyReverse(const std::string&, const KeywordValue& v) {
    auto& s = Settings();
    if (v.Upper.rfind("ON", 0) == 0) std::swap(s.PaddleCodeA, s.PaddleCodeB);
}

void ApplySound(const std::string&, const KeywordValue& v) {
    if (v.Upper.rfind("ON", 0) != 0) return;
    if (VoiceLink().StartSoundCard) {
        VoiceLink().StartSoundCard();
    } else {
        WriteLine("No sound device for the voice memory.");
        Delay(1000);
    }
}

void ApplyCwPort(const std::string&, const KeywordValue& v) { ApplyPort(v.Upper, v.Raw); }
void ApplyPaddle(const std::string&, const KeywordValue& v) { ApplyPaddlePort(v.Upper, v.Raw); }
void ApplyRigLine(const std::string&, const KeywordValue& v) { ApplyRig(v.Raw); }

// POWER watts (every band) or POWER band watts, the band in MHz as the entry line shows it
// and the watts one of the powers the logger keeps ("1000", "1K" or "1KW" for 1 kW, a
// trailing "W" allowed).
void ApplyPower(const std::string&, const KeywordValue& v) {
    static const char* const bands[] = {"1.9", "3.5", "7", "14", "21", "28"};
    static const char* const watts[] = {"1",  "2",   "5",   "10",  "20",  "25",
                                        "50", "100", "200", "500", "1000"};
    std::string band, w = TrimRight(v.Upper);
    if (size_t blank = w.find_first_of(" \t"); blank != std::string::npos) {
        band = w.substr(0, blank);
        w = w.substr(w.find_first_not_of(" \t", blank));
        if (w.find_first_of(" \t") != std::string::npos) return;
    }
    if (w == "1K" || w == "1KW" || w == "KW") w = "1000";
    if (w.size() > 1 && w.back() == 'W') w.pop_back();
    int power = -1;
    for (int i = 0; i < 11; ++i)
        if (w == watts[i]) power = i;
    if (power < 0) return;
    auto& start = Settings().StartPower;
    for (size_t b = 0; b < start.size(); ++b)
        if (band.empty() || band == bands[b]) start[b] = static_cast<uint8_t>(power);
}

// JA (the default) or EN; any other value leaves the language as it was.
void ApplyLanguage(const std::string&, const KeywordValue& v) {
    LanguageFromName(v.Raw, Texts().Lang);
}

// LINK and LINKKEY keep their case: a host name, and a secret whose every byte counts.
void ApplyLink(const std::string&, const KeywordValue& v) {
    std::string value = TrimRight(v.Raw), host, port;
    if (SplitLinkAddress(value, host, port)) Settings().LinkAddress = value;
}
void ApplyLinkKey(const std::string&, const KeywordValue& v) {
    Settings().LinkKey = TrimRight(v.Raw);
}

// HISTORY names a file: its case is kept.
void ApplyHist(const std::string&, const KeywordValue& v) {
    Settings().HistoryFileName = Cut(TrimRight(v.Raw), 255);
}

// SPOTAGE: 1 minute to a day.
void ApplyAge(const std::string&, const KeywordValue& v) {
    if (auto n = v.Number(); n && *n >= 1 && *n <= 1440)
        Settings().SpotAgeMinutes = static_cast<int>(*n);
}

struct KeywordHandler {
    std::string_view Name;
    void (*Apply)(const std::string& key, const KeywordValue& value);
};

// Every keyword of dak.cfg but the message lines (F1_A.., VF1_A..), which are read by pattern.
constexpr KeywordHandler Keywords[] = {
    {"MYCALL", ApplyMyCall},  {"PROV", ApplyQth},          {"ZONE", ApplyQth},
    {"CWPORT", ApplyCwPort},  {"WPM", ApplyWpm},           {"WEIGHT", ApplyWeight},
    {"TONE", ApplyTone},      {"PTTDELAY", ApplyPttDelay}, {"PTTHOLD", ApplyPttHold},
    {"ZERO", ApplyCutLetter}, {"ONE", ApplyCutLetter},     {"NINE", ApplyCutLetter},
    {"LOOP", ApplyLoop},      {"VLOOP", ApplyLoop},        {"CQMAX", ApplyCqMax},
    {"CQ2", ApplyCqText},     {"CQ3", ApplyCqText},        {"SOUND", ApplySound},
    {"PADDLE", ApplyPaddle},  {"REVERSE", ApplyReverse},   {"TNC", ApplyTnc},
    {"BAUD", ApplyBaud},      {"RIG", ApplyRigLine},       {"TIMELAG", ApplyTimeLag},
    {"BAK", ApplyBackupDir},  {"SAVE", ApplySave},         {"LANGUAGE", ApplyLanguage},
    {"LINK", ApplyLink},      {"LINKKEY", ApplyLinkKey},   {"POWER", ApplyPower},
    {"HISTORY", ApplyHist},  // the call history
    {"SPOTAGE", ApplyAge},   // the band map
};

void ApplyKeyword(const std::string& key, const std::string& rawValue) {
    auto& s = Settings();
    int bank = 0, number = 0;
    if (MessageKeyword(key, 0, bank, number)) {
        s.Messages[bank][number] = Cut(rawValue, 100);
        return;
    }
    if (!key.empty() && key[0] == 'V' && MessageKeyword(key, 1, bank, number)) {
        size_t split = rawValue.find_first_of(" \t");
        std::string label = rawValue.substr(0, split);
        std::string file;
        if (split != std::string::npos) {
            size_t start = rawValue.find_first_not_of(" \t", split);
            if (start != std::string::npos) file = TrimRight(rawValue.substr(start));
        }
        auto& slot = s.VoiceSlots[bank][number];
        slot.Label = Cut(label, 7);
        file = Cut(file, 32);
        File probe;
        if (!file.empty() && probe.OpenRead(file) == OpenResult::Ok) slot.FileName = file;
        return;
    }
    std::string upper = UpperText(rawValue);
    for (const auto& k : Keywords)
        if (k.Name == key) {
            k.Apply(key, KeywordValue{rawValue, upper});
            return;
        }
}

}  // namespace

std::vector<std::string_view> ConfigKeywordNames() {
    std::vector<std::string_view> names;
    for (const auto& k : Keywords) names.push_back(k.Name);
    return names;
}

namespace {

void Defaults() {
    auto& s = Settings();
    ResetTexts();
    s.BaudCode = 4;
    s.BaudFromConfig = false;
    s.BackupEvery = 10;
    s.BackupDir.clear();
    if (const char* bak = std::getenv("BAK"); bak && *bak) s.BackupDir = DirectoryText(bak);
    s.PttEnabled = false;
    SetPttDelay(200);
    SetPttHold(200);
    for (int b = 0; b < 2; ++b)
        for (int d = 1; d <= 9; ++d) {
            s.Messages[b][d].clear();
            s.VoiceSlots[b][d] = VoiceSlot{};
        }
    s.VoiceBank = 1;
    s.CutZero = 'O';
    s.CutOne = 'A';
    s.CutNine = 'N';
    s.Tone = true;
    SetSpeed(35);
    s.MessageBank = 1;
    {
        KeyerAccess k;
        k->RepeatCount = 0;
        k->ActiveBuffer = 0;
    }
    s.RepeatMax = 15;
    s.MyCall.clear();
    s.Cq2Text.clear();
    s.Cq3Text.clear();
    s.PaddleCodeA = 1;
    s.PaddleCodeB = 3;
    s.SubFileName = "DAK.SUB";
    s.SpcFileName = "DAK.SPC";
    s.TncPort = 0;
    s.TncDevice.clear();
    s.PaddlePort = 0;
    s.PaddleKind = PcPort::None;
    s.PaddleDevice.clear();
    s.SoundCard = false;
    s.TimeLag = -9;
    s.TimeLagSet = false;
    s.LinkAddress.clear();
    s.LinkKey.clear();
    s.StartPower.fill(SettingsRecord::NoStartPower);
    s.HistoryFileName.clear();
    s.SpotAgeMinutes = SettingsRecord::DefaultSpotAge;
}

}  // namespace

std::optional<long> ConfigNumber(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && value[i] == ' ') ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    if (i == value.size()) return std::nullopt;
    long n = 0;
    for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return std::nullopt;
        n = n * 10 + (value[i] - '0');
        if (n > 2147483647L) return std::nullopt;
    }
    return negative ? -n : n;
}

std::optional<double> ConfigReal(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && value[i] == ' ') ++i;
    size_t start = i;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
    size_t digits = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i, ++digits;
    if (i < value.size() && value[i] == '.') {
        ++i;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < value.size() && (value[i] == 'E' || value[i] == 'e')) {
        ++i;
        if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9' && exponent < 4)
            ++i, ++exponent;
        if (exponent == 0) return std::nullopt;
    }
    if (i != value.size()) return std::nullopt;
    return std::strtod(std::string(value.substr(start)).c_str(), nullptr);
}

void ApplyConfigLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty() || line[0] == ';') return;
    size_t semicolon = line.find(';');
    if (semicolon != std::string_view::npos) line = line.substr(0, semicolon);
    if (line.empty()) return;
    if (line[0] == '!') {
        WriteLine(line.substr(1));
        Delay(4000);
        return;
    }
    size_t split = line.find_first_of(" \t");
    std::string key = UpperText(line.substr(0, split));
    std::string value;
    if (split != std::string_view::npos) {
        size_t start = line.find_first_not_of(" \t", split);
        if (start != std::string_view::npos) value = std::string(line.substr(start));
    }
    ApplyKeyword(key, value);
}

void ReadConfig() {
    Defaults();
    TextReader reader;
    if (reader.Open("dak.cfg")) {
        std::string line;
        while (reader.ReadLine(line, 255)) ApplyConfigLine(line);
        reader.Close();
        auto& s = Settings();
        s.Messages[0][1] = Cut(ReplaceAll(s.Messages[0][1], "$M", s.MyCall), 100);
        if (s.Cq2Text.empty()) s.Cq2Text = Cut(s.Messages[0][1], 70);
        if (s.Cq3Text.empty()) s.Cq3Text = Cut(s.Messages[0][1], 70);
        uint8_t wpm = s.Wpm;
        auto wrap = [&](const std::string& t) { return s.PttEnabled ? "(" + t + ")@" : t + "@"; };
        LoadSendBuffer(1, wrap(s.Cq2Text));
        LoadSendBuffer(2, wrap(s.Cq3Text));
        SetSpeed(wpm);
    }
    // Without dak.cfg no port is named and the lines key nothing; with it they start at rest.
    OpenConfiguredKeyLines();
    StartPaddle();
    WriteKeyRegister(0);
}

}  // namespace dak
