// The messages on screen: the function-key bar of row 25, the message editor and menu, and
// the speed and sidetone shortcuts of the contest frame.
#include <string>

#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "cw/TextKeyerDevices.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {

// Settings number the banks 1 and 2 while the arrays start at 0. A value other than 2 counts as
// the first bank.
int BankIndex(uint8_t bank) { return bank == 2 ? 1 : 0; }

void DrawBar(uint8_t mode) {
    const auto& s = Settings();
    // Kept so that EditMessage, which has no QSO record, can redraw the bar for the same mode.
    CwMessages().BarMode = mode;
    bool voice = s.SoundCard && mode != 1;
    for (int i = 1; i <= 8; ++i) {
        const std::string& text = voice ? s.VoiceSlots[BankIndex(s.VoiceBank)][i].Label
                                        : s.Messages[BankIndex(s.MessageBank)][i];
        uint8_t attribute = voice ? 0x20 : 0x70;
        // Each key has seven cells and a gap: key 1 starts at column 1, key 8 at column 57 with
        // its gap at 64, just before the field at 65. Short texts are padded with blanks to cover
        // the old ones, and longer texts are cut.
        int column = 8 * (i - 1) + 1;
        for (int c = 0; c < 7; ++c) {
            uint8_t ch = c < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[c]) : ' ';
            PutCellShown(column + c, 25, attribute, ch);
        }
        PutCellShown(column + 7, 25, 0x0B, ' ');
    }
    WriteAt(65, 25, 0x4F, " Multi ");
    WriteAt(73, 25, 0x4F, "Partial");
}

// The trailing blank wipes the second digit when the speed falls from 10 to 9.
void ShowSpeed(int column, int row) { WriteAt(column, row, 0x0F, IntText(Settings().Wpm) + " "); }

}  // namespace

void DrawMessageBar(const QsoRecord& record) { DrawBar(record.Mode); }

void EditMessage(int number) {
    if (number < 1 || number > 8) return;
    auto& s = Settings();
    int bank = BankIndex(s.MessageBank);
    MarkAttribute(false);
    OpenPopup(3, 4, 78, 6,
              SystemText(TextName::MessageTitle) + std::to_string(number) + (bank == 0 ? "a" : "b"),
              4, 4);
    ClearTextWindow();
    std::string result;
    EditScrollLine(result, 1, 1, 73, 255, s.Messages[bank][number]);
    s.Messages[bank][number] = Cut(result, 100);
    DrawBar(CwMessages().BarMode);
    ClosePopup();
    if (Screen().EditMode) MarkAttribute(true);
}

void SetMessageMenu() {
    OpenPopup(47, 8, 65, 18, SystemText(TextName::MessageChooserTitle), 4, 4);
    ClearTextWindow();  // it opens over the menu: nothing of it may show beside the lines
    auto line = [](int n) { return SystemText(TextName::MessageChooserLine) + std::to_string(n); };
    for (int n = 1; n <= 8; ++n) WriteAt(48, 8 + n, 0x0F, line(n));
    WriteAt(48, 17, 0x0F, SystemText(TextName::HitEscToExit));
    int selected = 1;
    auto highlight = [&](int previous) {
        if (previous != 0) WriteAt(48, 8 + previous, 0x0F, line(previous));
        MarkAttribute(true);
        WriteAt(48, 8 + selected, 0xF0, line(selected));
    };
    highlight(0);
    int chosen = 0;
    while (chosen == 0) {
        KeyCode key = WaitKey();
        if (key == 0x4800 || key == 0x48E0) {
            int previous = selected;
            selected = selected == 1 ? 8 : selected - 1;
            highlight(previous);
        } else if (key == 0x5000 || key == 0x50E0) {
            int previous = selected;
            selected = selected == 8 ? 1 : selected + 1;
            highlight(previous);
        } else if ((key & 0xFF) == 0x0D) {
            chosen = selected;
        } else if (key == 0x011B) {
            break;
        }
    }
    if (chosen != 0) {
        ShowCursor();
        EditMessage(chosen);
        HideCursor();
    }
    ClosePopup();
}

void SpeedUpShown(int column, int row) {
    // SetSpeed ignores values outside 1..60, so at 60 the request for 61 changes nothing and 60 is
    // shown again.
    SetSpeed(Settings().Wpm + 1);
    ShowSpeed(column, row);
}

void SpeedDownShown(int column, int row) {
    SetSpeed(Settings().Wpm - 1);
    ShowSpeed(column, row);
}

void ToggleSidetoneShown(int column, int row) {
    auto& s = Settings();
    s.Tone = !s.Tone;
    WriteAt(column, row, 0x0F, s.Tone ? "ST" : "  ");
    KeyerAccess k;  // the keyer takes the new setting at once
    // KeyerAccess has already copied the new setting, so k->Tone is current here. Clearing ToneOn
    // silences an element that is sounding, and the drive at release carries that to the sound
    // device.
    if (!k->Tone) k->ToneOn = false;
    ++k->LineSequence;
}

void ShowToneAndSpeed() {
    WriteAt(38, 3, 0x0F, Settings().Tone ? "ST" : "  ");
    ShowSpeed(42, 3);
    ShowTextKeyerMark(true);
}

}  // namespace dak
