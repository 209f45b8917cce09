// The converter's command line: the log name and the options for the contest formats.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/SystemTexts.h"
#include "quentar/Cabrillo.h"

namespace dak {

struct QuentarOptions {
    bool Usage = false;            // no usable name: show how to call the program
    std::string Error;             // an option value that cannot be used; the run stops with it
    std::string Name;              // as given, extension included
    bool Text = false;             // write NAME.TXT (the default when no format is chosen)
    bool Cabrillo = false;         // write NAME.log
    bool Adif = false;             // write NAME.adi
    bool Adx = false;              // write NAME.adx
    bool Utf8 = false;             // the text log in UTF-8 instead of the log's own encoding
    int Year = 0;                  // year of the QSOs; 0: the year the log was last written
    LogMode Mode = LogMode::None;  // the contest for a log of both modes
    std::string Call;              // the station's callsign for the contest formats
    CabrilloCategories Categories;
    std::vector<std::string> CategoriesGiven;  // the tags the options set (they beat dak.cfg)
    std::optional<Language> Lang;              // --lang: over LANGUAGE of dak.cfg
    // --history OUT LOG1 LOG2 ...: a call-history file from the logs, the later ones winning.
    std::string HistoryOut;
    std::vector<std::string> HistoryLogs;
};

// args without the program name. Options come before the name; the first other argument
// is the name, and a name holding "-" (as "-h" does) gives the usage screen. An error is said
// in the language of the texts, so that is set first (LangOption).
QuentarOptions ParseQuentarArgs(const std::vector<std::string>& args);
// The language --lang names among the options, wherever it stands and whatever else is wrong
// with them; nothing without a usable one.
std::optional<Language> LangOption(const std::vector<std::string>& args);

}  // namespace dak
