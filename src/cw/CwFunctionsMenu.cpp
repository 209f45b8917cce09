// The CW functions menu and its dialogs.
#include "cw/CwFunctionsMenu.h"

#include <algorithm>
#include <cmath>

#include "cw/Config.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {

constexpr int MenuLines = 7;
constexpr uint8_t Normal = 0x0F;
constexpr uint8_t Selected = 0xF0;

// Labels of 18 bytes (15 and 8 for the two lines without a value; the blanks belong to them).
constexpr size_t MenuWidth = 26;  // the columns inside the menu's frame

const std::string& Label(int line) {
    static constexpr TextName labels[MenuLines] = {
        TextName::CwMenuSpeed,     TextName::CwMenuLoop,     TextName::CwMenuTone,
        TextName::CwMenuNumberCut, TextName::CwMenuMessages, TextName::CwMenuWeight,
        TextName::CwMenuTune,
    };
    return SystemText(labels[line - 1]);
}

// The loop pause as its integer part, a point and its first decimal, both truncated. A
// pause from dak.cfg outside 0 s .. 1 h is shown as the keyer holds it, in that range.
std::string LoopText() {
    double seconds = std::clamp(Settings().CwLoopSeconds, 0.0, 3600.0);
    long tenths = static_cast<long>(std::floor(seconds * 10 + 1e-6));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// A field's text as a decimal integer; what does not convert counts as 0. The blanks that
// Delete leaves at the end of a field are no part of the number.
long FieldNumber(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    return ConfigNumber(text.substr(0, end == std::string::npos ? 0 : end + 1)).value_or(0);
}

bool IsUp(KeyCode key) { return key == Key::Up || key == Key::KeypadUp; }
bool IsDown(KeyCode key) { return key == Key::Down || key == Key::KeypadDown; }

void DrawMenu(int selected) {
    ClearTextWindow();
    for (int i = 1; i <= MenuLines; ++i) WriteAt(28, i + 4, Normal, CwMenuLine(i));
    WriteAt(28, 12, Normal, SystemText(TextName::HitEscToExit));
    MarkAttribute(true);
    WriteAt(28, selected + 4, Selected, CwMenuLine(selected));
}

void MoveSelection(int& selected, int to) {
    WriteAt(28, selected + 4, Normal, CwMenuLine(selected));
    selected = to;
    MarkAttribute(true);
    WriteAt(28, selected + 4, Selected, CwMenuLine(selected));
}

void RunLine(int line) {
    static void (*const dialogs[MenuLines])() = {
        SetCwSpeedDialog, SetLoopIntervalDialog, ToneDialog, NumberCutDialog,
        SetMessageMenu,   SetCwWeightDialog,     TuneDialog,
    };
    dialogs[line - 1]();
}

// Edits a number of at most two digits; true with the value when not left with Esc.
bool EditTwoDigits(int initial, long& value) {
    ShowCursor();
    std::string result;
    bool escaped = false;
    EditField(1, 2, 2, false, true, false, std::to_string(initial), result, escaped);
    HideCursor();
    value = FieldNumber(result);
    return !escaped;
}

}  // namespace

std::string CwMenuLine(int line) {
    const auto& s = Settings();
    switch (line) {
        case 1:
            return Label(1) + std::to_string(s.Wpm) + " WPM";
        case 2:
            // A pause of 1000 s or more would reach past the frame: the unit is cut first.
            return (Label(2) + LoopText() + " sec").substr(0, MenuWidth);
        case 3:
            return Label(3) + (s.Tone ? "On" : "Off");
        case 4:
            return Label(4) + std::string{s.CutOne, s.CutNine, s.CutZero};
        case 6:
            return Label(6) + std::to_string(s.Weight) + " %";
        default:
            return line >= 1 && line <= MenuLines ? Label(line) : std::string();
    }
}

void CwFunctionsMenu() {
    SetTextAttribute(DefaultAttribute);
    HideCursor();
    OpenPopup(27, 4, 54, 13, SystemText(TextName::CwMenuTitle), 4, 4);
    int selected = 1;
    for (;;) {
        DrawMenu(selected);
        int chosen = 0;
        while (chosen == 0) {
            KeyCode key = WaitKey();
            if (IsUp(key)) {
                if (selected > 1) MoveSelection(selected, selected - 1);
            } else if (IsDown(key)) {
                if (selected < MenuLines) MoveSelection(selected, selected + 1);
            } else if ((key & 0xFF) == 0x0D) {
                chosen = selected;
            } else if (key == Key::Esc) {
                chosen = -1;
            }
        }
        if (chosen < 0) break;
        RunLine(chosen);
    }
    ClosePopup();
    ShowCursor();
    if (Screen().EditMode) MarkAttribute(true);
}

void SetCwSpeedDialog() {
    OpenPopup(30, 12, 73, 15, SystemText(TextName::CwSpeedTitle), 4, 4);
    ClearTextWindow();
    WriteAt(31, 13, Normal, SystemText(TextName::CwSpeedPrompt));
    long wpm = 0;
    // The keyer takes up to 60, more than the prompt promises.
    if (EditTwoDigits(Settings().Wpm, wpm) && wpm >= 9 && wpm <= 60)
        SetSpeed(static_cast<int>(wpm));
    ClosePopup();
}

void SetLoopIntervalDialog() {
    OpenPopup(36, 12, 63, 14, SystemText(TextName::CwLoopTitle), 4, 4);
    ShowCursor();
    ClearTextWindow();
    std::string result;
    bool escaped = false;
    EditField(1, 1, 4, false, true, true, LoopText(), result, escaped);
    auto& s = Settings();
    if (!escaped) {
        std::string text = result.substr(0, result.find(' '));
        if (auto seconds = ConfigReal(text); seconds && *seconds >= 0) s.CwLoopSeconds = *seconds;
    }
    {
        KeyerAccess k;
        k->CwLoopTicks = LoopTicks(s.CwLoopSeconds);
    }
    ClosePopup();
    HideCursor();
}

void ToneDialog() {
    OpenPopup(49, 8, 57, 11, SystemText(TextName::CwToneTitle), 4, 4);
    ClearTextWindow();
    static const char* const lines[] = {"On ", "Off"};
    int selected = Settings().Tone ? 1 : 2;
    auto draw = [&] {
        for (int i = 1; i <= 2; ++i)
            WriteAt(50, 8 + i, i == selected ? Selected : Normal, lines[i - 1]);
    };
    draw();
    for (;;) {
        KeyCode key = WaitKey();
        if (IsUp(key) && selected == 2) {
            selected = 1;
            draw();
        } else if (IsDown(key) && selected == 1) {
            selected = 2;
            draw();
        } else if ((key & 0xFF) == 0x0D) {
            Settings().Tone = selected == 1;
            KeyerAccess k;  // the keyer takes the new setting at once
            if (!k->Tone) k->ToneOn = false;
            ++k->LineSequence;
            break;
        } else if (key == Key::Esc) {
            break;
        }
    }
    ClosePopup();
}

void NumberCutDialog() {
    auto& s = Settings();
    OpenPopup(29, 13, 35, 15, "190", 6, 4);
    ClearTextWindow();
    ShowCursor();
    std::string result;
    bool escaped = false;
    EditField(2, 1, 3, true, true, true, std::string{s.CutOne, s.CutNine, s.CutZero}, result,
              escaped);
    if (!escaped) {
        // A position the operator left empty keeps its letter.
        char* letters[] = {&s.CutOne, &s.CutNine, &s.CutZero};
        for (size_t i = 0; i < 3 && i < result.size(); ++i)
            if (result[i] != ' ') *letters[i] = result[i];
    }
    HideCursor();
    ClosePopup();
}

void SetCwWeightDialog() {
    OpenPopup(40, 12, 58, 15, SystemText(TextName::CwWeightTitle), 4, 4);
    ClearTextWindow();
    WriteAt(41, 13, Normal, "0 to 99 %");
    long weight = 0;
    if (EditTwoDigits(Settings().Weight, weight) && weight >= 0 && weight <= 100) {
        Settings().Weight = static_cast<uint8_t>(weight);
        SetSpeed(Settings().Wpm);
    }
    ClosePopup();
}

void TuneDialog() {
    OpenPopup(33, 12, 70, 14, SystemText(TextName::CwTuneTitle), 4, 4);
    ClearTextWindow();
    WriteAt(41, 13, Normal, SystemText(TextName::CwTunePrompt));
    // The key line alone: a serial port's PTT (RTS, bit 1) stays as it was.
    {
        KeyerAccess k;
        k->KeyRegister = static_cast<uint8_t>((k->KeyRegister & 0x02) | 0x01);
        ++k->LineSequence;
    }
    AskEscape();
    {
        KeyerAccess k;
        k->KeyRegister = static_cast<uint8_t>(k->KeyRegister & 0x02);
        ++k->LineSequence;
    }
    ClosePopup();
}

}  // namespace dak
