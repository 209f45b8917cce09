// The text log: its header line and the fixed-column line of one QSO record.
#pragma once

#include <string>
#include <string_view>

#include "formats/MemoStore.h"
#include "formats/QsoRecord.h"

namespace dak {

inline constexpr std::string_view TextLogHeader = "DAK TXT file for ARRLDX contest";
inline constexpr std::string_view TextLineEnd = "\r\n";

// How the text log is written: in the log's own encoding (Shift-JIS bytes of a Japanese
// memo as stored), or in UTF-8 for reading on a UTF-8 system.
enum class TextEncoding { Log, Utf8 };

// Appends the line of one record, with its line end, to out.
void AppendTextLine(std::string& out, const QsoRecord& record, const MemoStore& memos,
                    TextEncoding encoding = TextEncoding::Log);

// Appends the lines of every whole record in bin (27 bytes each); returns how many.
size_t AppendTextLines(std::string& out, std::string_view bin, const MemoStore& memos,
                       TextEncoding encoding = TextEncoding::Log);

// Phone reports are written for Mode 0 and 2, CW reports for every other value.
inline bool IsPhone(uint8_t mode) { return mode == 0 || mode == 2; }

}  // namespace dak
