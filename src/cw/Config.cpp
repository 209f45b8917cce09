// The dak.cfg reader: defaults, the keyword lines (each line it cannot take as written is
// named, with what is used instead), and what follows from them (the CQ texts in send
// buffers 1 and 2, the key lines at rest).
#include "cw/Config.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cw/Keyer.h"
#include "cw/Paddle.h"
#include "cw/VoiceLink.h"
#include "formats/ConfigFile.h"
#include "formats/Settings.h"
#include "formats/StationConfig.h"
#include "formats/SystemTexts.h"
#include "platform/Files.h"
#include "platform/SerialPort.h"
#include "platform/StationLine.h"
#include "platform/Text.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {

// Turns the text of dak.cfg into the shared Settings() record. ReadConfig fills in the defaults,
// feeds each line to ApplyConfigLine, and then derives the CQ texts and starts the key lines and
// paddle. ApplyConfigLine strips comments and splits off the keyword; ApplyKeyword sends the value
// to a message slot by pattern or to a handler from the Keywords table. Handlers check before they
// store, so a bad value leaves the earlier setting in place. Lines apply in file order, so for a
// plain setting the last good line wins.
constexpr uint16_t PrinterBase[] = {0x378, 0x278, 0x3BC};
// Both tables are indexed by the port number less one. Handlers add a register offset to the base:
// +2 (control) or +1 (status) for a printer port, +4 (modem control) or +6 (modem status) for a
// serial one.
constexpr uint16_t SerialBase[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

// The token must not be empty, or the search would match at every position and never end.
std::string ReplaceAll(std::string text, std::string_view token, std::string_view with) {
    size_t at = 0;
    while ((at = text.find(token, at)) != std::string::npos) {
        text.replace(at, token.size(), with);
        // Stepping past the inserted text keeps a replacement that itself contains the token from
        // being replaced again without end.
        at += with.size();
    }
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes blanks and tabs off the end only; ApplyConfigLine has already dropped the ones before the
// value.
std::string TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Backup directories end in "/"; a DOS-style trailing backslash is taken as one.
std::string DirectoryText(std::string dir) {
    // An empty name must stay empty: with a slash added it would become the root directory.
    if (dir.empty()) return dir;
    if (dir.back() == '\\') dir.back() = '/';
    if (dir.back() != '/') dir += '/';
    return Cut(dir, 255);
}

// What a keyword line's handler found in its value, for the notice the line gets.
struct Told {
    enum class What { Nothing, NotUnderstood, ReadAs, CutTo, NoSuchFile } Kind = What::Nothing;
    std::string As;  // ReadAs: the value as read; CutTo: the characters kept; NoSuchFile: it
    void Bad() { Kind = What::NotUnderstood; }
    void ReadAs(std::string as) {
        Kind = What::ReadAs;
        As = std::move(as);
    }
    void CutTo(size_t n) {
        Kind = What::CutTo;
        As = std::to_string(n);
    }
};

struct ReaderState {
    std::vector<ConfigNotice> Notices;
};
ReaderState& Reader() {
    static ReaderState state;
    return state;
}

// A text value kept in a field of limited room: cut, and told so.
std::string Kept(std::string_view value, size_t room, Told& told) {
    if (value.size() > room) told.CutTo(room);
    return Cut(value, room);
}

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// "F<d>_A" / "F<d>_B" (and with a leading "V" for the voice slots): bank 0..1, message d.
bool MessageKeyword(std::string_view key, size_t offset, int& bank, int& number) {
    // Four characters are needed from the offset on. "F3_B" at offset 0 gives bank 1, message 3,
    // and "VF3_B" gives the same at offset 1. The outputs are written only on a match.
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

// False for a value that names no port; the port set before stays.
bool ApplyPort(std::string_view value, std::string_view original) {
    auto& s = Settings();
    if (ApplyTextKeyerPort(value, original)) return true;
    if (!original.empty() && original[0] == '/') {
        // A device path (a USB serial adapter, a parallel port by name) keeps its case.
        s.KeyDevice = TrimRight(original);
        s.TextKeyerKind = TextKeyerType::None;
        s.PortKind = s.KeyDevice.find("parport") != std::string::npos ? PcPort::Lpt1 : PcPort::Com1;
        s.KeyPort = s.PortKind == PcPort::Lpt1 ? PrinterBase[0] + 2 : SerialBase[0] + 4;
        return true;
    }
    if (value.size() < 4) return false;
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
    } else {
        return false;
    }
    return true;
}

// RIG model [device or host:port [speed]]: a line that does not read whole is ignored, as
// every bad value is, and no radio is used (false).
bool ApplyRig(const std::string& value) {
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
    if (words.empty() || words.size() > 3 || !whole(words[0], 1, 9999999, model)) return false;
    if (words.size() == 3 && !whole(words[2], 300, 4000000, speed)) return false;
    auto& s = Settings();
    s.RigModel = model;
    s.RigPath = words.size() >= 2 ? Cut(words[1], 255) : std::string();
    s.RigSpeed = speed;
    return true;
}

// PADDLE: a printer port's status lines, a serial port's modem status lines, or a device;
// false for a value that names none.
bool ApplyPaddlePort(std::string_view value, std::string_view original) {
    auto& s = Settings();
    if (!original.empty() && original[0] == '/') {
        s.PaddleDevice = TrimRight(original);
        s.PaddleKind =
            s.PaddleDevice.find("parport") != std::string::npos ? PcPort::Lpt1 : PcPort::Com1;
        s.PaddlePort = s.PaddleKind == PcPort::Lpt1 ? PrinterBase[0] + 1 : SerialBase[0] + 6;
        return true;
    }
    if (value.size() < 4) return false;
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
    } else {
        return false;
    }
    return true;
}

// One keyword line's value as its handler takes it: as written (file names, texts and
// devices keep their case) and in upper case (everything else is read in any case).
struct KeywordValue {
    // Both members are references to strings held by ApplyKeyword, so a handler must copy what it
    // wants to keep.
    const std::string& Raw;
    const std::string& Upper;
    std::optional<long> Number() const { return ConfigNumber(Upper); }
    // The low byte of a number, as the one-byte settings take it.
    std::optional<int> LowByte() const {
        auto n = Number();
        if (!n) return std::nullopt;
        // Only the low eight bits survive, and the callers test their range after that: 256
        // arrives as 0, 300 as 44 and -1 as 255.
        return static_cast<int>(static_cast<uint8_t>(*n));
    }
};

// Each handler takes its keyword's value and tells what it could not take as written; the
// setting itself is what it has always been for such a value (left as it was, the low byte
// of a number, the value cut to its room).
std::string NumberText(long n) { return std::to_string(n); }

// A one-byte number in low..high: its low byte is what is taken, as ever.
void TakeLowByte(const std::string& key, const KeywordValue& v, int low, int high, Told& told,
                 void (*set)(int)) {
    auto n = v.LowByte();
    if (!n || *n < low || *n > high) {
        told.Bad();
        return;
    }
    set(*n);
    if (*v.Number() != *n) told.ReadAs(key + " " + NumberText(*n));
}

void ApplyCqText(const std::string& key, const KeywordValue& v, Told& told) {
    auto& s = Settings();
    std::string text = Kept(ReplaceAll(v.Raw, "$M", s.MyCall), 70, told);
    (key == "CQ2" ? s.Cq2Text : s.Cq3Text) = text;
}

void ApplyBackupDir(const std::string&, const KeywordValue& v, Told&) {
    // A directory name: its case matters on this system. Whether it is there is told at
    // start, by the log's own check.
    Settings().BackupDir = DirectoryText(TrimRight(v.Raw));
}

void ApplySave(const std::string& key, const KeywordValue& v, Told& told) {
    TakeLowByte(key, v, 1, 255, told,
                [](int n) { Settings().BackupEvery = static_cast<uint16_t>(n); });
}

constexpr const char* BaudSpeeds[] = {"110",  "150",  "300",  "600",   "1200",
                                      "2400", "4800", "9600", "19200", "38400"};

void ApplyBaud(const std::string&, const KeywordValue& v, Told& told) {
    auto& s = Settings();
    for (int i = 0; i < 10; ++i)
        if (v.Upper == BaudSpeeds[i]) {
            s.BaudCode = static_cast<uint8_t>(i);
            s.BaudFromConfig = true;
            return;
        }
    told.Bad();
}

void ApplyWpm(const std::string& key, const KeywordValue& v, Told& told) {
    auto& s = Settings();
    TakeLowByte(key, v, 1, 60, told, [](int n) { Settings().Wpm = static_cast<uint8_t>(n); });
    SetSpeed(s.Wpm);
}

void ApplyCqMax(const std::string& key, const KeywordValue& v, Told& told) {
    TakeLowByte(key, v, 1, 255, told,
                [](int n) { Settings().RepeatMax = static_cast<uint8_t>(n); });
}

void ApplyWeight(const std::string& key, const KeywordValue& v, Told& told) {
    TakeLowByte(key, v, 1, 99, told, [](int n) { Settings().Weight = static_cast<uint8_t>(n); });
}

void ApplyPttDelay(const std::string&, const KeywordValue& v, Told& told) {
    // Milliseconds beyond what the 16-bit setting holds are bad values like any other; the
    // keyword alone switches PTT control on with the delay it has.
    if (auto n = v.Number(); n && *n >= 1 && *n <= 65535)
        SetPttDelay(static_cast<uint16_t>(*n));
    else if (!v.Upper.empty())
        told.Bad();
    Settings().PttEnabled = true;
}

void ApplyPttHold(const std::string&, const KeywordValue& v, Told& told) {
    if (auto n = v.Number(); n && *n >= 1 && *n <= 65535)
        SetPttHold(static_cast<uint16_t>(*n));
    else
        told.Bad();
}

void ApplyTimeLag(const std::string&, const KeywordValue& v, Told& told) {
    auto& s = Settings();
    if (auto n = v.Number(); n && *n >= -12 && *n <= 12) {
        s.TimeLag = static_cast<int16_t>(*n);
        s.TimeLagSet = true;
    } else {
        told.Bad();
    }
}

void ApplyQth(const std::string&, const KeywordValue& v, Told& told) {
    Settings().MyQth = Kept(v.Upper, 255, told);
}

void ApplyMyCall(const std::string&, const KeywordValue& v, Told& told) {
    Settings().MyCall = Kept(v.Upper, 32, told);
}

void ApplyLoop(const std::string& key, const KeywordValue& v, Told& told) {
    auto& s = Settings();
    auto r = ConfigReal(v.Upper);
    if (!r) {
        told.Bad();
        return;
    }
    (key == "LOOP" ? s.CwLoopSeconds : s.VoiceLoopSeconds) = *r;
    // The loop keeps its pause between none and an hour, whatever the line says.
    if (*r < 0 || *r > 3600) told.ReadAs(key + " " + SecondsText(*r < 0 ? 0.0 : 3600.0));
}

void ApplyTnc(const std::string&, const KeywordValue& v, Told& told) {
    auto& s = Settings();
    // A device path, or host:port of a telnet cluster; either keeps its case.
    if (!v.Raw.empty() && (v.Raw[0] == '/' || IsNetworkAddress(TrimRight(v.Raw)))) {
        s.TncDevice = TrimRight(v.Raw);
    } else if (v.Upper.size() >= 4 && (v.Upper[3] == '1' || v.Upper[3] == '2')) {
        s.TncPort = static_cast<uint8_t>(v.Upper[3] - '0');
        if (TrimRight(v.Upper).size() > 4) told.ReadAs("TNC COM" + v.Upper.substr(3, 1));
    } else {
        told.Bad();
    }
}

void ApplyTone(const std::string&, const KeywordValue& v, Told& told) {
    Settings().Tone = v.Upper != "OFF";
    // Only OFF turns the sidetone off: OFF with a blank after it, or any other word, is read
    // as on, and the operator had better know.
    if (v.Upper != "OFF" && v.Upper != "ON" && !v.Upper.empty()) told.ReadAs("TONE ON");
}

void ApplyCutLetter(const std::string& key, const KeywordValue& v, Told& told) {
    auto& s = Settings();
    if (v.Upper.empty()) {
        told.Bad();
        return;
    }
    (key == "ZERO" ? s.CutZero : key == "ONE" ? s.CutOne : s.CutNine) = v.Upper[0];
    if (v.Upper.size() > 1) told.ReadAs(key + " " + v.Upper.substr(0, 1));
}

// ON (or any value beginning with it) does it; OFF and no value leave it; anything else is
// a word the line does not know.
bool OnOrOff(const KeywordValue& v, Told& told) {
    if (v.Upper.rfind("ON", 0) == 0) return true;
    if (!v.Upper.empty() && v.Upper != "OFF") told.Bad();
    return false;
}

void ApplyReverse(const std::string&, const KeywordValue& v, Told& told) {
    auto& s = Settings();
    if (OnOrOff(v, told)) std::swap(s.PaddleCodeA, s.PaddleCodeB);
}

void ApplySound(const std::string&, const KeywordValue& v, Told& told) {
    if (!OnOrOff(v, told)) return;
    if (VoiceLink().StartSoundCard) {
        VoiceLink().StartSoundCard();
    } else {
        WriteLine(SystemText(TextName::VoiceNoDeviceAtAll));
        Delay(1000);
    }
}

// A port name with more after its digit ("COM12") has always been read as the port of the
// digit; the line is told how it was read.
void TellPortName(const char* key, const KeywordValue& v, Told& told) {
    std::string value = TrimRight(v.Upper);
    if (!v.Raw.empty() && v.Raw[0] == '/') return;
    if (value.size() > 4 && (value.rfind("LPT", 0) == 0 || value.rfind("COM", 0) == 0))
        told.ReadAs(std::string(key) + " " + value.substr(0, 4));
}

void ApplyCwPort(const std::string&, const KeywordValue& v, Told& told) {
    if (!ApplyPort(v.Upper, v.Raw)) {
        told.Bad();
        return;
    }
    if (Settings().TextKeyerKind == TextKeyerType::None) TellPortName("CWPORT", v, told);
}
void ApplyPaddle(const std::string&, const KeywordValue& v, Told& told) {
    if (!ApplyPaddlePort(v.Upper, v.Raw))
        told.Bad();
    else
        TellPortName("PADDLE", v, told);
}
void ApplyRigLine(const std::string&, const KeywordValue& v, Told& told) {
    if (!ApplyRig(v.Raw)) told.Bad();
}

constexpr const char* PowerBands[] = {"1.9", "3.5", "7", "14", "21", "28"};
constexpr const char* PowerWatts[] = {"1",  "2",   "5",   "10",  "20",  "25",
                                      "50", "100", "200", "500", "1000"};

// POWER watts (every band) or POWER band watts, the band in MHz as the entry line shows it
// and the watts one of the powers the logger keeps ("1000", "1K" or "1KW" for 1 kW, a
// trailing "W" allowed).
void ApplyPower(const std::string&, const KeywordValue& v, Told& told) {
    std::string band, w = TrimRight(v.Upper);
    if (size_t blank = w.find_first_of(" \t"); blank != std::string::npos) {
        band = w.substr(0, blank);
        w = w.substr(w.find_first_not_of(" \t", blank));
        if (w.find_first_of(" \t") != std::string::npos) {
            told.Bad();
            return;
        }
    }
    if (w == "1K" || w == "1KW" || w == "KW") w = "1000";
    if (w.size() > 1 && w.back() == 'W') w.pop_back();
    int power = -1;
    for (int i = 0; i < 11; ++i)
        if (w == PowerWatts[i]) power = i;
    bool bandKnown = band.empty();
    for (const char* b : PowerBands) bandKnown = bandKnown || band == b;
    if (power < 0 || !bandKnown) {
        told.Bad();
        return;
    }
    auto& start = Settings().StartPower;
    for (size_t b = 0; b < start.size(); ++b)
        if (band.empty() || band == PowerBands[b]) start[b] = static_cast<uint8_t>(power);
}

// JA (the default) or EN; any other value leaves the language as it was.
void ApplyLanguage(const std::string&, const KeywordValue& v, Told& told) {
    if (!LanguageFromName(v.Raw, Texts().Lang)) told.Bad();
}

// LINK and LINKKEY keep their case: a host name, and a secret whose every byte counts.
// LINK names one place or several (listen, connect): a line with any part that is neither
// leaves LINK as it was.
void ApplyLink(const std::string&, const KeywordValue& v, Told& told) {
    std::string value = TrimRight(v.Raw);
    std::vector<LinkEndpoint> places;
    if (ParseLinkLine(value, places))
        Settings().LinkAddress = value;
    else
        told.Bad();
}
void ApplyLinkKey(const std::string&, const KeywordValue& v, Told&) {
    Settings().LinkKey = TrimRight(v.Raw);
}

// HISTORY names a file: its case is kept.
void ApplyHist(const std::string&, const KeywordValue& v, Told&) {
    Settings().HistoryFileName = Cut(TrimRight(v.Raw), 255);
}

// SPOTAGE: 1 minute to a day.
void ApplyAge(const std::string&, const KeywordValue& v, Told& told) {
    if (auto n = v.Number(); n && *n >= 1 && *n <= 1440)
        Settings().SpotAgeMinutes = static_cast<int>(*n);
    else
        told.Bad();
}

// What each keyword's setting is now, as a dak.cfg line would give it: what a line that was
// not understood leaves in use. Empty: nothing is set (said as "none").
std::string PortInUse(PcPort kind, const std::string& device) {
    if (!device.empty()) return device;
    if (IsPrinterPort(kind)) return "LPT" + std::to_string(PortNumber(kind));
    if (IsSerialPort(kind)) return "COM" + std::to_string(PortNumber(kind));
    return {};
}

std::string InUse(const std::string& key) {
    const auto& s = Settings();
    if (key == "CWPORT") {
        if (s.TextKeyerKind == TextKeyerType::WinKeyer) return "WINKEYER " + s.TextKeyerDevice;
        if (s.TextKeyerKind == TextKeyerType::Radio) return "RIG";
        return PortInUse(s.PortKind, s.KeyDevice);
    }
    if (key == "PADDLE") return PortInUse(s.PaddleKind, s.PaddleDevice);
    if (key == "WPM") return NumberText(s.Wpm);
    if (key == "WEIGHT") return NumberText(s.Weight);
    if (key == "CQMAX") return NumberText(s.RepeatMax);
    if (key == "SAVE") return NumberText(s.BackupEvery);
    if (key == "PTTDELAY") return NumberText(s.PttDelayMs);
    if (key == "PTTHOLD") return NumberText(s.PttHoldMs);
    if (key == "LOOP") return SecondsText(s.CwLoopSeconds);
    if (key == "VLOOP") return SecondsText(s.VoiceLoopSeconds);
    if (key == "TIMELAG") return s.TimeLagSet ? NumberText(s.TimeLag) : std::string();
    if (key == "BAUD") return s.BaudCode <= 9 ? BaudSpeeds[s.BaudCode] : std::string();
    if (key == "TNC")
        return !s.TncDevice.empty() ? s.TncDevice
               : s.TncPort != 0     ? "COM" + NumberText(s.TncPort)
                                    : std::string();
    if (key == "RIG")
        return s.RigModel == 0
                   ? std::string()
                   : NumberText(s.RigModel) + (s.RigPath.empty() ? "" : " " + s.RigPath);
    if (key == "LINK") return s.LinkAddress;
    if (key == "HISTORY") return s.HistoryFileName;
    if (key == "SPOTAGE") return NumberText(s.SpotAgeMinutes);
    if (key == "LANGUAGE") return Texts().Lang == Language::English ? "EN" : "JA";
    if (key == "ZERO") return std::string(1, s.CutZero);
    if (key == "ONE") return std::string(1, s.CutOne);
    if (key == "NINE") return std::string(1, s.CutNine);
    if (key == "REVERSE") return s.PaddleCodeA == 1 ? "OFF" : "ON";
    if (key == "SOUND") return s.SoundCard ? "ON" : "OFF";
    if (key == "POWER") {
        std::string used;
        for (size_t b = 0; b < s.StartPower.size(); ++b) {
            uint8_t p = s.StartPower[b] < 11 ? s.StartPower[b] : 9;  // 500 W without a line
            used += std::string(used.empty() ? "" : ", ") + PowerBands[b] + " " + PowerWatts[p];
        }
        return used;
    }
    return {};
}

struct KeywordHandler {
    std::string_view Name;
    void (*Apply)(const std::string& key, const KeywordValue& value, Told& told);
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

// The voice slot line: a label, blanks, a file name; the file only if it can be read.
void ApplyVoiceSlot(int bank, int number, const std::string& rawValue, Told& told) {
    size_t split = rawValue.find_first_of(" \t");
    std::string label = rawValue.substr(0, split);
    std::string file;
    if (split != std::string::npos) {
        size_t start = rawValue.find_first_not_of(" \t", split);
        if (start != std::string::npos) file = TrimRight(rawValue.substr(start));
    }
    auto& slot = Settings().VoiceSlots[bank][number];
    slot.Label = Kept(label, 7, told);
    Told fileTold;
    file = Kept(file, 32, fileTold);
    if (fileTold.Kind != Told::What::Nothing) told = fileTold;
    File probe;
    if (!file.empty() && probe.OpenRead(file) == OpenResult::Ok) {
        slot.FileName = file;
    } else if (!file.empty() && fileTold.Kind == Told::What::Nothing) {
        // (A name cut to its room names another file: the cut is what the operator is told.)
        told.Kind = Told::What::NoSuchFile;
        told.As = file;
    }
}

void Tell(const ConfigLine& line, const Told& told) {
    ConfigNotice n;
    n.Line = line.Number;
    n.Written = line.Written();
    n.Keyword = line.Keyword;
    switch (told.Kind) {
        case Told::What::Nothing:
            return;
        case Told::What::NotUnderstood:
            n.Kind = ConfigNotice::What::NotUnderstood;
            n.Used = InUse(line.Keyword);
            break;
        case Told::What::ReadAs:
            n.Kind = ConfigNotice::What::ReadAs;
            n.Used = told.As;
            break;
        case Told::What::CutTo:
            n.Kind = ConfigNotice::What::CutTo;
            n.Used = told.As;
            break;
        case Told::What::NoSuchFile:
            n.Kind = ConfigNotice::What::NoSuchFile;
            n.Used = told.As;
            break;
    }
    Reader().Notices.push_back(std::move(n));
}

void ApplyKeyword(const ConfigLine& line) {
    auto& s = Settings();
    const std::string& key = line.Keyword;
    Told told;
    int bank = 0, number = 0;
    if (MessageKeyword(key, 0, bank, number)) {
        s.Messages[bank][number] = Kept(line.Raw, 100, told);
    } else if (!key.empty() && key[0] == 'V' && MessageKeyword(key, 1, bank, number)) {
        ApplyVoiceSlot(bank, number, line.Raw, told);
    } else {
        const KeywordHandler* handler = nullptr;
        for (const auto& k : Keywords)
            if (k.Name == key) handler = &k;
        if (handler) {
            handler->Apply(key, KeywordValue{line.Raw, line.Upper}, told);
        } else if (!IsCabrilloKeyword(key)) {
            // The converter's Cabrillo lines are known keywords that the logger passes by.
            Reader().Notices.push_back(
                {ConfigNotice::What::NoKeyword, line.Number, line.Written(), key, {}});
            return;
        }
    }
    Tell(line, told);
}

void ApplyLine(const ConfigLine& line) {
    if (line.Cut)
        Reader().Notices.push_back(
            {ConfigNotice::What::LineCut, line.Number, line.Written(), line.Keyword, {}});
    if (line.Notice) {
        for (const std::string& part : WrapAtWord(line.Raw, 79)) WriteLine(part);
        Delay(4000);
        return;
    }
    ApplyKeyword(line);
}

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
    Reader() = ReaderState{};
}

}  // namespace

std::vector<std::string_view> ConfigKeywordNames() {
    std::vector<std::string_view> names;
    // The views point at string literals in the table, so they stay valid after the return.
    for (const auto& k : Keywords) names.push_back(k.Name);
    return names;
}

const std::vector<ConfigNotice>& ConfigNotices() { return Reader().Notices; }

std::string ConfigNoticeText(const ConfigNotice& n) {
    std::string line = std::to_string(n.Line);
    std::string used = n.Used.empty() ? FilledText(TextName::ConfigNothingSet, {n.Keyword})
                                      : n.Keyword + " " + n.Used;
    switch (n.Kind) {
        case ConfigNotice::What::NotUnderstood:
            return FilledText(TextName::ConfigNotUnderstood, {line, n.Written, used});
        case ConfigNotice::What::ReadAs:
            return FilledText(TextName::ConfigReadAs, {line, n.Written, n.Used});
        case ConfigNotice::What::CutTo:
            return FilledText(TextName::ConfigCutTo, {line, n.Keyword, n.Used});
        case ConfigNotice::What::NoSuchFile:
            return FilledText(TextName::ConfigNoSuchFile, {line, n.Used});
        case ConfigNotice::What::NoKeyword:
            return FilledText(TextName::ConfigNoKeyword, {line, n.Written});
        case ConfigNotice::What::LineCut:
            return FilledText(TextName::ConfigLineCut, {line, std::to_string(ConfigLineLimit)});
    }
    return {};
}

void ApplyConfigLine(std::string_view text) {
    if (auto line = ParseConfigLine(text, 1)) ApplyLine(*line);
}

void ReadConfig() {
    Defaults();
    std::vector<ConfigLine> lines;
    if (ReadConfigLines("dak.cfg", lines)) {
        for (const ConfigLine& line : lines) ApplyLine(line);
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
