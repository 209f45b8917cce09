// The ADIF 3.1 logbook files: the tagged form (.adi: a header ended by <EOH>, then one
// record per QSO ended by <EOR>) and the XML form (.adx), which alone may carry the
// international (UTF-8) fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/MemoStore.h"
#include "formats/QsoFaults.h"
#include "formats/QsoRecord.h"

namespace dak {

void AppendAdifHeader(std::string& out);

// The texts one record's fields are made of, kept from one record to the next so that a
// field costs no allocation of its own.
struct AdifScratch {
    std::string Call, Freq, Exchange, Comment, CommentIntl;
};

// One record ended by <EOR>; the record must be one IsContestQso takes for that year.
// stationCall may be empty (then no STATION_CALLSIGN is written). hz: the frequency the
// QSO was made on (from the side file), 0 for the band's edge.
void AppendAdifRecord(std::string& out, const QsoRecord& record, int year, const MemoStore& memos,
                      std::string_view stationCall, uint32_t hz = 0);
// The same with the record's facts as FactsOf found them.
void AppendAdifRecord(std::string& out, const QsoRecord& record, const QsoFacts& facts, int year,
                      const MemoStore& memos, std::string_view stationCall, uint32_t hz,
                      AdifScratch& scratch);

// The same fields as <NAME>data</NAME> elements, and COMMENT_INTL beside COMMENT when the
// memo holds more than ASCII.
void AppendAdxHeader(std::string& out);
void AppendAdxRecord(std::string& out, const QsoRecord& record, int year, const MemoStore& memos,
                     std::string_view stationCall, uint32_t hz = 0);
void AppendAdxRecord(std::string& out, const QsoRecord& record, const QsoFacts& facts, int year,
                     const MemoStore& memos, std::string_view stationCall, uint32_t hz,
                     AdifScratch& scratch);
void AppendAdxEnd(std::string& out);

// A memo (code page 932) as ADIF's String type takes it: ASCII only, every other
// character (a two-byte Japanese one as much as a control byte) one "?".
std::string AsciiComment(std::string_view memo);
void AppendAsciiComment(std::string& out, std::string_view memo);
// The memo in UTF-8 for the international field; control bytes become "?".
std::string IntlComment(std::string_view memo);

}  // namespace dak
