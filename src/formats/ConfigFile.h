// The lines of dak.cfg as both programs read them: the one place for the line rules (the
// length of a line, CR LF, ";" comments, "!" notices, the keyword in upper case, the value as
// written and in upper case) and for reading a value as a number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dak {

// A line is read as at most this many characters; the rest of a longer one is not read.
constexpr size_t ConfigLineLimit = 255;

struct ConfigLine {
    int Number = 0;       // in the file, from 1
    bool Notice = false;  // a "!" line: Raw is the text it shows
    bool Cut = false;     // the line was longer than ConfigLineLimit
    std::string Keyword;  // in upper case; empty for a notice
    std::string Raw;      // the value as written: the comment gone, trailing blanks kept
    std::string Upper;    // the value in upper case

    // The keyword and the value as the line has them, for telling the operator about it.
    std::string Written() const;
};

// One line of the file (its line end may still be on it); nullopt for a line that says
// nothing: empty, blank, or a comment.
std::optional<ConfigLine> ParseConfigLine(std::string_view line, int number);
// Every line of a whole file's text that says something, in file order.
std::vector<ConfigLine> ConfigLinesOf(std::string_view text);
// The same from the file; false when it cannot be opened.
bool ReadConfigLines(const std::string& path, std::vector<ConfigLine>& lines);

// A whole value as a signed decimal number: leading blanks skipped, nothing else allowed.
std::optional<long> ConfigNumber(std::string_view value);
// A whole value as a real number (digits, an optional point and fraction, an exponent).
std::optional<double> ConfigReal(std::string_view value);

}  // namespace dak
