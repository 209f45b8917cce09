// Readers written from the public descriptions of the formats the converter writes: the
// text log's column table, Cabrillo 3.0 with the ARRL DX rules' exchange, and ADIF 3.1 in
// its tagged (ADI) and XML (ADX) forms. They accept or reject a whole file and say why,
// independently of the converter's own code.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace dak::test {

// Empty when the line (without its CR LF) keeps the text log's column table, else what
// is wrong with it.
std::string CheckTextLine(const std::string& line);
// Checks a whole text log: header line, CR LF line ends, every line; returns the lines.
std::vector<std::string> ReadTextLog(const std::string& file, std::string& error);

struct CabrilloLog {
    std::map<std::string, std::string> Tags;      // header tags, last value
    std::vector<std::string> Address;             // every ADDRESS line
    std::vector<std::vector<std::string>> Qsos;   // the fields of each QSO: line
    std::vector<std::vector<std::string>> XQsos;  // the fields of each X-QSO: line
};
// The multipliers of the ARRL DX contest as its rules list them: the 48 contiguous
// states, DC and the 13 Canadian provinces and territories.
bool IsArrlMultiplier(const std::string& code);
// Parses and checks a Cabrillo 3.0 ARRL DX entry; error set when it is not acceptable.
CabrilloLog ReadCabrillo(const std::string& file, std::string& error);

struct AdifFile {
    std::map<std::string, std::string> Header;
    std::vector<std::map<std::string, std::string>> Records;
};
// Parses and checks an ADI file; error set when it is not acceptable.
AdifFile ReadAdif(const std::string& file, std::string& error);
// Parses and checks an ADX file (XML); the same checks on the same fields, and the
// international fields valid UTF-8.
AdifFile ReadAdx(const std::string& file, std::string& error);

}  // namespace dak::test
