// The small windows opened from the entry line: the key help, the memory left, the text
// page, the direct time entry and the scratch sheet of noted stations.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/QsoRecord.h"

namespace dak {

constexpr int ScratchLineCount = 11;  // the "New data" line and ten notes
constexpr size_t ScratchLineWidth = 29;
inline constexpr char ScratchNewDataLine[] = "          New  data          ";

struct DialogState {
    int HelpPage = 1;  // 1..3, the page the help opens on
    // Line 0 is the "New data" line; notes follow oldest first, the first empty one ends them.
    std::array<std::string, ScratchLineCount> ScratchLines{ScratchNewDataLine};
};

DialogState& Dialogs();
// The help on page 1, every menu remembering item 1, the scratch sheet without notes.
void InitDialogState();

// The three help pages, paged with Page Up and Page Down; restore switches the edit-mode
// highlight on again after closing.
void HelpPages(bool restore);
// The lines of help page 1..3 as shown (CP932 bytes).
const std::array<std::string, 21>& HelpPageLines(int page);

// The memory the system can still give the program, and what it means in QSOs.
void ShowMemoryLeft();
void ShowMemoryLeft(uint64_t freeBytes);

// The first 25 lines of the text page file over the whole screen until a key; a file that
// cannot be opened leaves the screen as it is.
void ShowTextPage(const std::string& fileName);

// The record's time typed in over the entry line's time; row is the entry line's
// log-window row.
void EnterTime(QsoRecord& record, int row);

// Noted stations: a new note, or a chosen one's callsign and exchange into the record.
void ScratchSheet(QsoRecord& record);
// A typed note as the 29-character line: blank, frequency (7), callsign (12), exchange (9).
std::string FormatScratchLine(std::string_view text);

}  // namespace dak
