// The log's name as the operator gives it, and the log already on the disk it names.
#pragma once

#include <string>

namespace dak {

// The name typed at the prompt, read as a name on the command line is: the folders as
// typed, the file's own name in upper case.
std::string TypedLogName(const std::string& typed);
// After BindLogFile: a log that exists under another case of the same name (test.bin for
// TEST.bin, X.DAT for x.dat) is the one opened, and the memo and backup files follow its
// spelling, so the log already written is never passed over for a new, empty one.
void FindExistingLog();
// One log is one contest: a log whose QSOs are all CW, opened without /CW, or all phone,
// opened with it, ends the program (status 9) before any file is touched, telling the
// operator how to start. A log that holds both modes opens; each mode then counts apart.
void RefuseLogOfTheOtherMode();

}  // namespace dak
