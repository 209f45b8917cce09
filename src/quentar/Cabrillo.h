// The Cabrillo 3.0 entry for the ARRL International DX contest, CW or phone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/QsoFaults.h"
#include "formats/QsoRecord.h"

namespace dak {

enum class LogMode { None, Cw, Phone, Both };

// Which contest the records belong to: CW, phone, both, or None for no records.
LogMode ModeOfLog(const std::vector<QsoRecord>& records);

struct CabrilloCategories {
    std::string Operator = "SINGLE-OP";
    std::string Assisted = "NON-ASSISTED";
    std::string Band = "ALL";
    std::string Power;  // empty: from the highest power the log sent
    std::string Station = "FIXED";
    std::string Transmitter = "ONE";
};

// The value as the category line takes it (upper case), or empty when tag does not
// allow it. tag is one of OPERATOR, ASSISTED, BAND, POWER, STATION, TRANSMITTER.
std::string CategoryValue(std::string_view tag, std::string_view value);
// The field of categories that tag names; nullptr for a tag that is none of them.
std::string* CategoryField(CabrilloCategories& categories, std::string_view tag);

// Who sends the entry: the header lines besides the contest, the categories and the score.
// Texts left empty are not written.
struct CabrilloStation {
    std::string Call;
    std::string Operators;  // empty: the station's callsign
    std::string Club;
    std::string Name;
    std::vector<std::string> Address;
    std::string City;
    std::string StateProvince;
    std::string PostalCode;
    std::string Country;
    std::string Email;
    CabrilloCategories Categories;
};

// QRP up to 5 W, LOW up to 100 W, HIGH above: the power category of the highest power sent.
std::string PowerCategory(const std::vector<QsoRecord>& records);
std::string PowerCategoryOf(int highestWatts);

// One QSO: line in the template's fixed columns (without its line end); a record that
// cannot be submitted as it stands is an X-QSO: line, which the sponsor does not score.
// hz: the frequency the QSO was made on (from the side file), 0 for the band's edge.
std::string CabrilloQsoLine(const QsoRecord& record, int year, std::string_view myCall,
                            uint32_t hz = 0);

// The file in pieces, for writing it as it is made: the header lines, one QSO: line with its
// line end, the last line. The header's claimed score is that of the file's QSOs and its
// power category (unless the station names one) that of the highest power they were sent
// with; the QSO line takes the record's facts as FactsOf found them.
void AppendCabrilloHeader(std::string& out, LogMode mode, const CabrilloStation& station,
                          int64_t claimedScore, int highestWatts);
void AppendCabrilloHeader(std::string& out, const std::vector<QsoRecord>& records, LogMode mode,
                          int year, const CabrilloStation& station);
void AppendCabrilloQso(std::string& out, const QsoRecord& record, int year, std::string_view myCall,
                       uint32_t hz = 0);
void AppendCabrilloEnd(std::string& out);

// The QSO: lines of one file. The parts of a line that many lines share (the band's edge
// with the mode and the year, the station's call with the reports and the power) are made
// once for the file; a line is then a few copies and the fields of its own.
class CabrilloWriter {
  public:
    CabrilloWriter(int year, std::string_view myCall);
    // One line with its line end; facts as FactsOf found them.
    void Append(std::string& out, const QsoRecord& record, const QsoFacts& facts, uint32_t hz);

  private:
    int year_;
    std::array<std::string, 2 * (BandCount + 1)> head_;     // by phone and band (6: none known)
    std::array<std::string, 2 * (PowerCount + 1)> middle_;  // by phone and power (11: none)
    std::array<std::string, 2 * 10> received_;  // by phone and received report (9: none)
    size_t longest_ = 0;                        // the most a line can take
};

// The whole file; records are the QSOs of the one mode, in log order.
std::string CabrilloLog(const std::vector<QsoRecord>& records, LogMode mode, int year,
                        const CabrilloStation& station);

}  // namespace dak
