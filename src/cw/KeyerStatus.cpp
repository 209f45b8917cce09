// The keyer's state cells of the status row, read from the keyer and the settings.
#include "cw/KeyerStatus.h"

#include "cw/ElementCodes.h"
#include "cw/Keyer.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "screen/Screen.h"

namespace dak {

KeyerStatusState& KeyerStatusCells() {
    static KeyerStatusState state;
    return state;
}

void ResetKeyerStatus() { KeyerStatusCells() = KeyerStatusState{}; }

namespace {

// A mark in its cells, or as many blanks.
std::string Cells(bool on, TextName mark, size_t width) {
    std::string text = on ? SystemText(mark) : std::string();
    text.resize(width, ' ');
    return text;
}

constexpr size_t PttOffset = 4, PttWidth = 3;

}  // namespace

std::string KeyerStatusText(bool paddleInput) {
    bool looping, ptt;
    {
        KeyerAccess k;
        looping = k->CqLooping && k->SendActive;
        ptt = PttOnIn(*k);
    }
    bool reversed = Settings().PaddleCodeA != CodeDit;
    return " " + Cells(looping, TextName::MarkCqLoop, 3) + Cells(ptt, TextName::MarkPtt, 4) +
           Cells(paddleInput, TextName::MarkPaddleInput, 2) +
           Cells(reversed, TextName::MarkPaddlesReversed, 1);
}

void ShowKeyerStatus(bool paddleInput) {
    auto& s = KeyerStatusCells();
    s.PaddleInput = paddleInput;
    std::string text = KeyerStatusText(paddleInput);
    if (text == s.Shown) return;
    WriteAt(KeyerStatusColumn, KeyerStatusRow, 0x0F, text);
    // PTT in red: the transmitter is on the air.
    const std::string& ptt = SystemText(TextName::MarkPtt);
    if (text.compare(PttOffset, PttWidth, ptt) == 0)
        WriteAt(KeyerStatusColumn + static_cast<int>(PttOffset), KeyerStatusRow, 0x0C, ptt);
    s.Shown = text;
}

void RefreshKeyerStatus() { ShowKeyerStatus(KeyerStatusCells().PaddleInput); }

void ForgetKeyerStatusShown() { KeyerStatusCells().Shown.clear(); }

}  // namespace dak
