// The "Time" box over the entry line's time: the QSO's time typed in as four digits.
#include <algorithm>
#include <string>

#include "formats/SystemTexts.h"
#include "screen/AuxWindows.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
// The typed time as hour * 100 + minute, or -1 when the field holds no time: nothing, a
// blank left by Delete inside the digits, an hour past 23 or minutes past 59.
int TypedTime(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    int v = TextToInt(text);
    return v / 100 <= 23 && v % 100 <= 59 ? v : -1;
}
}  // namespace

void EnterTime(QsoRecord& record, int row) {
    int top = std::clamp(row + 1, 1, 23);
    MarkAttribute(false);
    OpenPopup(1, top, 7, top + 2, SystemText(TextName::TimeTitle), 4, 4);
    ClearTextWindow();
    std::string time = IntText(record.TimeHhmm);
    time = Cut(RepeatChar('0', 4 - static_cast<int>(time.size())) + time, 4);
    std::string result;
    bool escaped = false;
    EditField(1, 1, 4, false, true, false, time, result, escaped);
    if (!escaped) {
        int v = TypedTime(result);
        if (v >= 0) record.TimeHhmm = static_cast<int16_t>(v);
    }
    ClosePopup();
    if (Screen().EditMode) MarkAttribute(true);
}

}  // namespace dak
