// The keyer's state cells of the status row, read from the keyer and the settings.
#include "cw/KeyerStatus.h"

#include "cw/ElementCodes.h"
#include "cw/Keyer.h"
#include "formats/Settings.h"
#include "screen/Screen.h"

namespace dak {

namespace {

std::string& Shown() {
    static std::string shown;
    return shown;
}

}  // namespace

std::string KeyerStatusText(bool paddleInput) {
    bool looping, ptt;
    {
        KeyerAccess k;
        looping = k->CqLooping && k->SendActive;
        ptt = PttOnIn(*k);
    }
    bool reversed = Settings().PaddleCodeA != CodeDit;
    std::string text = " ";
    text += looping ? "CQ " : "   ";
    text += ptt ? "PTT " : "    ";
    text += paddleInput ? "PD" : "  ";
    text += reversed ? "R" : " ";
    return text;
}

void ShowKeyerStatus(bool paddleInput) {
    std::string text = KeyerStatusText(paddleInput);
    if (text == Shown()) return;
    WriteAt(KeyerStatusColumn, KeyerStatusRow, 0x0F, text);
    // PTT in red: the transmitter is on the air.
    if (text.compare(4, 3, "PTT") == 0) WriteAt(KeyerStatusColumn + 4, KeyerStatusRow, 0x0C, "PTT");
    Shown() = text;
}

void ForgetKeyerStatusShown() { Shown().clear(); }

}  // namespace dak
