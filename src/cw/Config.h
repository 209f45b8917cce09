// dak.cfg: the station's configuration file, read once at start into Settings(); every line
// it cannot take as written is kept as a notice for the start-up screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/ConfigFile.h"

namespace dak {

// A line of dak.cfg that was not taken as written, and what is used instead.
struct ConfigNotice {
    enum class What : uint8_t {
        NotUnderstood,  // the value means nothing to its keyword: Used is what stays
        ReadAs,         // the value was read otherwise than written: Used is how
        CutTo,          // a text longer than its room: Used is the characters kept
        NoSuchFile,     // a voice file that cannot be read: Used is its name
        NoKeyword,      // no keyword of dak.cfg
        LineCut,        // the line was longer than a line is read
    };
    What Kind = What::NotUnderstood;
    int Line = 0;
    std::string Written;  // the line's keyword and value as written
    std::string Keyword;
    std::string Used;  // empty with NotUnderstood: the keyword sets nothing ("none")
};

// Defaults, then dak.cfg from the current directory, then send buffers 1 and 2 and the key
// lines. Without the file the defaults stay.
void ReadConfig();
// One line of dak.cfg as ReadConfig applies it (comment and line end may still be on it).
void ApplyConfigLine(std::string_view line);
// The notices of the last ReadConfig, in file order, and each as the operator reads it in
// the language set now (the command line may change it after the file).
const std::vector<ConfigNotice>& ConfigNotices();
std::string ConfigNoticeText(const ConfigNotice& notice);

// The keywords the reader takes by name (the message lines F1_A.. and VF1_A.. are read by
// their pattern), so the documentation can be checked against what is read.
std::vector<std::string_view> ConfigKeywordNames();

}  // namespace dak
