// The fixed windows of the main screen that several parts of the logger draw into.
#pragma once

#include <string>

namespace dak {

// The log window (frame columns 1..32, rows 2..24) with its frame redrawn and its inside
// (columns 2..31, rows 3..23) as the text window.
void SelectLogWindow();
// The 30-character title that puts the column headings into the log window's top border.
std::string LogWindowTitle();

}  // namespace dak
