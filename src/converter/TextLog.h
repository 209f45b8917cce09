// The text log: its header line and the fixed-column line of one QSO record.
#pragma once

#include <string>
#include <string_view>

#include "converter/MemoStore.h"
#include "converter/QsoRecord.h"

namespace dak {

inline constexpr std::string_view TextLogHeader = "DAK TXT file for ARRLDX contest";
inline constexpr std::string_view TextLineEnd = "\r\n";

// Appends the line of one record, with its line end, to out.
void AppendTextLine(std::string& out, const QsoRecord& record, const MemoStore& memos);

// Appends the lines of every whole record in bin (27 bytes each); returns how many.
size_t AppendTextLines(std::string& out, std::string_view bin, const MemoStore& memos);

// Phone reports are written for Mode 0 and 2, CW reports for every other value.
inline bool IsPhone(uint8_t mode) { return mode == 0 || mode == 2; }

}  // namespace dak
