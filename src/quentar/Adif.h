// The ADIF 3.1 logbook files: the tagged form (.adi: a header ended by <EOH>, then one
// record per QSO ended by <EOR>) and the XML form (.adx), which alone may carry the
// international (UTF-8) fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/MemoStore.h"
#include "formats/QsoFaults.h"
#include "formats/QsoRecord.h"
#include "formats/Subdivisions.h"

namespace dak {

void AppendAdifHeader(std::string& out);

// The records of one file. The parts of a record that many records share (the band and
// its edge, the mode with the reports, the power, the state, the contest and the station)
// are made once for the file; a record is then a few copies and the fields of its own.
class AdifWriter {
  public:
    // xml: the XML form. stationCall may be empty (then no STATION_CALLSIGN is written).
    AdifWriter(bool xml, int year, const MemoStore& memos, std::string_view stationCall);
    // One record, ended by <EOR> or </RECORD>; the record must be one IsContestQso takes,
    // facts as FactsOf found them. hz: the frequency the QSO was made on (from the side
    // file), 0 for the band's edge.
    void Append(std::string& out, const QsoRecord& record, const QsoFacts& facts, uint32_t hz);

  private:
    bool xml_;
    int year_;
    const MemoStore& memos_;
    std::string_view end_;
    std::array<std::string, BandCount + 1> band_, bandAndEdge_;  // the last: no band known
    std::array<std::string, 2 * 10> reports_;  // by phone and received report (9: none known)
    std::array<std::string, PowerCount + 1> sent_, watts_;  // the last: no power known
    std::array<std::string, StateCount + 1> state_;
    std::array<std::string, 2> contest_;  // by phone
};

// One record ended by <EOR>; the record must be one IsContestQso takes for that year.
// stationCall may be empty (then no STATION_CALLSIGN is written). hz: the frequency the
// QSO was made on (from the side file), 0 for the band's edge.
void AppendAdifRecord(std::string& out, const QsoRecord& record, int year, const MemoStore& memos,
                      std::string_view stationCall, uint32_t hz = 0);

// The same fields as <NAME>data</NAME> elements, and COMMENT_INTL beside COMMENT when the
// memo holds more than ASCII.
void AppendAdxHeader(std::string& out);
void AppendAdxRecord(std::string& out, const QsoRecord& record, int year, const MemoStore& memos,
                     std::string_view stationCall, uint32_t hz = 0);

void AppendAdxEnd(std::string& out);

// A memo (code page 932) as ADIF's String type takes it: ASCII only, every other
// character (a two-byte Japanese one as much as a control byte) one "?".
std::string AsciiComment(std::string_view memo);
void AppendAsciiComment(std::string& out, std::string_view memo);
// The memo in UTF-8 for the international field; control bytes become "?".
std::string IntlComment(std::string_view memo);

}  // namespace dak
