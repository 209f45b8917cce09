#include "core/CommandLine.h"

#include <cctype>

#include "core/RunState.h"
#include "core/VoiceKeys.h"
#include "core/log/LogFiles.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "screen/QsoClock.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
// Character k (1-based) of the argument; a blank beyond its end.
char At(const std::string& arg, size_t k) { return k <= arg.size() ? arg[k - 1] : ' '; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two characters from position k as a number; 0 unless both are digits.
int TwoDigits(const std::string& arg, size_t k) {
    // A position beyond the end reads as a blank, so a single digit is no pair: "5" at the end of
    // the argument gives 0, "05" gives 5.
    char a = At(arg, k), b = At(arg, k + 1);
    return IsDigit(a) && IsDigit(b) ? (a - '0') * 10 + (b - '0') : 0;
}

// The file named after the option letters, whole: a name cut short would read another
// file than the one named. One that cannot name a file ends the start with the reason.
// Its folders keep their case, as the log name's do.
std::string FileOption(const std::string& arg, const std::string& raw, const char* extension) {
    std::string name = raw.size() > 3 ? UpperFilePart(raw.substr(3)) : std::string();
    std::string file = name;
    size_t slash = name.find_last_of('/');
    if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
        file += extension;
    // The name as given, and as it is with its extension, must both name a file.
    std::string problem = FileNameProblem(name);
    if (problem.empty()) problem = FileNameProblem(file);
    if (!problem.empty())
        EndProgram(ExitBadFileName, "dak: the file name of " + ShownName(arg.substr(0, 3)) + " \"" +
                                        ShownName(name) + "\" cannot be used: " + problem);
    return file;
}

// The values behind /L, /SB, /SC and /SP are not reset here and keep what they held unless an
// argument sets them.
void ResetOptions() {
    auto& r = Run();
    r.DupeBeep = true;
    r.LocalClockShown = false;
    r.KeyboardHighlight = false;
    r.ContestMode = 0;
    r.PartialAttribute = 3;
    r.DataLabelAttribute = 3;
    Screen().FrameColour = 4;
    LogFiles().FlushPolicy = true;
    LogFiles().FlushEvery = 1;
    QsoClock().ManualClock = false;
    QsoClock().ManualTime = 0;
    // A BAUD line of the configuration keeps its speed unless /RS names another.
    if (!Settings().BaudFromConfig) Settings().BaudCode = 4;
}

void ApplyOption(const std::string& arg, const std::string& raw) {
    auto& r = Run();
    char letter = At(arg, 2);
    char third = At(arg, 3);
    switch (letter) {
        case 'B':
            if (third == '-' || third == '0') r.DupeBeep = false;
            break;
        case 'C':
            if (third == 'W') {
                r.ContestMode = 1;
                SwitchVoiceOff();
            } else if (third == 'L') {
                r.LocalClockShown = true;
            } else {
                int colour = IsDigit(third) ? third - '0' : 0;
                if (colour < 9) Screen().FrameColour = static_cast<uint8_t>(colour);
            }
            break;
        case 'L':
            Settings().CwLoopSeconds = TwoDigits(arg, 3) / 10.0;
            break;
        case 'P':
            if (third == 'C') {
                auto& q = QsoClock();
                q.ManualClock = true;
                q.ManualTime = 0;
                int mm = TwoDigits(arg, 4);
                int dd = TwoDigits(arg, 6);
                q.ManualMonth = static_cast<uint8_t>(mm >= 1 && mm <= 12 ? mm : CurrentMonth());
                q.ManualDay = static_cast<uint8_t>(dd >= 1 && dd <= 31 ? dd : CurrentDay());
            }
            break;
        case 'R':
            if (third == 'S') {
                char a = At(arg, 4), b = At(arg, 5);
                auto& baud = Settings().BaudCode;
                if (a == '3' && (b == ' ' || b == '0'))
                    baud = 2;
                else if (a == '6' && (b == ' ' || b == '0'))
                    baud = 3;
                else if (a == '1' && b == '2')
                    baud = 4;
                else if (a == '2' && b == '4')
                    baud = 5;
                else if (a == '4' && b == '8')
                    baud = 6;
                else if (a == '9' && b == '6')
                    baud = 7;
            } else {
                r.KeyboardHighlight = true;
            }
            break;
        case 'S':
            if (IsDigit(third)) {
                LogFiles().FlushPolicy = true;
                if (third == '1') LogFiles().FlushEvery = 1;
                if (third == '5') LogFiles().FlushEvery = 5;
            } else if (third == 'B') {
                Settings().SubFileName = FileOption(arg, raw, ".SUB");
            } else if (third == 'C' || third == 'P') {
                Settings().SpcFileName = FileOption(arg, raw, ".SPC");
            }
            break;
        default:
            break;
    }
}
}  // namespace

void ApplyCommandLine(const std::vector<std::string>& args) {
    ResetOptions();
    for (const auto& raw : args) {
        std::string arg = UpperText(raw);
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/')) {
            if (arg.size() > 1) ApplyOption(arg, raw);
            continue;
        }
        LogFiles().LogName = UpperFilePart(raw);
    }
}

void ApplyLanguageOptions(const std::vector<std::string>& args) {
    for (const auto& raw : args) {
        std::string arg = UpperText(raw);
        if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) continue;
        // Two letters are compared, so "/ENGLISH" works like "/EN".
        std::string letters{At(arg, 2), At(arg, 3)};
        if (letters == "EN") Texts().Lang = Language::English;
        if (letters == "JA") Texts().Lang = Language::Japanese;
    }
}

}  // namespace dak
