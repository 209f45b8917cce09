// The run state of the logger: the QSO on the entry line and the switches of the QSO loop.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "formats/QsoRecord.h"

namespace dak {

struct RunStateRecord {
    uint8_t ContestMode = 0;  // 0 phone, 1 CW; copied into every new QSO
    bool DupeBeep = true;
    bool LocalClockShown = false;
    bool KeyboardHighlight = false;  // keyboard-mode window in 0x4F instead of 9
    uint8_t PartialAttribute = 3;    // text of the partial check window
    uint8_t DataLabelAttribute = 3;  // labels of the DATA window
    QsoRecord CurrentQso{};
    std::string PrevCall = std::string(10, ' ');
    bool CqState = false;
    bool InsertMode = true;
    int EntryRow = 21;  // log-window row of the entry line
    int LoggedCount = 0;
    std::array<uint8_t, BandCount> BandPower{9, 9, 9, 9, 9, 9};
    bool QsoDone = false;
    bool LinkQsoLogged = false;  // a QSO came over the link: Up saves the log first
    int CallPos = 1;             // 1..10
    int ExchPos = 1;             // 1..3
};

RunStateRecord& Run();
void ResetRunState();

}  // namespace dak
